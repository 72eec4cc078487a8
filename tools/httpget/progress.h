// The progress bar of a download on standard error: drawn only when standard error is a
// terminal, and only once a transfer has lasted a second, so short requests stay silent.
// Owns the bar's state of the one transfer in progress; touches standard error.
#pragma once

#include <curl/curl.h>

// Starts the bar of a new transfer; it is drawn only when standard error is a terminal.
void progress_start();

// Shows `done` of `total` bytes (total 0 or less: unknown) received so far.
void progress_update(curl_off_t total, curl_off_t done);

// Draws the bar's last state from `curl` and ends its line, when a bar was drawn.
void progress_finish(CURL* curl);
