// Test support, for the scanner's tests and the fuzzer: what every reader of a pair of form
// files may rely on (common/form_format.h), checked byte by byte. Pure: takes the files' bytes,
// touches nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/form_format.h"
#include "common/limits.h"

namespace form_pair_check {

// The strings of one record, from `from` to `end`: each ends in its 0 before `end`, holds at
// most kMaxString bytes, and its tag is one of `tags`. Returns "" or what is wrong; `seen`
// gets the tags in order.
inline std::string check_strings(const std::string& data, std::size_t from, std::size_t end,
                                 const std::string& tags, std::string* seen) {
  while (from < end) {
    const std::size_t zero = data.find('\0', from);
    if (zero == std::string::npos || zero >= end) return "a string runs past its record";
    const char tag = data[from];
    if (tag == 0 || tags.find(tag) == std::string::npos)
      return "a string of an unknown tag " + std::to_string(static_cast<unsigned char>(tag));
    if (zero - from - 1 > kMaxString) return "a string longer than the limit";
    *seen += tag;
    from = zero + 1;
  }
  return "";
}

// One record at `off`, which must end by `limit` (the 0 before the next record, or the final
// 0). `k` is its place in the index. A form's pair begins with its header and has no owner
// record; the pair of foreign controls (`foreign`) begins with an owner record and has no
// header.
inline std::string check_record(const std::string& data, std::size_t k, std::uint64_t off,
                                std::uint64_t limit, bool* text_field, bool foreign) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (off + kRecordHeadSize > limit) return "a record has no room for its head";
  if (bytes[off - 1] != 0) return "a record does not follow a 0 byte";
  const unsigned char kind = bytes[off], subtype = bytes[off + 1];
  const std::uint64_t flags = get_little_endian(bytes + off + kRecordFlagsAt, kRecordFieldSize);
  const std::uint64_t length = get_little_endian(bytes + off + kRecordLengthAt, kRecordFieldSize);
  const std::uint64_t end = off + kRecordHeadSize + length;
  if (end > limit) return "a record runs past the next one";
  if (length > kMaxRecord) return "a record longer than the limit";
  if (foreign) {
    if (kind == kKindFormHeader) return "a form header among the foreign controls";
    if (k == 0 && kind != kKindOwner) return "foreign controls that do not begin with an owner";
  } else {
    if ((kind == kKindFormHeader) != (k == 0)) return "the form header is not first";
    if (kind == kKindOwner) return "an owner record in a form";
  }
  std::string seen;
  auto strings = [&](const char* tags) {
    return check_strings(data, off + kRecordHeadSize, end, tags, &seen);
  };
  std::string breach;
  switch (kind) {
    case kKindFormHeader:
      if (subtype != kMethodGet && subtype != kMethodPost) return "a header of an unknown method";
      if (flags != 0) return "a header with flags";
      breach = strings("aeci");
      if (breach.empty() && seen.find(kStringAction) == std::string::npos)
        return "a header without its action";
      return breach;
    case kKindBreak:
      if (subtype != 0 || flags != 0 || length != 0) return "a damaged break record";
      return "";
    case kKindInput:
      if (flags & ~std::uint64_t{kFlagChecked | kFlagTextarea | kFlagDisabled | kFlagButton})
        return "an input of unknown flags";
      if ((flags & kFlagButton) &&
          (subtype != kTypeSubmit && subtype != kTypeReset && subtype != kTypeButton))
        return "a button element of another type";
      if (subtype == kTypeText) *text_field = true;
      breach = strings("nvtol");
      if (!breach.empty()) return breach;
      if (seen.empty() || seen.back() != kStringLabel) return "an input without its label last";
      if (seen.find(kStringLabel) != seen.size() - 1) return "an input with two labels";
      if ((subtype == kTypeCheckbox || subtype == kTypeRadio) &&
          seen.find(kStringValue) == std::string::npos)
        return "a checkbox or radio without a value";
      return "";
    case kKindSelect:
      if (subtype != 0 || (flags & ~std::uint64_t{kFlagMultiple | kFlagListBox | kFlagDisabled}))
        return "a damaged select";
      breach = strings("no");
      if (!breach.empty()) return breach;
      if (std::count(seen.begin(), seen.end(), kStringName) != 1)
        return "a select without one name";
      return "";
    case kKindOption:
      if (subtype != 0 || (flags & ~std::uint64_t{kFlagSelected | kFlagDisabled}))
        return "a damaged option";
      breach = strings("vl");
      if (!breach.empty()) return breach;
      if (seen.empty() || seen.back() != kStringLabel) return "an option without its label last";
      if (seen.find(kStringLabel) != seen.size() - 1) return "an option with two labels";
      return "";
    case kKindOwner:
      if (subtype != 0 || flags != 0) return "a damaged owner record";
      breach = strings("ok");
      if (!breach.empty()) return breach;
      if (seen != "ok") return "an owner record without its form and count";
      return "";
    default: return "a record of an unknown kind";
  }
}

// The whole pair, a form's or (`foreign`) the pair of foreign controls. Returns "" when it is
// sound, else what is wrong and where; `text_field` is set when the pair has an input record
// of subtype 't'.
inline std::string check_pair(const std::string& data, const std::string& index, bool* text_field,
                              bool foreign = false) {
  *text_field = false;
  if (data.size() < kFirstRecordOffset + 1) return "a data file too short for its header";
  if (data.compare(0, 2, reinterpret_cast<const char*>(kFormSignature), 2) != 0 ||
      static_cast<unsigned char>(data[2]) != kFormFormatVersion ||
      (data[3] != kFormCodeSjis && data[3] != kFormCodeUtf8))
    return "a data file without its signature";
  if (data[kFirstRecordOffset - 1] != 0 || data.back() != 0)
    return "a data file that does not begin and end with 0";
  if (index.size() % kIndexEntrySize != 0) return "an index file of the wrong size";
  const std::size_t count = index.size() / kIndexEntrySize;
  auto entry = [&](std::size_t i) {
    return get_little_endian(
        reinterpret_cast<const unsigned char*>(index.data()) + i * kIndexEntrySize,
        kIndexEntrySize);
  };
  std::uint64_t previous = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint64_t off = entry(k);
    if (k == 0 ? off != kFirstRecordOffset : off <= previous)
      return "offsets that do not rise from the header's (" + std::to_string(off) + ")";
    const std::uint64_t limit = k + 1 < count ? entry(k + 1) - 1 : data.size() - 1;
    if (limit > data.size() || (k + 1 < count && entry(k + 1) > data.size()))
      return "an offset past the data file";
    std::string breach = check_record(data, k, off, limit, text_field, foreign);
    if (!breach.empty())
      return "record " + std::to_string(k) + " at " + std::to_string(off) + ": " + breach;
    previous = off;
  }
  return "";
}

}  // namespace form_pair_check
