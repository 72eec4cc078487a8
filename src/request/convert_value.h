// Converts texts into the page's kanji code (charset_code) through nkf, by way of the
// temporary files __TMP___ and __TMP2__, which exist only while a conversion runs.
#pragma once

// The conversion's files in the current directory: the text as nkf reads it, and nkf's output.
inline constexpr char kConversionInput[] = "__TMP___";
inline constexpr char kConversionOutput[] = "__TMP2__";

// A typed text or password answer: a new heap text in the code charset_code names (0 a copy,
// 2 EUC, 4 UTF-8, any other JIS). Ends the program through fatal_error when a step fails.
char* convert_value(const char* text);

// A name or value that comes from the page itself (Shift-JIS, like the whole converted page):
// converted like a typed answer when charset_code is not 0 and the text holds a byte of 0x80
// or more; otherwise a copy, since ASCII is the same in all three codes.
char* convert_page_value(const char* text);

// The whole file, read untranslated, as a new heap text with a NUL after it; a last byte of
// Ctrl-Z is dropped. Ends the program through fatal_error when it cannot be read.
char* read_whole_file(const char* name);
