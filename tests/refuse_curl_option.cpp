// A stand-in for an older or smaller libcurl, for the end-to-end tests of httpget: preloaded
// (LD_PRELOAD), it refuses the option that REFUSE_CURL_OPTION names ("PROTOCOLS_STR"), as a
// libcurl that does not know it does, and hands every other option to the real libcurl.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdlib>

extern "C" CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  using Setopt = CURLcode (*)(CURL*, CURLoption, ...);
  static Setopt real = reinterpret_cast<Setopt>(dlsym(RTLD_NEXT, "curl_easy_setopt"));
  const char* name = std::getenv("REFUSE_CURL_OPTION");
  const curl_easyoption* refused = name ? curl_easy_option_by_name(name) : nullptr;
  if (refused && refused->id == option) return CURLE_UNKNOWN_OPTION;
  // Every value (a long, a pointer, a curl_off_t) is one argument of a register's size on the
  // 64-bit systems the tests run on, so it is passed on as one.
  va_list args;
  va_start(args, option);
  void* value = va_arg(args, void*);
  va_end(args);
  return real(curl, option, value);
}
