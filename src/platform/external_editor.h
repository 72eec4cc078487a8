// Opens a text in the user's editor ($VISUAL, $EDITOR, sensible-editor), started without a
// shell and without the directory's lock, on a new 0600 file in $TMPDIR or /tmp. Owns that
// file's name while it exists; touches only that file, which it removes afterwards
// (signal_cleanup removes it on an ending signal).
#pragma once

#include <cstddef>
#include <string>

// The editor is the first of $VISUAL and $EDITOR that is set and not empty, its words split at
// blanks (no quotes, no expansion), else sensible-editor; the file is its last argument.
// Replaces `text` by what the editor saved, without one line end at its end, at most `limit`
// bytes of it (the caller cuts it to whole characters). False, `text` as it was, when no
// editor could be started or it did not end with status 0, or the file could not be made or
// read. `*cut` says whether the saved text was longer than `limit`.
bool edit_in_editor(std::string& text, std::size_t limit, bool* cut);
