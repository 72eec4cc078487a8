// The form header record: shows the kanji code (asking for one when the page named none),
// resolves the form's action against the page URL, keeps form_method and the enctype and shows
// the form's type and target. Reads the header record's strings from the form data file.
#pragma once

#include <cstdint>
#include <string>

#include "common/step.h"
#include "dialogue/record_reader.h"

// Handles the header record (kind 0x00; subtype: the method letter; its strings: the action
// and the enctype, kept in form_target for the submission menu). Returns kGoOn, or the
// navigation step taken at the kanji-code question.
Step play_form_header(const RecordHead& head);

// Resolves `action` against page_url into action_url, as a browser does; on a page read from
// a file (empty page_url) the action stands for itself, a leading '/' dropped. The
// fragment goes, and for a GET form (`get`) the query, which the form's own replaces. A
// result longer than kMaxUrl ends the program with kTextUrlTooLong: nothing is sent.
void resolve_action(const std::string& action, bool get);
