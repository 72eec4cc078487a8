// The submission menu and the request files: the order file order_name ("__ORDER_" or a typed
// name) and, for POST, its ".bod" body file and ".hed" header file, all created owner-only.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/limits.h"
#include "request/field_table.h"

// The order file's base name: "__ORDER_", or the name typed at the save prompt (at most
// kMaxOrderName characters, so that ".bod" and ".hed" still fit).
extern char order_name[kTextSize];

// Offers send and view, save, next form and quit for a completed form. Returns 0, and only
// when the user chose the next form (the table is then freed); every other choice ends or
// replaces the program.
std::uint8_t submission_menu(FieldTable* table, const char* url, std::uint8_t method);

// Writes the table's pairs as an application/x-www-form-urlencoded query to `out`.
void write_query(FieldTable* table, std::FILE* out);

// Writes `text` url-encoded to `out`: letters and digits as they are, a blank as '+', every
// other byte as %XX.
void url_encode(const char* text, std::FILE* out);
