// The form header record: shows the kanji code (asking for one when the page named none),
// resolves the form's action against base_url, sets form_method and form_enctype and shows
// the form's type and target. Reads the header record's action string from the form data file.
#pragma once

#include <cstdint>

// Handles the header record (kind 0x00; subtype: the method letter; flag: the enctype's
// letter, kept for the submission menu). Returns 0, or the navigation key pressed at the
// kanji-code question.
std::uint8_t play_form_header(std::uint8_t kind, std::uint8_t subtype, std::uint8_t flag);

// Resolves `action` against the page URL in base_url, in place, as a browser does; on a page
// read from a file (empty base_url) the action stands for itself, a leading '/' dropped. The
// fragment goes, and for a GET form (`get`) the query, which the form's own replaces. A
// result that does not fit in base_url is cut at 79 bytes, on a character boundary.
void resolve_action(const char* action, bool get);
