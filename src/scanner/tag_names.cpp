#include "scanner/tag_names.h"

#include "platform/page_reader.h"

unsigned char tag_name_end = 0;

namespace {

// The tag table: names in lower case padded with blanks; the index is the tag code. A blank
// after the last letter marks the name complete, so a one-letter name needs a blank after it.
constexpr int kTagNameLength = 8;
constexpr int kFirstEndTag = kTagAnchorEnd;
constexpr int kTagTableSize = kTagOptgroupEnd + 1;
// clang-format off
constexpr char kTagNames[kTagTableSize][kTagNameLength + 1] = {
    "!--     ", "br      ", "form    ", "input   ", "option  ", "select  ", "meta    ",
    "a       ", "p       ", "table   ", "tr      ", "textarea", "button  ", "fieldset",
    "legend  ", "optgroup",                                                     // start tags
    "a       ", "form    ", "select  ", "html    ", "button  ", "fieldset", "legend  ",
    "optgroup",                                                                 // end tags
};
// clang-format on

// Name matching. The name after '<' (or "</") is compared letter by letter with the table:
// the candidate is the first entry of the half that agrees with every character read so far;
// when the candidate's next position holds a blank, the name is complete and its code is
// returned without reading further. When no entry agrees, the tag is unrecognised: a '>' as
// the disagreeing character ends it (except that "<p>" is the p tag), anything else leaves it
// open through its '>'. So longer names match as prefixes, and a one-letter name needs a blank
// after it.
//
// These rules are compiled once, from the table, into an automaton over byte classes, so that
// a name costs a table step per byte read instead of searches through the table. A state is
// the start of a name (after '<' or after "</") or a candidate with the count of characters
// read; a step either gives the next state or one of the results.
constexpr int kNameStart = 0;     // after '<': a '/' leads to the end tags
constexpr int kNameEndStart = 1;  // after "</"
constexpr int kFirstNode = 2;     // candidate `cand` with `pos` characters read (1 to 7)
constexpr int node_state(int cand, int pos) {
  return kFirstNode + cand * (kTagNameLength - 1) + pos - 1;
}
constexpr int kNameStates = node_state(kTagTableSize - 1, kTagNameLength - 1) + 1;
constexpr int kResultTag = 192;   // 192 + code: the name of tag `code` is complete
constexpr int kResultOver = 250;  // unrecognised, and the '>' just read ended the tag
constexpr int kResultOpen = 251;  // unrecognised: the tag stays open through its '>'
static_assert(kNameStates <= kResultTag && kResultTag + kTagTableSize <= kResultOver,
              "states and results share one byte");
constexpr int kMaxClasses = 32;  // the names' letters, '/', '>', blank and the rest

struct NameAutomaton {
  std::uint8_t byte_class[256];       // bytes that act alike in names share a class
  unsigned char sample[kMaxClasses];  // one folded byte of each class
  int classes;
  std::uint8_t step[kNameStates][kMaxClasses];  // state and class -> state or result

  constexpr NameAutomaton() : byte_class(), sample(), classes(0), step() {
    // Class 0 is every byte that occurs in no name and is neither '/' nor '>'.
    classes = 1;
    for (int b = 0; b < 256; ++b) byte_class[b] = 0;
    sample[0] = 0;
    auto give_class = [&](unsigned char c) {
      if (byte_class[c] != 0) return;
      sample[classes] = c;
      byte_class[c] = static_cast<std::uint8_t>(classes);
      if (c >= 'a' && c <= 'z') byte_class[c - ('a' - 'A')] = static_cast<std::uint8_t>(classes);
      ++classes;
    };
    give_class('/');
    give_class('>');
    for (const auto& name : kTagNames)
      for (int i = 0; i < kTagNameLength; ++i) give_class(static_cast<unsigned char>(name[i]));
    // A tab, newline or form feed after a name is the blank after it, as in a browser.
    byte_class[static_cast<unsigned char>('\t')] = byte_class[static_cast<unsigned char>('\n')] =
        byte_class[static_cast<unsigned char>('\f')] = byte_class[static_cast<unsigned char>(' ')];
    for (int state = 0; state < kNameStates; ++state)
      for (int k = 0; k < classes; ++k) step[state][k] = next(state, sample[k]);
  }

