// The form files of one form, as the scanner writes them and the dialogue reads them: the data
// file tmp_dX.$$$ (text runs and element records in page order) and the index file tmp_iX.$$$
// (the offset of every record). The one definition of their names and of every byte in them;
// doc/ARCHITECTURE.md shows the layout with an example. Touches no file itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// --- The data file ------------------------------------------------------------------------
//
//   data file := signature 0x00 header-record { text-run 0x00 record } text-run 0x00
//   signature := 'V' 'F' version code
//   record    := kind subtype flags length { string }     (head: kRecordHeadSize bytes)
//   string    := tag byte* 0x00
//
// flags and length are little-endian; length counts the bytes of the record's strings, so a
// reader finds the record's end without knowing its kind. A string never holds a 0 byte.
// A reader passes over a string whose tag it does not know, and a record of a kind it does
// not know.

// The first two bytes of every data file.
inline constexpr unsigned char kFormSignature[2] = {'V', 'F'};
// The layout described here; a reader refuses any other.
inline constexpr unsigned char kFormFormatVersion = 2;
// The code the strings and text runs of a data file are in (the signature's last byte).
enum : unsigned char {
  kFormCodeSjis = 'S',  // Shift-JIS: the page as nkf converted it
  kFormCodeUtf8 = 'U',  // UTF-8: a UTF-8 page as it came, never converted
};
inline constexpr std::size_t kFormSignatureSize = 4;

// Record kinds: the first byte of a record's head.
enum : unsigned char {
  kKindFormHeader = 0x00,  // the form start tag; once, first
  kKindBreak = 0x06,       // a paragraph or double line break before more text; no strings
  kKindInput = 0x10,       // an input, textarea or button
  kKindSelect = 0x20,      // a select start tag with a name
  kKindOption = 0x30,      // an option
  kKindOwner = 0x40,       // the pair of foreign controls only: the form the records after it
                           // (up to the next owner record) belong to
};

// Subtypes: the second byte. The form header's is the method, an input's its type.
enum : unsigned char {
  kMethodGet = 'g',
  kMethodPost = 'p',
  kTypeText = 't',  // text and every type a browser takes as text (search, email, ...); textarea
                    // (a button element: submit for type submit, a missing or unknown type)
  kTypePassword = 'p',
  kTypeHidden = 'h',
  kTypeSubmit = 's',
  kTypeCheckbox = 'c',
  kTypeRadio = 'a',
  kTypeReset = 'e',
  kTypeImage = 'i',
  kTypeFile = 'f',
  kTypeButton = 'b',
};

// A form's method, from its header record's subtype (kMethodGet, else POST) to the order file.
enum class FormMethod : unsigned char { kGet, kPost };
inline FormMethod form_method_of(unsigned char subtype) {
  return subtype == kMethodGet ? FormMethod::kGet : FormMethod::kPost;
}

// Flags: bits of the 32-bit flags field, by kind. Bits not named here are 0.
enum : std::uint32_t {
  kFlagChecked = 1u << 0,   // input: the checked attribute
  kFlagMultiple = 1u << 0,  // select: the multiple attribute
  kFlagSelected = 1u << 0,  // option: the selected attribute
  kFlagTextarea = 1u << 1,  // input: a textarea, whose value is its content
  kFlagListBox = 1u << 1,   // select: a size above 1 (a list box, even without multiple)
  kFlagDisabled = 1u << 2,  // input, select, option: disabled by its own attribute, by an
                            // enclosing disabled fieldset (outside its first legend) or, for
                            // an option, by a disabled optgroup: neither asked nor sent
  kFlagButton = 1u << 3,    // input: a button element (subtype s, e or b), its label its content
};

// String tags: the first byte of every string.
enum : unsigned char {
  kStringAction = 'a',       // form header: the action as written (always there, maybe empty)
  kStringEnctype = 'e',      // form header: the enctype as written, when the tag has one
  kStringCharset = 'c',      // form header: the accept-charset as written, when the tag has one
  kStringId = 'i',           // form header: the id, when the tag has one
  kStringOwner = 'o',        // input, select: the form attribute as written, when the tag has one;
                             // owner record: that form attribute
  kStringFormsBefore = 'k',  // owner record: the forms begun before the control, in decimal
  kStringName = 'n',         // input, select (exactly one, never empty)
  kStringValue = 'v',        // input, option; a checkbox or radio without one gets "on"
  kStringAlt = 't',          // input: the alt text of an image button
  kStringLabel = 'l',        // input: the page text after it up to its first blank or newline;
                             // a button element: its content; option: the page text after it up
                             // to the next record or break (input and option records always end
                             // with this string)
};

// The head of a record: kind, subtype, flags (4 bytes at kRecordFlagsAt), length (4 bytes at
// kRecordLengthAt).
inline constexpr std::size_t kRecordHeadSize = 10;
inline constexpr std::size_t kRecordFlagsAt = 2;
inline constexpr std::size_t kRecordLengthAt = 6;
inline constexpr std::size_t kRecordFieldSize = 4;
// The largest length a record's head can give.
inline constexpr std::uint64_t kMaxRecordLength = 0xFFFFFFFFu;

// --- The index file -----------------------------------------------------------------------
//
//   index file := { offset }          (offset: kIndexEntrySize bytes, little-endian)
//
// The offset of every record's kind byte, the header's (kFirstRecordOffset) first, rising.
// It is written only for a form the dialogue offers; otherwise the file is empty.
inline constexpr std::size_t kIndexEntrySize = 8;
inline constexpr std::uint64_t kFirstRecordOffset = kFormSignatureSize + 1;

// Little-endian numbers of `n` bytes, as the head and the index hold them.
inline void put_little_endian(unsigned char* out, std::uint64_t value, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}
inline std::uint64_t get_little_endian(const unsigned char* in, std::size_t n) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < n; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return value;
}

// --- The pair of foreign controls ----------------------------------------------------------
//
// A control whose form attribute names a form other than the one it stands in (or that stands
// in no form) is written not to that form's files but to the page's pair of foreign controls,
// the form number kForeignControls: a data file and an index of the same layout, in which
// each such control (a select with its options) follows an owner record. The dialogue plays
// the controls of a form's id that came before the form after its header, and those that
// came after it at its end. The pair exists only when the page has such a control.
inline constexpr int kForeignControls = 0;

// --- The names ------------------------------------------------------------------------------

// The name of form `form_number`'s data file (`which` 'd') or index file ('i') in `dir` (""
// or a directory name ending in '/'): "tmp_d", the form letter ('A' for form 1 to 'Z' for form
// 26), ".$$$"; from form 27 on the form's number in place of the letter ("tmp_d27.$$$"); the
// pair of foreign controls "tmp_d0.$$$" and "tmp_i0.$$$".
std::string form_file_name(const std::string& dir, char which, int form_number);

// True when `name` (without a directory) is what form_file_name gives some form's data or
// index file: "tmp_dA.$$$" to "tmp_iZ.$$$", "tmp_d27.$$$", "tmp_i28.$$$" and on, and the pair
// of foreign controls, "tmp_d0.$$$" and "tmp_i0.$$$".
bool is_form_file_name(const std::string& name);
