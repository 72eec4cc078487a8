/*
 * Works out the transfer limits from defaults, environment variables and command line options.
 * Both sources pass through set_limit, which checks the range and words the refusal. The
 * environment step resets both limits to their defaults, so it has to run before the options are
 * applied.
 */
#include "limits.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "report.h"

namespace {

// A whole decimal number from 1 to `max`, digits only. -1 when `text` is none.
std::int64_t parse_count(const char* text, std::int64_t max) {
  // strtoll would accept leading blanks and a sign, so " 5" and "+5" are refused here.
  if (text == nullptr || text[0] < '0' || text[0] > '9') return -1;
  // strtoll sets errno on overflow but does not clear it on success.
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  // "12x" stops at the 'x' and is refused, and so are "" above and "0" here.
  if (errno != 0 || *end != '\0' || value < 1 || value > max) return -1;
  return value;
}

// Sets one limit by its option name ("max-bytes" or "timeout"). 0, or -1 with a reason.
int set_limit(const char* name, const char* value, const char* source, TransferLimits* limits,
              char* reason, std::size_t reason_size) {
  // Any name but "max-bytes" is taken as the timeout, so callers pass only the two known names.
  bool bytes = std::strcmp(name, "max-bytes") == 0;
  std::int64_t n = parse_count(value, bytes ? kMaxMaxBytes : kMaxTimeout);
  if (n < 0) {
    format_reason(reason, reason_size, "%s: needs a whole number from 1 to %lld, not \"%s\"",
                  source, static_cast<long long>(bytes ? kMaxMaxBytes : kMaxTimeout),
                  value != nullptr ? value : "");
    return -1;
  }
  if (bytes)
    limits->max_bytes = n;
  else
    limits->timeout = static_cast<long>(n);
  return 0;
}

}  // namespace

int limits_from_environment(TransferLimits* limits, char* reason, std::size_t reason_size) {
  limits->max_bytes = kDefaultMaxBytes;
  limits->timeout = kDefaultTimeout;
  const char* bytes = std::getenv("HTTPGET_MAX_BYTES");
  if (bytes != nullptr &&
      set_limit("max-bytes", bytes, "HTTPGET_MAX_BYTES", limits, reason, reason_size) != 0)
    return -1;
  const char* seconds = std::getenv("HTTPGET_TIMEOUT");
  if (seconds != nullptr &&
      set_limit("timeout", seconds, "HTTPGET_TIMEOUT", limits, reason, reason_size) != 0)
    return -1;
  return 0;
}

int limits_from_options(int argc, char** argv, TransferLimits* limits, char* reason,
                        std::size_t reason_size) {
  int i = 1;
  while (i < argc && std::strncmp(argv[i], "--", 2) == 0) {
    const char* name = argv[i] + 2;
    if (std::strcmp(name, "max-bytes") != 0 && std::strcmp(name, "timeout") != 0) {
      format_reason(reason, reason_size, "%s: unknown option", argv[i]);
      return -1;
    }
    // An option at the end of the line has no value; the nullptr is refused by parse_count.
    if (set_limit(name, i + 1 < argc ? argv[i + 1] : nullptr, argv[i], limits, reason,
                  reason_size) != 0)
      return -1;
    i += 2;
  }
  // For "httpget --timeout 60 URL FILE" this is 3, the index of URL; without options it is 1.
  return i;
}
