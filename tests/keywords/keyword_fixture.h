// A started Ai with its stage order, for running keyword cells through the dispatcher.
#pragma once

#include <string>

#include "brain/brain_file.h"
#include "keywords/keywords.h"
#include "pipeline/stage_fixture.h"

// Fields of a keyword cell made by a test.
struct KeywordFields {
  std::string f7, f8, f9, f10, f11;
  int f1 = 0;
  std::string tags;
};

class KeywordTest : public StageTest {
 protected:
  using Fields = KeywordFields;

  // A keyword cell at the end of the store: word, command word in f5, the fields given.
  int AddKeyword(const std::string& word, const std::string& command, const KeywordFields& f = KeywordFields{}) {
    const int n = AddWord(word, 9);
    brain::BrainCell c = t.Cell(n);
    c.Translation5 = command;
    c.Translation1 = f.f1;
    c.Translation7 = f.f7;
    c.Translation8 = f.f8;
    c.Translation9 = f.f9;
    c.Translation10 = f.f10;
    c.Translation11 = f.f11;
    c.Emotion = f.tags;
    t.PutCell(n, c);
    return n;
  }

  // Fills the keyword registers from the cell as every caller does, then runs the dispatcher.
  void RunCell(int n) {
    brain::ReadCell(ai(), n);
    keywords::LoadKeywordRegisters(ai(), n, true);
    keywords::Keywords(ai());
  }
  // A keyword cell made and run in one step.
  int Run(const std::string& command, const KeywordFields& f = KeywordFields{}) {
    const int n = AddKeyword("kw" + std::to_string(++made), command, f);
    RunCell(n);
    return n;
  }

  void SetRQ7(int value) { SetWeight(7, value); }
  std::string LastStatus() {
    const auto lines = t.StatusLines();
    return lines.empty() ? "" : lines.back();
  }

  int made = 0;
};
