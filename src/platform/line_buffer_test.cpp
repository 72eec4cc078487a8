#include "platform/line_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A text with its cursor written as '|'.
LineBuffer buffer_of(TextCode code, const std::string& marked, std::size_t limit = 100) {
  LineBuffer line;
  std::string text = marked;
  std::size_t at = text.find('|');
  text.erase(at, 1);
  line_reset(&line, code, limit, text);
  line.cursor = at;
  return line;
}

std::string marked(const LineBuffer& line) {
  std::string text = line.text;
  return text.insert(line.cursor, "|");
}

}  // namespace

// Every edit on whole characters of the code, the cursor after it.
TEST(LineBuffer, EditsTable) {
  using Edit = std::function<bool(LineBuffer*)>;
  const Edit left = line_left, right = line_right, before = line_delete_before, at = line_delete_at,
             to_start = line_kill_to_start, to_end = line_kill_to_end,
             word = line_delete_word_before, up = line_up, down = line_down;
  const Edit home = [](LineBuffer* l) {
    line_home(l);
    return true;
  };
  const Edit end = [](LineBuffer* l) {
    line_end(l);
    return true;
  };
  struct Case {
    TextCode code;
    std::string before;
    Edit edit;
    std::string after;
    bool done;
  } cases[] = {
      {TextCode::kUtf8, "日本|語", left, "日|本語", true},
      {TextCode::kUtf8, "|日本語", left, "|日本語", false},
      {TextCode::kUtf8, "日|本語", right, "日本|語", true},
      {TextCode::kUtf8, "日本語|", right, "日本語|", false},
      {TextCode::kUtf8, "日本語|", before, "日本|", true},
      {TextCode::kUtf8, "|日本語", before, "|日本語", false},
      {TextCode::kUtf8, "日|本語", at, "日|語", true},
      {TextCode::kUtf8, "abc|def", to_start, "|def", true},
      {TextCode::kUtf8, "abc|def", to_end, "abc|", true},
      {TextCode::kUtf8, "ab|\ncd", to_end, "ab|cd", true},  // at a line's end: its break
      {TextCode::kUtf8, "ab\ncd|ef", to_start, "ab\n|ef", true},
      {TextCode::kUtf8, "ab\ncd|ef", home, "ab\n|cdef", true},
      {TextCode::kUtf8, "ab|\ncd", end, "ab|\ncd", true},
      {TextCode::kUtf8, "ab|c\ndef", end, "abc|\ndef", true},
      {TextCode::kUtf8, "one two  |", word, "one |", true},
      {TextCode::kUtf8, "one\xE3\x80\x80二|", word, "one\xE3\x80\x80|", true},  // ideographic space
      {TextCode::kUtf8, "|one", word, "|one", false},
      // Up and Down keep the column, never past it: 日 is two columns.
      {TextCode::kUtf8, "日本\nabc|d", up, "日|本\nabcd", true},
      {TextCode::kUtf8, "日本\nab|cd", up, "日|本\nabcd", true},
      {TextCode::kUtf8, "a|bc\n日本", down, "abc\n|日本", true},
      {TextCode::kUtf8, "ab|c\nx", down, "abc\nx|", true},
      {TextCode::kUtf8, "ab|c", up, "ab|c", false},
      {TextCode::kShiftJis, "\x8E\x71|q", before, "|q", true},  // 子 whole, not its 'q' byte
      {TextCode::kShiftJis, "\x8E\x71q|", left, "\x8E\x71|q", true},
      {TextCode::kShiftJis, "a|\x93\xFA\x96\x7B", right, "a\x93\xFA|\x96\x7B", true},
      {TextCode::kShiftJis, "x \x93\xFA\x96\x7B|", word, "x |", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    LineBuffer line = buffer_of(c.code, c.before);
    EXPECT_EQ(c.edit(&line), c.done);
    EXPECT_EQ(marked(line), c.after);
  }
}

// Insertions take whole characters up to the limit, and say when some did not fit.
TEST(LineBuffer, InsertionsStopAtTheLimit) {
  LineBuffer line = buffer_of(TextCode::kUtf8, "ab|", 8);
  EXPECT_TRUE(line_insert(&line, "日"));
  EXPECT_EQ(marked(line), "ab日|");
  EXPECT_FALSE(line_insert(&line, "本語"));  // 3 bytes fit of 6: one character
  EXPECT_EQ(marked(line), "ab日本|");
  EXPECT_FALSE(line_insert(&line, "x"));
  EXPECT_EQ(marked(line), "ab日本|");
  // A text longer than the limit stays whole and takes nothing more.
  LineBuffer full = buffer_of(TextCode::kShiftJis, "abcdef|", 4);
  EXPECT_EQ(full.text, "abcdef");
  EXPECT_FALSE(line_insert(&full, "g"));
  EXPECT_TRUE(line_delete_before(&full));
  EXPECT_EQ(marked(full), "abcde|");
}
