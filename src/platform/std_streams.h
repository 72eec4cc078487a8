// The three standard streams, made sure of at start-up: a closed one is opened on /dev/null,
// so that no file the program opens later takes its number (a page read as typed answers, a
// form file receiving the console's output). Touches file descriptors 0, 1, 2.
#pragma once

// Call first, before anything is opened. Ends the program (ExitCode::kFailure) when a closed
// stream cannot be opened on /dev/null.
void open_standard_streams();
