#include "request/charset_guess.h"

#include <cstring>

#include "common/charset.h"
#include "platform/process.h"

CharsetGuess charset_guess = {};

namespace {

// nkf's answer, such as "UTF-8 (LF)": what is read of it, which is enough to name any code.
constexpr std::size_t kGuessOutputSize = 64;

// The names that nkf's guess gives the four codes; any other name (ASCII, BINARY) none.
struct GuessName {
  const char* name;
  std::int16_t code;
};
constexpr GuessName kGuessNames[] = {
    {"Shift_JIS", kCharsetSjis},
    {"ISO-2022-JP", kCharsetJis},
    {"EUC-JP", kCharsetEuc},
    {"UTF-8", kCharsetUtf8},
};

std::int16_t guess(const std::string& page) {
  if (page.empty()) return kCharsetEuc;
  char answer[kGuessOutputSize];
  const char* argv[] = {"nkf.exe", "--guess", page.c_str(), nullptr};
  if (run_program_output("nkf", argv, answer, sizeof answer) != 0) return kCharsetEuc;
  answer[std::strcspn(answer, " \r\n")] = '\0';  // "UTF-8 (LF)" names UTF-8
  for (const GuessName& g : kGuessNames)
    if (std::strcmp(answer, g.name) == 0) return g.code;
  return kCharsetEuc;
}

}  // namespace

void reset_charset_guess() { charset_guess = {}; }

void set_guess_page(const char* page) { charset_guess.page = page; }

std::int16_t page_guessed_charset() {
  if (guessed_charset == kCharsetNotGuessed) guessed_charset = guess(charset_guess.page);
  return guessed_charset;
}
