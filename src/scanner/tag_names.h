// The tag-name automaton: the table of the known tag names and their codes, compiled
// into a byte-class automaton that matches the name after a '<' in page_file. Owns
// tag_name_end, the byte that ended the last one-letter name.
#pragma once

#include <cstdint>

// Tag codes: the index of the name in the tag table; kTagComment to kTagOptgroup are start
// tags, kTagAnchorEnd to kTagOptgroupEnd end tags.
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
  kTagTextarea = 11,
  kTagButton = 12,
  kTagFieldset = 13,
  kTagLegend = 14,
  kTagOptgroup = 15,
  kTagAnchorEnd = 16,
  kTagFormEnd = 17,
  kTagSelectEnd = 18,
  kTagHtmlEnd = 19,
  kTagButtonEnd = 20,
  kTagFieldsetEnd = 21,
  kTagLegendEnd = 22,
  kTagOptgroupEnd = 23,
  kTagEndOfPage = 255,
};

extern unsigned char tag_name_end;  // the byte that completed the last name, folded; what
                                    // counts after the one-letter names kTagAnchor, kTagP and
                                    // kTagAnchorEnd (a blank, tab or newline, or for kTagP
                                    // also '>')

// What match_tag gives for a name that is none of the table's.
constexpr int kUnrecognised = -1;

// The '<' of a tag has been read: reads its name (after "</" the end tags'). Returns the code,
// kTagEndOfPage, or kUnrecognised, with `in_tag` cleared when a '>' ended the tag.
int match_tag(bool& in_tag);

// 'A' to 'Z' to lower case; every other byte unchanged.
inline int fold_case(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
