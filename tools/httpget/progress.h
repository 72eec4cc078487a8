// The progress bar of a download on standard error: drawn only when standard error is a
// terminal, and only once a transfer has lasted a second, so short requests stay silent.
// Owns the bar's state of the one transfer in progress; touches standard error.
#pragma once

#include <curl/curl.h>

// Installs the bar on `curl` when standard error is a terminal; otherwise does nothing.
void progress_attach(CURL* curl);

// Draws the bar's last state from `curl` and ends its line, when a bar was drawn.
void progress_finish(CURL* curl);
