#include "redirect_rules.h"

#include <strings.h>

#include <cstring>

#include "origins.h"
#include "report.h"

namespace {

bool is_scheme(const char* url, const char* scheme_and_colon) {
  return strncasecmp(url, scheme_and_colon, std::strlen(scheme_and_colon)) == 0;
}

}  // namespace

RedirectStep redirect_step(long status, bool post, const char* from, const char* to, char* reason,
                           std::size_t reason_size) {
  bool keeps_method = status == 307 || status == 308;
  bool redirect = keeps_method || status == 301 || status == 302 || status == 303;
  if (!redirect || to == nullptr) return RedirectStep::kFinal;
  if (!is_scheme(to, "http:") && !is_scheme(to, "https:")) {
    format_reason(reason, reason_size, "%s: redirected to a URL that is not http or https", from);
    return RedirectStep::kRefuse;
  }
  // Whatever was sent over https stays there: a redirect to http is never followed, so that
  // neither the request nor its cookies nor the answer travel in the clear.
  if (is_scheme(from, "https:") && is_scheme(to, "http:")) {
    // Each URL stands apart, followed by a blank or a colon: a failure line shows it without
    // its query, and keeps what follows it (report.h).
    format_reason(reason, reason_size,
                  "%s: redirected from https to http, to %s: not followed, nothing sent there",
                  from, to);
    return RedirectStep::kRefuse;
  }
  if (!keeps_method) return RedirectStep::kFollowGet;
  // A 307 or 308 would carry the body, a typed password with it, wherever it points.
  if (post && !same_origin(from, to)) {
    format_reason(reason, reason_size,
                  "%s: redirected with status %ld to another origin, %s: the form is not sent "
                  "there",
                  from, status, to);
    return RedirectStep::kRefuse;
  }
  return RedirectStep::kFollowSame;
}
