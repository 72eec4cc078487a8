// Converts texts into the page's kanji code (charset_code) through nkf, by way of the
// temporary files __TMP___ and __TMP2__, which exist only while a conversion runs.
#pragma once

#include <string>

// The conversion's files in the current directory: the text as nkf reads it, and nkf's output.
inline constexpr char kConversionInput[] = "__TMP___";
inline constexpr char kConversionOutput[] = "__TMP2__";

// A typed text or password answer, whole, in the code charset_code names (0 a copy, 2 EUC,
// 4 UTF-8, any other JIS). Ends the program through fatal_error when a step fails.
std::string convert_value(const std::string& text);

// A name or value that comes from the page itself (Shift-JIS, like the whole converted page):
// converted like a typed answer when charset_code is not 0 and the text holds a byte of 0x80
// or more; otherwise a copy, since ASCII is the same in all three codes.
// A UTF-8 page's (`utf8`) text goes as it is when the request is UTF-8; into another code
// each character that code lacks goes as `&#N;`, as a browser sends it.
std::string convert_page_value(const std::string& text, bool utf8 = false);

// Makes every line end of `text` (CR LF, LF or CR alone) CR LF, as a browser sends the
// content of a textarea. The bytes CR and LF are no part of a character in any of the codes.
void to_crlf_line_ends(std::string& text);

// Reads the whole of `name`, untranslated, into `text`: a last byte of Ctrl-Z is dropped, and
// every 0 byte. False when it cannot be opened or read to its end (a text cut short by a read
// error would be sent as if it were whole).
bool load_file(const char* name, std::string* text);
