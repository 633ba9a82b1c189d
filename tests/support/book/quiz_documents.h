#pragma once

#include <string>
#include <utility>
#include <vector>

// Quiz books for the tests: one page of questions in group DADAVUDED_G, each a check box whose on-state names its
// key, beside its answer fields.
namespace quiztest {

struct Question {
  std::string key;                   // the on-state name of the question's box
  std::vector<std::string> answers;  // one value: the field ".A"; several: ".A.1", ".A.2", ...
  std::string kind;                  // "DADAVUDED_TYPE", none when empty
  std::string extra;                 // more entries of the question field
  // Several answers of a "Check" question are check boxes whose on-states are these; an answer "" is off.
  std::vector<std::string> boxStates;
};

struct Options {
  std::string scoreEntries;  // more entries of the score field
  int rotate = 0;
  std::string bookEntries;  // more entries of the AcroForm dictionary
  // More widgets, each a whole dictionary without its P entry, listed in Fields and on the page.
  std::vector<std::string> widgets;
  // More objects that widgets may refer to, numbered from 7 on in this order; a pair is a stream's dictionary
  // entries and its data.
  std::vector<std::pair<std::string, std::string>> streams;
};

// Question i lies at y = 340 - 60 i on a page of 400 x 400 points: its box at x 20 to 56, its answers from x 80.
// The score field, a submit button with "veltotest:DADAVUDED_G" and the reset button DADAVUDED_G.RESET lie at the
// bottom.
std::string document(const std::vector<Question>& questions, const Options& options = {});

// The rectangles of question i's box and of its first answer, in page space.
struct Box {
  double x1, y1, x2, y2;
};
Box questionBox(int i);
Box answerBox(int i, int answer = 0);
Box resetButtonBox();
Box submitButtonBox();

// A quiz book whose answers take input of their own: a pair line DADAVUDED_L.1.A from (20, 300, 60, 340) to
// targets (300, 300, 340, 340) and (300, 200, 340, 240), its key option b; a hidden spot DADAVUDED_S.1.A at
// (250, 100, 290, 140) with its question; a coloured picture DADAVUDED_C.1.A at (100, 100, 180, 160) whose pen
// colour field holds FF0000.
std::string inputDocument();

}  // namespace quiztest
