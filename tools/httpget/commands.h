// The two jobs of httpget: fetching a page into a file, and carrying out an order file.
// Each returns the program's exit status and reports its failure on standard error.
#pragma once

#include "limits.h"

// `httpget URL FILE`: GET URL and write the body to FILE, and the final URL after redirects
// to the location file (location_file.h). 0 only for a final 2xx response whose body was
// written whole; FILE is not touched otherwise, and no location file is left.
int run_fetch(const char* url, const char* file, const TransferLimits* limits);

// `httpget @ORDER`: send the request the order file describes and store the final response's
// status line and header lines, and its body, in the files the order names. 0 for any complete
// HTTP response, 404 and 500 included; the response files are not touched otherwise. They
// are readable by the user only (0600): they may hold cookies and an echoed password. Nothing
// is sent when a directory stands under either name; kExitAnswerNotStored when the request was
// sent but its answer could not be stored.
int run_order(const char* order_path, const TransferLimits* limits);
