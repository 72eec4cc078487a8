// The submission menu: send and view, save under a typed name, next form, or quit, for a
// completed form. The request files are written by request/order_files.
#pragma once

#include <cstdint>
#include <string>

#include "request/field_table.h"
#include "request/form_bodies.h"

// Offers send and view, save, next form and quit for a completed form (`encoding`: the
// body's, by the form's enctype). Returns 0, and only when the user chose the next form (the table
// is then freed); every other choice ends or replaces the program.
std::uint8_t submission_menu(FieldTable* table, const std::string& url, std::uint8_t method,
                             FormEncoding encoding = FormEncoding::kUrlencoded);
