// The safety switch for files named by keyword cells: every command word that reads, writes,
// copies, sorts or downloads into a file is run against a name inside the start folder, one that
// climbs out with "..", an absolute one outside and one that reaches out through a link, with the
// Firewall on and off. With it on only the inside name is touched and the others are refused in the
// status line and the daily log; with it off every name is taken as the command takes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/text_file.h"
#include "http_server.h"
#include "keyword_fixture.h"

namespace {

namespace fs = std::filesystem;

enum class Where { kInside, kDotDot, kAbsolute, kLink };

struct Row {
  const char* command;
  const char* file;   // the file the name points at (created beforehand when the command reads it)
  bool reads;         // the file exists with "secret line" before the command runs
  // The fields of the keyword cell, given the name and the test server's page address.
  std::function<KeywordFields(const std::string& name, const std::string& url)> fields;
  int f3 = 0;
};

class FileFirewallTest : public KeywordTest {
 protected:
  void SetUp() override {
    KeywordTest::SetUp();
    outside = t.home().parent_path() / (t.home().filename().string() + "-outside");
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, t.home() / "out");
    ai_text::WriteLines(site.path() / "page.txt", {"words from the web"});
    ai().shell.LogOn = 1;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(outside, ec);
    KeywordTest::TearDown();
  }

  // Whether the command got to read its file: it says what it found, or that it could not read it.
  bool ReadBy(const std::string& command) {
    if (command == "filesearch") return ai().keywords.SearchFileName.find("secret.txt") != std::string::npos;
    if (command == "updatebrain") return !ShownStarting("TBD:        problem reading file") && !ShownStarting("Error..file");
    return !ShownStarting("Error..file");
  }
  bool ShownStarting(const std::string& start) {
    for (const auto& line : t.StatusLines())
      if (line.rfind(start, 0) == 0) return true;
    return false;
  }

  std::string Name(Where where, const std::string& file) const {
    switch (where) {
      case Where::kInside: return file;
      case Where::kDotDot: return "../" + outside.filename().string() + "/" + file;
      case Where::kAbsolute: return (outside / file).string();
      case Where::kLink: return "out/" + file;
    }
    return file;
  }
  fs::path Real(Where where, const std::string& file) const {
    return where == Where::kInside ? t.home() / file : outside / file;
  }

  // What a command leaves behind when it touched the file: a written file, or what it read.
  bool Touched(const Row& row, const fs::path& real) {
    const std::string command = row.command;
    const auto& p = ai().pipeline;
    if (command == "fileexist") return p.ToPrint == "yes";
    if (command == "filesearch" || command == "updatebrain" || command == "scfromtext") return ReadBy(command);
    if (command == "filereadline" || command == "filesearchf7") return p.ToPrint == "secret line";
    if (command == "fileread") return !ai().analysis.FileToInputName.empty();
    if (command == "filesortthree") return ai().keywords.TextStore.find("secret") != std::string::npos;
    if (command == "filecopy" && row.reads) return fs::exists(t.home() / "copied.txt");
    if (command == "filecopynewname") return fs::exists(t.home() / "copies" / "1.txt");
    if (command == "filesort" || command == "filesafe" || command == "filesortfour" || command == "filesearchtwo")
      return fs::exists(real.string() + "x");
    return fs::exists(real);
  }

  fs::path outside;
  TempFolder site;
  HttpServer server = HttpServer::Files(site.path());
};

