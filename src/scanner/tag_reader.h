// The tag recognizer and the text-run writer: reads page_file byte by byte, drops markup,
// returns at the name of each of the fifteen known tags, and writes a form's text into its
// data file with blanks folded, label strings ended and break records put in. Owns the
// text-run writer's state; also the reader and skips for the inside of a tag.
#pragma once

#include <cstdint>

#include "platform/page_reader.h"

// Tag codes: the index of the name in the tag table; 0 to 10 start tags, 11 to 14 end tags.
enum : std::uint8_t {
  kTagComment = 0,
  kTagBr = 1,
  kTagForm = 2,
  kTagInput = 3,
  kTagOption = 4,
  kTagSelect = 5,
  kTagMeta = 6,
  kTagAnchor = 7,
  kTagP = 8,
  kTagTable = 9,
  kTagTr = 10,
  kTagAnchorEnd = 11,
  kTagFormEnd = 12,
  kTagSelectEnd = 13,
  kTagHtmlEnd = 14,
  kTagEndOfPage = 255,
};

extern std::uint8_t blank_pending;  // the last byte of the text run was a blank or a newline
extern std::int8_t line_state;      // line breaks owed: br adds 1, p/table/tr set 5; wraps
extern std::uint8_t label_pending;  // an input record's label string is not ended yet
extern unsigned char tag_name_end;  // after codes 7, 8 and 11: the byte read after the letter
                                    // (a blank, or for code 8 also '>')

// How markup before a form is searched: 64 bytes at a time with AVX2 or SSE2 where the
// processor has them, else byte by byte. The fastest is chosen at start-up; the tests run each.
enum class BlockScan : std::uint8_t { kBytes, kSse2, kAvx2 };
extern BlockScan block_scan;
BlockScan fastest_block_scan();

// Reads up to and including the name of the next known tag and returns its code, or
// kTagEndOfPage. With `write_text` the text on the way goes to put_text_char.
std::uint8_t next_tag(bool write_text);
// Before a form: what next_tag(false) gives, called again as long as it gives a tag that has
// no meaning there, so only kTagForm, kTagMeta, kTagHtmlEnd or kTagEndOfPage. The same bytes
// are consumed; text and tags that cannot matter are passed over with searches of the page
// buffer.
std::uint8_t next_tag_before_form();

// Writes one byte into the current text run: tabs become blanks, a stretch of blanks and
// newlines keeps its first byte, a visible byte after owed line breaks gets a break record
// first, and the first blank or newline after an input record ends its label string.
void put_text_char(unsigned char c);

// The next byte inside a tag. The end of the page here ends the program (exit code 255) after
// the data file written so far is on disk.
[[noreturn]] void page_ended_in_tag();
inline unsigned char read_page_char() {
  int c = page_getc();
  if (c < 0) page_ended_in_tag();
  return static_cast<unsigned char>(c);
}

// Reads through the first `stop` or '>'; returns 1 when a '>' ended it, 0 when `stop` did.
int skip_to(unsigned char stop);
// Reads through "-->", through "/a>" (any case), and through the rest of a select.
void skip_comment();
void skip_anchor();
void skip_select();

// 'A' to 'Z' to lower case; every other byte unchanged.
inline int fold_case(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

