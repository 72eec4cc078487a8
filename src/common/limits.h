// The limits of the system: what it holds whole, and beyond which it refuses with a message
// that names the limit (and sends nothing). Each is named once, here; texts grow up to them.
// Owns nothing.
#pragma once

#include <cstddef>

// A string of a form: a name, a value, an action, a label, a textarea's content, an option's
// text. A longer one ends the scan with kTextStringTooLong.
inline constexpr std::size_t kMaxString = std::size_t{1} << 20;
// A record of a form: every string of one tag together (a tag that repeats its attributes).
// A longer one ends the scan with kTextRecordTooLong.
inline constexpr std::size_t kMaxRecord = std::size_t{64} << 20;
// A URL: the page URL typed or reached through redirects, a form's resolved action, the URL of
// the order file's URI line. A longer one is refused with kTextUrlTooLong.
inline constexpr std::size_t kMaxUrl = 8192;
// A typed line: a text or password answer, a text area's lines, a menu answer, the save name.
// Read from a pipe, a longer one ends the program with kTextLineTooLong; the line editor takes
// no more bytes and rings the bell.
inline constexpr std::size_t kMaxTypedLine = 65536;
// Items of one listed page of a choice group.
inline constexpr std::size_t kPageSlots = 10;
// The digits typed at a choice prompt: nine and the NUL.
inline constexpr std::size_t kDigitBufferSize = 10;
