// Buffer sizes of the system. They decide where texts are cut, so each is named once, here.
// Owns nothing; every subsystem sizes its fixed buffers from these.
#pragma once

#include <cstddef>

// URLs, names, values, labels, menu answers: 79 characters and the NUL.
inline constexpr std::size_t kTextSize = 80;
// base_url: the page URL or a form's target, at most 79 characters.
inline constexpr std::size_t kUrlSize = kTextSize;
// The longest page URL, typed or reached through redirects: all that base_url holds.
inline constexpr std::size_t kMaxUrlArgument = kUrlSize - 1;
// An element record being assembled, and the action text of a form.
inline constexpr std::size_t kRecordSize = 128;
inline constexpr std::size_t kActionSize = 128;
// A typed text or password answer: 1023 characters and the NUL.
inline constexpr std::size_t kAnswerSize = 1024;
// The most bytes a typed line holds (an answer, a text area, the menu, the save name); the
// line editor takes no more and rings the bell.
inline constexpr std::size_t kMaxTypedLine = 65536;
// Records of one form: the size of the record offset table.
inline constexpr std::size_t kMaxRecords = 1024;
// Forms of one page: the form letters 'A' to 'Z'.
inline constexpr int kMaxForms = 26;
// A form data file stays below this size, since its offsets are 16-bit.
inline constexpr std::size_t kMaxDataFileSize = 65536;
// Pairs of one submission: every record of a form can give one, so none is ever refused.
inline constexpr std::size_t kFieldTableSize = kMaxRecords;
// Items of one choice group, and the slots of one listed page of them.
inline constexpr std::size_t kMaxGroupItems = 80;
inline constexpr std::size_t kPageSlots = 10;
// The remembered submit button's name and value: 19 characters and the NUL.
inline constexpr std::size_t kSubmitSize = 20;
// The digits typed at a choice prompt: nine and the NUL.
inline constexpr std::size_t kDigitBufferSize = 10;
// The order file's base name: the ".bod" and ".hed" suffixes must still fit in kTextSize.
inline constexpr std::size_t kMaxOrderName = kTextSize - 5;
// The largest file that the value conversion reads back.
inline constexpr long kMaxConvertedText = 32767;
