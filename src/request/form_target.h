// The current form's target: the page argument, the page address it gives, the form's action
// and enctype as the page wrote them and its method; the form header resolves base_url into
// the URL the request goes to. Owns form_target.
#pragma once

#include <cstdint>
#include <string>

struct FormTarget {
  const char* page_argument;  // the page argument: a URL or a local file name; once
                              // fetched, the URL the page came from after redirects
  std::string base_url;       // the page's URL (empty for a file); then the current form's
                              // resolved action URL, at most kMaxUrl bytes
  std::string action_text;    // the current form's action as the page wrote it
  std::string enctype_text;   // the current form's enctype as the page wrote it, or empty
  std::uint8_t form_method;   // 0 GET, 1 POST: set by the current form's header
};
extern FormTarget form_target;

// Puts the target back as at start-up: no page argument, the texts empty, GET.
void reset_form_target();

// True for an argument that begins with "http://", "HTTP://", "https://" or "HTTPS://" (only
// these exact spellings).
bool is_url(const char* argument);

// Empties base_url, action_text and enctype_text; for a URL (is_url) copies it into base_url as it stands
// and returns 1. Otherwise returns 0.
int set_base_url(const char* argument);
