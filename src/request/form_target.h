// The page's URL and the current form's target: the page argument, the URL actions resolve
// against, the form's action and enctype as the page wrote them, where its request goes, and
// its method. Owns form_target.
#pragma once

#include <string>

#include "common/form_format.h"

struct FormTarget {
  const char* page_argument;  // the page argument: a URL or a local file name; once
                              // fetched, the URL the page came from after redirects
  std::string page_url;       // the page's URL, empty for a file: what actions resolve against
  std::string action_url;     // the current form's action, resolved: where its request goes, at
                              // most kMaxUrl bytes
  std::string action_text;    // the current form's action as the page wrote it
  std::string enctype_text;   // the current form's enctype as the page wrote it, or empty
  FormMethod form_method;     // set by the current form's header
};
extern FormTarget form_target;

// Puts the target back as at start-up: no page argument, the texts empty, GET.
void reset_form_target();

// True for an argument that begins with "http://", "HTTP://", "https://" or "HTTPS://" (only
// these exact spellings).
bool is_url(const char* argument);

// Makes `argument` the page: its URL the page URL when it is one (is_url; as it stands, else
// empty), the form's part empty. Returns whether it is a URL.
bool set_page_url(const char* argument);
