// The pass over markup before a form: text and tags that cannot matter there are passed over
// 64 bytes of the page block at a time (AVX2, SSE2 or byte by byte), and only form, meta and field
// (input, select, textarea, button) start tags, comments and html end tags are handed back. Owns
// block_scan; reads page_file, writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/page_reader.h"

// How markup before a form is searched: 64 bytes at a time with AVX2 or SSE2 where the
// processor has them, else byte by byte. The fastest is chosen at start-up; the tests run each.
enum class BlockScan : std::uint8_t { kBytes, kSse2, kAvx2 };
extern BlockScan block_scan;
BlockScan fastest_block_scan();

// Before a form: what next_tag(false) gives, called again as long as it gives a tag that has
// no meaning there, so only kTagForm, kTagMeta, kTagInput, kTagSelect, kTagTextarea,
// kTagButton, kTagComment, kTagHtmlEnd or kTagEndOfPage.
// The same bytes are consumed; text and tags that cannot matter are passed over with searches
// of the page buffer.
std::uint8_t next_tag_before_form();

// Searches the bytes of the page block in hand from `p` to `end` for `ch`; nullptr when it is
// not there. Used to drop a tag through its '>' and, near the end of the block, to find the next
// '<': the distances are short, so sixteen bytes are compared at a time inline (SSE2, on every
// x86-64) rather than through a call. Nothing beyond `end` is read.
inline const unsigned char* find_in_buffer(const unsigned char* p, const unsigned char* end,
                                           unsigned char ch) {
#if defined(__x86_64__)
  const __m128i want = _mm_set1_epi8(static_cast<char>(ch));
  for (; end - p >= 16; p += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, want)));
    if (hits) return p + __builtin_ctz(hits);
  }
  for (; p < end; ++p)
    if (*p == ch) return p;
  return nullptr;
#else
  return static_cast<const unsigned char*>(std::memchr(p, ch, static_cast<std::size_t>(end - p)));
#endif
}

// Consumes the page through the next `ch`. Returns 0, or -1 when the page ends first.
inline int page_skip_past(unsigned char ch) {
  for (;;) {
    const unsigned char* from = page_file.text + page_file.pos;
    if (const unsigned char* hit = find_in_buffer(from, page_file.text + page_file.end, ch)) {
      page_file.pos = static_cast<std::size_t>(hit - page_file.text) + 1;
      return 0;
    }
    page_file.pos = page_file.end;
    int c = page_refill();
    if (c < 0) return -1;
    if (c == ch) return 0;
  }
}
