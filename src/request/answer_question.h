// The question after a send whose answer is a page with forms: view the answer, fill in its
// forms, or end. Asked on the console like the submission menu, its answer read as a line.
#pragma once

// What the user chose, by the digit typed.
enum class AnswerChoice {
  kView = 0,    // 0, or Enter alone: the answer goes to the viewer, as after every send
  kFillIn = 1,  // 1: the answer's forms are filled in, the answer the run's page
  kEnd = 3,     // 3: the run ends here, the answer's files kept
};

// The choice a line names: a digit of the three, blanks around it allowed; Enter alone views.
// False for any other line.
bool answer_choice_of(const char* line, AnswerChoice* choice);

// Asks, naming the `forms` forms of the answer, until a line names a choice; on a terminal,
// keys typed before the question are dropped first. The end of standard input views the
// answer, as a send did before the question was asked.
AnswerChoice ask_answer_question(int forms);
