// The current form's target: the page argument, the page address it gives and the form's
// action as the page wrote it; the form header resolves base_url into the URL the request goes
// to. Owns form_target.
#pragma once

#include "common/limits.h"

struct FormTarget {
  const char* page_argument;    // the page argument: a URL or a local file name; once
                                // fetched, the URL the page came from after redirects
  char base_url[kUrlSize];      // the page's URL (empty for a file); then the current
                                // form's resolved action URL
  char action_text[kActionSize];  // the current form's action as the page wrote it
};
extern FormTarget form_target;

// Puts the target back as at start-up: no page argument, both texts empty.
void reset_form_target();

// True for an argument that begins with "http://", "HTTP://", "https://" or "HTTPS://" (only
// these exact spellings).
bool is_url(const char* argument);

// Empties base_url and action_text; for a URL (is_url) copies it into base_url as it stands
// and returns 1. Otherwise returns 0.
int set_base_url(const char* argument);
