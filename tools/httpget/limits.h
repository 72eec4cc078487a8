// The limits of every transfer: the bytes of one response body and the seconds of the whole
// transfer, from their defaults, the environment (HTTPGET_MAX_BYTES, HTTPGET_TIMEOUT) and the
// options before the fixed arguments (--max-bytes N, --timeout SECONDS). Owns nothing.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::int64_t kDefaultMaxBytes = std::int64_t{256} << 20;
inline constexpr long kDefaultTimeout = 300;                         // seconds
inline constexpr std::int64_t kMaxMaxBytes = std::int64_t{1} << 50;  // largest cap taken
inline constexpr long kMaxTimeout = 86400;                           // longest deadline taken

struct TransferLimits {
  std::int64_t max_bytes;  // bytes of one response body; a larger one fails the transfer
  long timeout;            // seconds from the start to the end of the whole transfer
};

// The defaults, changed by the environment. 0, or -1 with a reason for a bad value.
int limits_from_environment(TransferLimits* limits, char* reason, std::size_t reason_size);

// Takes the options at the front of argv[1..argc-1] into `limits`; returns the index of the
// first argument that is no option, or -1 with a reason for a bad or unknown option.
int limits_from_options(int argc, char** argv, TransferLimits* limits, char* reason,
                        std::size_t reason_size);