  // The candidate rule: the first entry of lo..hi-1 whose first n letters are `read`.
  static constexpr int first_agreeing(int lo, int hi, const char* read, int n) {
    for (int e = lo; e < hi; ++e) {
      bool agree = true;
      for (int i = 0; i < n; ++i) agree = agree && kTagNames[e][i] == read[i];
      if (agree) return e;
    }
    return hi;
  }

  static constexpr std::uint8_t next(int state, unsigned char c) {
    if (state == kNameStart && c == '/') return kNameEndStart;
    if (state == kNameStart || state == kNameEndStart) {
      int lo = state == kNameStart ? 0 : kFirstEndTag;
      int hi = state == kNameStart ? kFirstEndTag : kTagTableSize;
      const char read[1] = {static_cast<char>(c)};
      int cand = first_agreeing(lo, hi, read, 1);
      return cand == hi ? kResultOpen : static_cast<std::uint8_t>(node_state(cand, 1));
    }
    const int cand = (state - kFirstNode) / (kTagNameLength - 1);
    const int pos = (state - kFirstNode) % (kTagNameLength - 1) + 1;
    const int lo = cand < kFirstEndTag ? 0 : kFirstEndTag;
    const int hi = cand < kFirstEndTag ? kFirstEndTag : kTagTableSize;
    char read[kTagNameLength] = {};
    for (int i = 0; i < pos; ++i) read[i] = kTagNames[cand][i];
    read[pos] = static_cast<char>(c);
    int agreeing = first_agreeing(lo, hi, read, pos + 1);
    if (agreeing == hi) {
      if (c != '>') return kResultOpen;
      return cand == kTagP ? static_cast<std::uint8_t>(kResultTag + kTagP) : kResultOver;
    }
    if (pos + 1 == kTagNameLength || kTagNames[agreeing][pos + 1] == ' ')
      return static_cast<std::uint8_t>(kResultTag + agreeing);
    return static_cast<std::uint8_t>(node_state(agreeing, pos + 1));
  }
};
constexpr NameAutomaton kNames;

// The result of a name in match_tag's terms; `last` is the byte that gave it.
int name_result(int state, int last, bool& in_tag) {
  if (state == kResultOpen) return kUnrecognised;
  if (state == kResultOver) {
    in_tag = false;
    return kUnrecognised;
  }
  tag_name_end = static_cast<unsigned char>(fold_case(last));
  return state - kResultTag;
}

// No name takes more bytes than this to decide: a '/', then its letters and the byte after.
constexpr std::size_t kLongestName = kTagNameLength + 1;

}  // namespace

// The '<' of a tag has been read: reads its name (after "</" the end tags'). Returns the code,
// kTagEndOfPage, or kUnrecognised, with `in_tag` cleared when a '>' ended the tag.
int match_tag(bool& in_tag) {
  in_tag = true;
  int state = kNameStart;
  if (page_file.end - page_file.pos >= kLongestName) {
    // The whole name is in the buffer: the steps run on a local pointer.
    const unsigned char* p = page_file.text + page_file.pos;
    do state = kNames.step[state][kNames.byte_class[*p++]];
    while (state < kResultTag);
    page_file.pos = static_cast<std::size_t>(p - page_file.text);
    return name_result(state, p[-1], in_tag);
  }
  for (;;) {  // near the end of the buffer: byte by byte, refilling on the way
    int b = page_getc();
    if (b < 0) return kTagEndOfPage;
    state = kNames.step[state][kNames.byte_class[b]];
    if (state >= kResultTag) return name_result(state, b, in_tag);
  }
}
