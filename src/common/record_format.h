// The element records of a form data file (tmp_dX.$$$), as the scanner writes them and the
// dialogue plays them: the kinds in a record's first header byte, and the sizes both sides
// count on.
#pragma once

#include <cstddef>

// Record kinds: the first header byte of an element record.
enum : unsigned char {
  kKindFormHeader = 0x00,
  kKindBreak = 0x06,
  kKindInput = 0x10,
  kKindSelect = 0x20,
  kKindOption = 0x30,
};

// A record's three header bytes: kind, subtype, flag.
inline constexpr std::size_t kRecordHeaderSize = 3;
// A break record: its header and two more 0 bytes.
inline constexpr std::size_t kBreakRecordSize = 5;

// The flag byte of a textarea's input record: its type letter is 't', as a text field's (whose
// flag is 0, or 1 when the tag says checked); this flag tells that its answer may have
// several lines.
inline constexpr unsigned char kFlagTextarea = 2;
