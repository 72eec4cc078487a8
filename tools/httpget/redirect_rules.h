// Which redirects a request follows, and how, as browsers follow them: 301, 302 and 303 as a
// GET without body; 307 and 308 with the method and body kept, but a body only to the same
// origin; http and https only, and never from https back to http. Pure; owns nothing.
#pragma once

#include <cstddef>

inline constexpr long kMaxRedirects = 20;  // redirects followed in one request

enum class RedirectStep {
  kFinal,       // the answer is the final one: not a redirect that is followed
  kFollowGet,   // ask the new URL with GET, without a body or the entity's header lines
  kFollowSame,  // ask the new URL again with the same method, body and header lines
  kRefuse,      // stop here and send nothing more; `reason` says why
};

// The step after an answer with `status` to a request (`post` or GET) to `from`; `to` is
// where the answer's Location points, made absolute, or nullptr when it has none.
RedirectStep redirect_step(long status, bool post, const char* from, const char* to, char* reason,
                           std::size_t reason_size);
