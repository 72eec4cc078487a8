// Showing a stored response: through w3m when it is on PATH, interactive on a terminal and
// as a plain dump otherwise; as plain text when w3m cannot be started. Touches the body file,
// standard output and standard error.
#pragma once

#include <string>

#include "response_header.h"

// Replaces this program by w3m on `body_path`, with the type and charset of `info`, writing
// in the console's code (UTF-8 on a UTF-8 terminal, else Shift-JIS) and dumping the page
// when standard output is not a terminal; an HTML page with `base_url` (or nullptr) as the
// base of its links (base_page.h). w3m keeps no history and quits without asking. Returns
// only when w3m could not be started, with errno from the attempt.
void view_with_w3m(const char* body_path, const ResponseInfo* info, const char* base_url);

// Writes the status line (when known), a blank line and the body to standard output. On a
// terminal the bytes go through platform/screen_text.h (C0 controls shown as '?', C1 controls
// dropped), so a response cannot drive the terminal. Returns the exit status: 0, or 1 when
// the body could not be shown.
int show_as_text(const char* body_path, const ResponseInfo* info);

// A file name or URL from the command line as one line of a message, made harmless for the
// terminal (platform/screen_text.h).
std::string shown(const char* text);
