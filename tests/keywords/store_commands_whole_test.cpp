// Every command word of the reply, cell and Brain Database topics run once through the dispatcher
// on a small store: the store stays a whole number of records, with a header no higher than the
// records in the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "keyword_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kWords = {
    // replies and language
    "scfromtext", "suffixcopy", "wipeemotion", "suffixfind", "sttags", "sttags-activate", "srfon", "srfoff",
    "fullstop", "createhtml", "functionqnv", "functionrq", "autolearn", "allowrepeat", "dtlearn", "printstm",
    "dumpstm", "wsbshow", "showbadwords", "setrqweights", "rqfromf11", "rqtof11", "alwaysansweroff",
    "alwaysansweron", "expectedininput", "if8or9do10or11", "showsubject",
    // cells and networks
    "timeinputcode", "nntraininputf7", "updatenio", "cleartagonce", "nneeventon", "nneeventoff", "nneontimeron",
    "nneontimeroff", "nneonloopon", "nneonloopoff", "nnesetinputs", "sixplearnon", "sixplearnoff",
    "nnchangecellinput", "nnchangetocodein7", "nntrain", "nnworkmatrix", "nnactivatecell", "nnexpandeddialog",
    "nnweightssave",
    // Brain Database upkeep
    "clearna", "bdresize", "finddouble", "cleantrainfiles", "checkbrainfields", "bulkwrite", "bdtesting",
    "cleantype", "cleannode", "sixpclean", "checkfixreset", "checkfix", "braincellerrors", "sortbrain",
    "exportbraintocsv", "importfromcsv", "findf1high", "lastcellnumber", "changetfentry", "updatebrain",
    "changegetstartpath", "changetogetstartpath", "readcontroltf", "modeclean",
};

class StoreCommandsWholeTest : public KeywordTest {};

TEST_F(StoreCommandsWholeTest, EveryWordLeavesAWholeStore) {
  ASSERT_EQ(kWords.size(), 71u);
  for (int i = 0; i < 4; ++i) AddWord("word" + std::to_string(i));
  ai().pipeline.InputSentence = "word1 word2";
  const fs::path store = t.home() / "data" / "BrainDatabase.dat";
  // Fields that send the range commands past the last cell and the file commands to real names.
  const KeywordFields fields{.f7 = "2001", .f8 = "yes", .f9 = "2001", .f10 = "99999", .f11 = "99999"};
  for (const std::string& word : kWords) {
    Run(word, fields);
    ai().brain.BrainFile.Flush();
    const auto size = fs::file_size(store);
    const std::int64_t records = std::int64_t(size / brain::kCellSize);
    EXPECT_EQ(size % brain::kCellSize, 0u) << word;
    EXPECT_LE(t.Cell(1).NodeToCell[0], records) << word;
    EXPECT_LE(ai().brain.BDLastEntry, records) << word;
  }
}

TEST_F(StoreCommandsWholeTest, ImportFromCSVRunsOncePerCommand) {
  AddWord("alpha");
  Run("exportbraintocsv");
  const auto backups = [&] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(t.home() / "data"))
      count += entry.path().filename().string() != "BrainDatabase.dat" &&
               entry.path().filename().string().rfind("BrainDatabase", 0) == 0 && entry.path().extension() != ".bak";
    return count;
  };
  const int before = backups();
  t.ClearStatusLines();
  Run("importfromcsv");
  EXPECT_EQ(backups(), before + 1) << "one dated copy: the import ran once";
  for (const auto& line : t.StatusLines()) EXPECT_EQ(line.find("Can't create backup file"), std::string::npos) << line;
}

}  // namespace
