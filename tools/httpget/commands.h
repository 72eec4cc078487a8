// The two jobs of httpget: fetching a page into a file, and carrying out an order file.
// Each returns the program's exit status and reports its failure on standard error.
#pragma once

#include "limits.h"

// `httpget URL FILE`: GET URL and write the body to FILE, the final URL after redirects to the
// location file (location_file.h), the final answer's Content-Type and the cookies of every
// answer to the fetch's files (fetch_files.h). 0 only for a final 2xx response whose body was
// written whole; FILE is not touched otherwise, and none of the three files is left.
int run_fetch(const char* url, const char* file, const TransferLimits* limits);

// `httpget @ORDER`: send the request the order file describes, with the cookies of its jar,
// and store the final response's status line and header lines, and its body, in the response
// files beside it, the URL it came from after redirects in kResponseUrlFile beside them, and
// the cookies the answers set in its jar. An order that names any other file is refused
// before anything is sent, and so is one whose response files or jar cannot take their names
// (a directory under one, a temporary name too long). 0 for any complete HTTP response, 404
// and 500 included; the response files, the URL file and the jar are not touched otherwise.
// They are readable by the user only (0600): they may hold cookies and an echoed password.
// kExitAnswerNotStored when the request was sent but its answer, or the jar, could not be
// stored.
int run_order(const char* order_path, const TransferLimits* limits);
