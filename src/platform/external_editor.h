// Opens a text in the user's own editor, as the shells' Ctrl-X Ctrl-E does: $VISUAL, else
// $EDITOR, else Debian's sensible-editor, its words split at blanks and started without a
// shell with the file as the last argument. The file is made anew (mode 0600) in $TMPDIR or
// /tmp, holds the text, and is removed afterwards, also when a signal ends the program.
#pragma once

#include <cstddef>
#include <string>

// Replaces `text` by what the editor saved, without one line end at its end, at most `limit`
// bytes of it (the caller cuts it to whole characters). False, `text` as it was, when no
// editor could be started or it did not end with status 0, or the file could not be made or
// read. `*cut` says whether the saved text was longer than `limit`.
bool edit_in_editor(std::string& text, std::size_t limit, bool* cut);
