// The code nkf guesses for the page as it was before its conversion: the default of the
// kanji-code question. nkf reads the whole page to guess, so it runs only when the question is
// first asked, once a run. Owns charset_guess (the page to guess); sets guessed_charset.
#pragma once

#include <cstdint>
#include <string>

struct CharsetGuess {
  std::string page;  // the page as fetched or given, for nkf --guess; "" when there is none
};
extern CharsetGuess charset_guess;

// Puts the guess back as at start-up: no page to guess.
void reset_charset_guess();

// The driver, before the page is converted: the file the guess reads when it is asked for.
void set_guess_page(const char* page);

// guessed_charset, guessing it first when that has not been done yet: the code of nkf's
// guess, or EUC when the guess fails, names none of the four codes, or there is no page.
std::int16_t page_guessed_charset();
