// The progress bar of a download on standard error: drawn only when standard error is a
// terminal, and only once a transfer has lasted a second, so short requests stay silent.
// Owns the bar's state of the one transfer in progress; touches standard error.
#pragma once

#include <curl/curl.h>

// Installs the bar on `curl` when standard error is a terminal; otherwise does nothing.
void progress_attach(CURL* curl);

// Ends the bar's line when one was drawn.
void progress_finish();
