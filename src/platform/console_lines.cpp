// The three ways a prompt reads its answer line: by the line editor where lines are edited,
// else as the pipe or the terminal in line mode delivers the line.
#include "platform/console.h"
#include "platform/line_editor.h"
#include "platform/memory_guard.h"

int console_read_line(std::string& line, bool echo) {
  LineEditOptions options;
  options.echo = echo;
  return console_edit_line(line, options);
}

int console_read_name(std::string& name) {
  if (!console_edits_lines()) return console_read_plain_line(name, true, false);
  return edit_line(name, LineEditOptions{}, false);
}

int console_edit_line(std::string& line, const LineEditOptions& options) {
  // A password: no core dump and no attaching from now on, whichever way it is read.
  if (!options.echo) memory_guard_keep_private();
  const bool as_typed = options.utf8 && console_text_code() == TextCode::kUtf8;
  if (!console_edits_lines()) return console_read_plain_line(line, options.echo, !as_typed);
  return edit_line(line, options, true);
}