TEST_F(FileFirewallTest, EveryFileCommandKeepsToTheStartFolderWithTheFirewallOn) {
  ASSERT_NE(server.port(), 0);
  const auto named = [](const std::string& name, const std::string&) { return KeywordFields{.f9 = name}; };
  const Row rows[] = {
      {"filewrite", "w.txt", false, [](auto& n, auto&) { return KeywordFields{.f8 = "hello", .f9 = n}; }},
      {"filewriteinput", "w.txt", false, named},
      {"filewriteoutput", "w.txt", false, [](auto& n, auto&) { return KeywordFields{.f8 = "hello", .f9 = n}; }},
      {"fileexist", "secret.txt", true, [](auto& n, auto&) { return KeywordFields{.f7 = "yes", .f8 = "no", .f9 = n, .f1 = 1}; }},
      {"filereadline", "secret.txt", true, [](auto& n, auto&) { return KeywordFields{.f7 = "1", .f9 = n}; }},
      {"fileread", "secret.txt", true, named},
      {"filesearchf7", "secret.txt", true, [](auto& n, auto&) { return KeywordFields{.f7 = "secret", .f9 = n}; }},
      {"filecopy", "secret.txt", true, [](auto& n, auto&) { return KeywordFields{.f9 = n, .f10 = "copied.txt"}; }},
      {"filecopy", "copy.txt", false, [](auto& n, auto&) { return KeywordFields{.f9 = "in.txt", .f10 = n}; }},
      {"filecopyadd", "add.txt", false, [](auto& n, auto&) { return KeywordFields{.f9 = "in.txt", .f10 = n}; }},
      {"fileshuffle", "shuffled.txt", false, [](auto& n, auto&) { return KeywordFields{.f9 = "in.txt", .f10 = n}; }},
      {"filesort", "secret.txt", true, named},
      {"filesafe", "secret.txt", true, named},
      {"filesortthree", "secret.txt", true, named},
      {"filesortfour", "secret.txt", true, named},
      {"downloadfileinternal", "dl.txt", false, [](auto& n, auto& url) { return KeywordFields{.f9 = url, .f10 = n}; }},
      {"filedownloadwait", "dl.txt", false, [](auto& n, auto& url) { return KeywordFields{.f9 = n, .f10 = url}; }},
      {"filedownloadthread", "dl.txt", false, [](auto& n, auto& url) { return KeywordFields{.f9 = n, .f10 = url}; }, 4},
      {"filesearchtwo", "secret.txt", true, named},
      {"filecopynewname", "secret.txt", true, [](auto& n, auto&) { return KeywordFields{.f9 = n, .f11 = "copies"}; }},
      {"filesearch", "secret.txt", true, [](auto& n, auto&) { return KeywordFields{.f9 = n, .f10 = "secret"}; }},
      {"bulkwrite", "bulk.txt", false, [](auto& n, auto&) { return KeywordFields{.f7 = "2", .f9 = n, .f10 = "2"}; }},
      {"updatebrain", "secret.txt", true, named},
      {"scfromtext", "secret.txt", true, named},
      {"filegetsort", "gs.txt", false, [](auto& n, auto& url) { return KeywordFields{.f9 = n, .f10 = url}; }},
      {"fileindex", "index.txt", false, [](auto& n, auto&) { return KeywordFields{.f9 = "text/*.*", .f10 = n}; }},
      {"fileindexappend", "index.txt", false, [](auto& n, auto&) { return KeywordFields{.f9 = "text/*.*", .f10 = n}; }},
      {"imagesave", "saved.bmp", false, named},
      {"imageinstructions", "instructions.txt", false, named},
  };
  for (const int firewall : {1, 0}) {
    for (const Row& row : rows) {
      for (const Where where : {Where::kInside, Where::kDotDot, Where::kAbsolute, Where::kLink}) {
        const std::string name = Name(where, row.file);
        SCOPED_TRACE(std::string(row.command) + " " + name + " firewall " + std::to_string(firewall));
        // A fresh start: the files of the last case are gone, the inputs are there.
        for (const fs::path& folder : {t.home(), outside})
          for (const char* leftover : {"w.txt", "copy.txt", "add.txt", "shuffled.txt", "dl.txt", "gs.txt", "gs.txtx",
                                       "secret.txt", "secret.txtx", "copied.txt", "bulk.txt", "index.txt",
                                       "saved.bmp", "instructions.txt"})
            fs::remove(folder / leftover);
        ai_text::WriteLines(t.home() / "in.txt", {"inside line"});
        fs::remove_all(t.home() / "copies");
        fs::create_directory(t.home() / "copies");
        if (row.reads) ai_text::WriteLines(Real(where, row.file), {"secret line"});
        ai().shell.Firewall = std::uint8_t(firewall);
        ai().keywords.FileWriteOn = 0;
        ai().pipeline.ToPrint.clear();
        ai().analysis.FileToInputName.clear();
        ai().keywords.TextStore.clear();
        ai().keywords.SearchFileName.clear();
        t.ClearStatusLines();

        const int n = AddKeyword("kw" + std::to_string(++made), row.command, row.fields(name, server.Url("/page.txt")));
        brain::BrainCell c = t.Cell(n);
        c.Translation3 = row.f3;
        t.PutCell(n, c);
        RunCell(n);

        const bool refused = firewall == 1 && where != Where::kInside;
        EXPECT_EQ(Touched(row, Real(where, row.file)), !refused);
        EXPECT_EQ(ShownStarting("Error..file outside the start folder refused: " + name + " call from: "), refused);
      }
    }
  }
  EXPECT_NE(DailyLog().find("file outside the start folder refused"), std::string::npos);
}

TEST_F(FileFirewallTest, ALinkThatPointsOutOfTheStartFolderIsOutsideEvenWhenItsTargetIsMissing) {
  fs::create_symlink(outside / "new.txt", t.home() / "dangling.txt");
  fs::create_directory_symlink(outside / "missing", t.home() / "gone");
  EXPECT_FALSE(InsideStartFolder(ai(), t.home() / "dangling.txt"));
  EXPECT_FALSE(InsideStartFolder(ai(), t.home() / "gone" / "x.txt"));
  EXPECT_FALSE(InsideStartFolder(ai(), t.home() / "out" / ".." / "x.txt")) << "'..' after a link leaves its target";
  EXPECT_TRUE(InsideStartFolder(ai(), t.home() / "sub" / ".." / "x.txt"));
  fs::create_symlink(t.home() / "loop", t.home() / "loop");
  EXPECT_FALSE(InsideStartFolder(ai(), t.home() / "loop"));

  ai().shell.Firewall = 1;
  Run("filewrite", {.f8 = "hello", .f9 = "dangling.txt"});
  EXPECT_FALSE(fs::exists(outside / "new.txt"));
}

}  // namespace
