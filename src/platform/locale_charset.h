// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) says that terminals speak UTF-8. Reads
// the environment only: the program's own locale stays "C", so that the bytes of Shift-JIS
// text are never classified or case-folded by another locale's tables. Touches no file.
#pragma once

// True when the locale that the environment names exists and its character set is UTF-8.
bool locale_is_utf8();

// True for the names that nl_langinfo(CODESET) gives UTF-8 ("UTF-8", also "utf8").
bool is_utf8_codeset(const char* codeset);
