// The tag recognizer: reads page_file, drops markup and returns at the name of each of the
// known tags, handing the text on the way to the text-run writer; also the reader
// and skips for the inside of a tag. The names are matched in scanner/tag_names.
#pragma once

#include <cstdint>

#include "platform/page_reader.h"
#include "scanner/tag_names.h"

// Reads up to and including the name of the next known tag and returns its code, or
// kTagEndOfPage. With `write_text` the text on the way goes to put_text_char.
std::uint8_t next_tag(bool write_text);

// The next byte inside a tag. The end of the page here ends the program (ExitCode::kFailure) after
// the form files written so far are on disk.
[[noreturn]] void page_ended_in_tag();
inline unsigned char read_page_char() {
  int c = page_getc();
  if (c < 0) page_ended_in_tag();
  return static_cast<unsigned char>(c);
}

// Reads through the first `stop` or '>'; returns 1 when a '>' ended it, 0 when `stop` did.
int skip_to(unsigned char stop);
// Reads through the "-->" that ends a comment, and through the rest of a select.
void skip_comment();
void skip_select();

// What ends the content of a textarea, after its '<' (in any case); nothing inside is markup.
inline constexpr char kTextareaEnd[] = "/textarea";
