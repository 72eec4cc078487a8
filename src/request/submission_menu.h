// The submission menu and the request files: __ORDER_ (or a typed name), and for POST its
// ".bod" body file and ".hed" header file.
#pragma once

#include <cstdint>

#include "request/field_table.h"

// Offers send and view, save, next form and quit for a completed form. Returns 0, and only
// when the user chose the next form; every other choice ends or replaces the program.
std::uint8_t submission_menu(FieldTable* table, const char* url, std::uint8_t method);
