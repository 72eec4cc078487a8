// The answer of a send, as a page the run may go on with: the URL it came from after
// redirects (kResponseUrlFile, which httpget wrote beside it), its Content-Type (the last of
// its header lines in kResponseHeaderFile) and whether that is HTML. Reads those two files,
// and a fetch's location file alike; owns nothing.
#pragma once

#include <string>

// What a file that should hold a URL (tmp_loc.$$$, __URL___) holds.
enum class UrlFile {
  kNone,     // no file, or no http or https URL in it
  kTooLong,  // a URL longer than kMaxUrl
  kUrl,      // a URL, in `url`
};

// The first line of the file `name`, never read through a link, into `url`.
UrlFile read_url_file(const char* name, std::string* url);

// The value of the answer's Content-Type header, blanks around it dropped; "" when it has
// none or the header file cannot be read.
std::string read_answer_type();

// True for a Content-Type of HTML: text/html and application/xhtml+xml in any case, with any
// parameters, and no type at all (a form's answer is a page; the viewer shows it as HTML).
bool is_html_type(const std::string& type);
