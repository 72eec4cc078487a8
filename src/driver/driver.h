// The program driver: the command line, the lock on the working directory, the page made ready
// (driver/page_source), the scan (scanner/page_scan) and the navigation loop over the forms,
// page after page. Opens tmp_txt.$$$ (or a UTF-8 page as it came) as page_file.
#pragma once

// Writes the three-line usage text to standard error.
void show_usage();

// Walks the options up to the page argument: sets every_form for -e, and the page URL for a
// URL (`*page_is_url`). Returns the page argument's index, or argc when every argument is an
// option.
int parse_options(int argc, char** argv, bool* page_is_url);

// Opens the prepared page (page_to_scan: kConvertedPage, or a UTF-8 page as it came) as
// page_file and scans it into the form files, with the progress line
// (its line end is the caller's). Returns the number of forms found.
int scan_converted_page();

// Removes the form files of the forms `last` + 1 to `before` of an earlier scan of the page
// or of the page before: none stands beside the new scan's as if it were one of its forms.
void remove_form_files_after(int last, int before);

// The navigation loop over the form_count forms of the scan, each begun with the kanji code
// the scan left; after a send, over the answer's forms when the user goes on with them
// (driver/answer_step). Never returns (the program ends in the dialogue, the menu, the viewer
// or a fatal error).
[[noreturn]] void navigate_forms();

// The whole program; never returns.
[[noreturn]] void vorna_main(int argc, char** argv);
