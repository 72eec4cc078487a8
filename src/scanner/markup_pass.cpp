#include "scanner/markup_pass.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/page_reader.h"
#include "scanner/tag_names.h"

BlockScan block_scan = fastest_block_scan();

namespace {

// --- Passing over markup before a form -------------------------------------------------------
//
// Before a form the recognizer's result matters only at a form start tag, a meta tag, a field
// (an input, select, textarea or button start tag: it may name a form by its form attribute),
// a comment (passed over whole) and an html end tag; at every other
// tag it only decides where text resumes. Take a '<' in text whose next byte (after "</", the
// byte after the '/') cannot begin one of those names (a field's: "in", "se", "te", "bu"; a
// comment's: '!') and is not '>', and
// whose first '<' or '>' after it is a '>'. Whatever the name, text then
// resumes right after that '>': a known name returns with the rest of the tag read as text,
// which holds no '<'; a name cut short by the '>' ends the tag there; an unknown name is
// dropped through that '>'. Such dull tags and the text between them are passed over here, 64
// bytes of the page block in hand at a time, with bit masks of where '<' and '>' stand: no name
// is matched and no byte is looked at twice. Whatever is not dull is left to the recognizer.

constexpr std::size_t kBlock = 64;
// A block's masks also look at the two bytes after it (what follows a '<' in its last place).
constexpr std::size_t kBlockReach = kBlock + 2;

// Bit i of each mask stands for byte i of a block.
struct BlockMasks {
  std::uint64_t open;     // '<'
  std::uint64_t close;    // '>'
  std::uint64_t special;  // '<' that may begin a form, meta, field or html end tag or a
                          // comment, or "<>" or "</>"
};

// The masks of a block, byte by byte: what the vector versions below compute, and what runs
// where there are none.
inline BlockMasks block_masks_bytes(const unsigned char* p) {
  BlockMasks out = {0, 0, 0};
  for (std::size_t i = 0; i < kBlock; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (p[i] == '>') out.close |= bit;
    if (p[i] != '<') continue;
    out.open |= bit;
    const int next = p[i + 1] | 0x20, after = p[i + 2] | 0x20;
    if (next == 'f' || next == 'm' || (next == 't' && after == 'e') ||
        (next == 'i' && after == 'n') || (next == 's' && after == 'e') ||
        (next == 'b' && after == 'u') || p[i + 1] == '>' || p[i + 1] == '!' ||
        (p[i + 1] == '/' && (after == 'h' || p[i + 2] == '>')))
      out.special |= bit;
  }
  return out;
}

#if defined(__x86_64__)
// The masks of a block, sixteen bytes at a time (SSE2 is part of every x86-64). Each byte is
// compared as it stands and, for the byte after a '<' and the one after that, also with 0x20
// set, which turns 'F' into 'f' and makes nothing else 'f' (the same for the other letters).
inline BlockMasks block_masks_sse2(const unsigned char* p) {
  const __m128i lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>'), slash = _mm_set1_epi8('/'),
                bang = _mm_set1_epi8('!');
  const __m128i low = _mm_set1_epi8(0x20), f = _mm_set1_epi8('f'), m = _mm_set1_epi8('m'),
                t = _mm_set1_epi8('t'), e = _mm_set1_epi8('e'), h = _mm_set1_epi8('h'),
                i = _mm_set1_epi8('i'), n = _mm_set1_epi8('n'), s = _mm_set1_epi8('s'),
                b = _mm_set1_epi8('b'), u = _mm_set1_epi8('u');
  BlockMasks out = {0, 0, 0};
#pragma GCC unroll 4
  for (std::size_t k = 0; k < 4; ++k) {
    const unsigned char* q = p + 16 * k;
    __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
    __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 2));
    __m128i l1 = _mm_or_si128(b1, low), l2 = _mm_or_si128(b2, low);
    __m128i name = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(l1, f), _mm_cmpeq_epi8(l1, m)),
                                _mm_or_si128(_mm_cmpeq_epi8(b1, gt), _mm_cmpeq_epi8(b1, bang)));
    const __m128i second_e = _mm_cmpeq_epi8(l2, e);
    name = _mm_or_si128(
        name, _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(l1, t), _mm_cmpeq_epi8(l1, s)), second_e));
    name = _mm_or_si128(name, _mm_and_si128(_mm_cmpeq_epi8(l1, i), _mm_cmpeq_epi8(l2, n)));
    name = _mm_or_si128(name, _mm_and_si128(_mm_cmpeq_epi8(l1, b), _mm_cmpeq_epi8(l2, u)));
    __m128i end_name = _mm_and_si128(_mm_cmpeq_epi8(b1, slash),
                                     _mm_or_si128(_mm_cmpeq_epi8(l2, h), _mm_cmpeq_epi8(b2, gt)));
    auto bits = [k](__m128i v) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << (16 * k);
    };
    out.open |= bits(_mm_cmpeq_epi8(b0, lt));
    out.close |= bits(_mm_cmpeq_epi8(b0, gt));
    out.special |= bits(_mm_or_si128(name, end_name));
  }
  out.special &= out.open;
  return out;
}

// The same, 32 bytes at a time, for processors with AVX2.
__attribute__((target("avx2"))) inline std::uint64_t bits32(__m256i v) {
  return static_cast<unsigned>(_mm256_movemask_epi8(v));
}
// The names' first letters are told apart by their low four bits (f 6, m D, t 4, i 9, s 3,
// b 2): a table lookup by them gives the letter a byte after '<' must be, folded, to begin a
// name, and the letter the byte after it must then be (for f and m any).
constexpr char kFirstLetters[16] = {0, 0, 'b', 's', 't', 0, 'f', 0, 0, 'i', 0, 0, 0, 'm', 0, 0};
constexpr char kSecondLetters[16] = {0, 0, 'u', 'e', 'e', 0, 0, 0, 0, 'n', 0, 0, 0, 0, 0, 0};
constexpr char kAnySecond[16] = {0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, -1, 0, 0};

__attribute__((target("avx2"))) inline __m256i table_of(const char (&table)[16]) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
}
__attribute__((target("avx2"))) inline BlockMasks block_masks_avx2(const unsigned char* p) {
  const __m256i lt = _mm256_set1_epi8('<'), gt = _mm256_set1_epi8('>'),
                slash = _mm256_set1_epi8('/'), bang = _mm256_set1_epi8('!');
  const __m256i low = _mm256_set1_epi8(0x20), nibble = _mm256_set1_epi8(0x0F),
                h = _mm256_set1_epi8('h');
  const __m256i first = table_of(kFirstLetters), second = table_of(kSecondLetters),
                any_second = table_of(kAnySecond);
  BlockMasks out = {0, 0, 0};
#pragma GCC unroll 2
  for (std::size_t k = 0; k < 2; ++k) {
    const unsigned char* q = p + 32 * k;
    __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 1));
    __m256i b2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 2));
    __m256i l1 = _mm256_or_si256(b1, low), l2 = _mm256_or_si256(b2, low);
    const __m256i index = _mm256_and_si256(l1, nibble);
    const __m256i second_ok =
        _mm256_or_si256(_mm256_cmpeq_epi8(l2, _mm256_shuffle_epi8(second, index)),
                        _mm256_shuffle_epi8(any_second, index));
    __m256i name =
        _mm256_and_si256(_mm256_cmpeq_epi8(l1, _mm256_shuffle_epi8(first, index)), second_ok);
    name = _mm256_or_si256(name,
                           _mm256_or_si256(_mm256_cmpeq_epi8(b1, gt), _mm256_cmpeq_epi8(b1, bang)));
    __m256i end_name =
        _mm256_and_si256(_mm256_cmpeq_epi8(b1, slash),
                         _mm256_or_si256(_mm256_cmpeq_epi8(l2, h), _mm256_cmpeq_epi8(b2, gt)));
    const std::size_t shift = 32 * k;
    out.open |= bits32(_mm256_cmpeq_epi8(b0, lt)) << shift;
    out.close |= bits32(_mm256_cmpeq_epi8(b0, gt)) << shift;
    out.special |= bits32(_mm256_or_si256(name, end_name)) << shift;
  }
  out.special &= out.open;
  return out;
}
#endif

// Takes one block at `base` given its masks. `tag` is the '<' of a dull tag whose '>' is still
// to come (nullptr in text) and is updated for the next block. Returns nullptr when the whole
// block was passed over, else the '<' of the first tag that is not dull.
inline const unsigned char* take_block(const BlockMasks& m, const unsigned char* base,
                                       const unsigned char*& tag) {
  // For each '<' (and for a tag carried in, at bit 0): the bits after it through the next '<'
  // or '>'. Adding a 1 just after the '<' to the mask of all other bytes carries through them
  // up to that marker, which the sum then holds. A '<' among those bits came before the '>'.
  const std::uint64_t others = ~(m.open | m.close);
  const std::uint64_t starts = (m.open << 1) | (tag ? 1 : 0);
  std::uint64_t sum;
  const bool runs_on = __builtin_add_overflow(others, starts, &sum) | ((m.open >> 63) != 0);
  const std::uint64_t early = (sum ^ others) & m.open;
  if ((early | m.special) == 0) {  // the common case: the block is done
    // When a tag runs on into the next block, it is the last '<' here, or the one carried in.
    // (Selections rather than branches: whether a block ends inside a tag is anyone's guess.)
    const unsigned char* last_open = base + 63 - __builtin_clzll(m.open | 1);
    const unsigned char* last = m.open ? last_open : tag;
    tag = runs_on ? last : nullptr;
    return nullptr;
  }
  // The earlier of: the '<' of the tag that meets a '<' before its '>', the first special '<'.
  const unsigned char* stop = nullptr;
  if (early) {
    const std::uint64_t before = m.open & ((std::uint64_t{1} << __builtin_ctzll(early)) - 1);
    stop = before ? base + 63 - __builtin_clzll(before) : tag;
  }
  if (m.special) {
    const unsigned char* special = base + __builtin_ctzll(m.special);
    if (!stop || special < stop) stop = special;
  }
  return stop;
}

// Take the blocks from `base` on while the buffer holds a block and the two bytes after it,
// each with its own way of making the masks (inlined, so one loop per instruction set).
// Return the first '<' that is not dull, or nullptr with `base` after the last block taken.
// The walk works on copies of `base` and `tag`, which stay in registers. As it goes it has the
// page's next block fetched into the cache, so that the page is never waited for.
bool block_in_reach(const unsigned char* base, const unsigned char* end) {
  return end - base >= static_cast<std::ptrdiff_t>(kBlockReach);
}
const unsigned char* take_blocks_bytes(const unsigned char*& base_io, const unsigned char* end,
                                       const unsigned char*& tag_io) {
  const unsigned char *base = base_io, *tag = tag_io, *stop = nullptr;
  for (; !stop && block_in_reach(base, end); base += kBlock)
    stop = take_block(block_masks_bytes(base), base, tag);
  base_io = base;
  tag_io = tag;
  return stop;
}
#if defined(__x86_64__)
const unsigned char* take_blocks_sse2(const unsigned char*& base_io, const unsigned char* end,
                                      const unsigned char*& tag_io) {
  const unsigned char *base = base_io, *tag = tag_io, *stop = nullptr;
  for (; !stop && block_in_reach(base, end); base += kBlock) {
    page_prefetch_next_block(base);
    stop = take_block(block_masks_sse2(base), base, tag);
  }
  base_io = base;
  tag_io = tag;
  return stop;
}
__attribute__((target("avx2"))) const unsigned char* take_blocks_avx2(
    const unsigned char*& base_io, const unsigned char* end, const unsigned char*& tag_io) {
  const unsigned char *base = base_io, *tag = tag_io, *stop = nullptr;
  for (; !stop && block_in_reach(base, end); base += kBlock) {
    page_prefetch_next_block(base);
    stop = take_block(block_masks_avx2(base), base, tag);
  }
  base_io = base;
  tag_io = tag;
  return stop;
}
#endif

// From page_file.pos, in text, passes over text and dull tags in the buffer. Stops at the '<'
// of the first tag that is not dull, or near the end of the buffer at the '<' of a tag whose
// '>' is not in sight yet, or after the last whole block of text.
void pass_over_dull_markup() {
  const unsigned char* base = page_file.text + page_file.pos;
  const unsigned char* const end = page_file.text + page_file.end;
  const unsigned char* tag = nullptr;  // the '<' of a dull tag whose '>' is still to come
  const unsigned char* stop;
  switch (block_scan) {
#if defined(__x86_64__)
    case BlockScan::kAvx2: stop = take_blocks_avx2(base, end, tag); break;
    case BlockScan::kSse2: stop = take_blocks_sse2(base, end, tag); break;
#endif
    default: stop = take_blocks_bytes(base, end, tag); break;
  }
  if (!stop) stop = tag ? tag : base;
  page_file.pos = static_cast<std::size_t>(stop - page_file.text);
}

}  // namespace

BlockScan fastest_block_scan() {
#if defined(__x86_64__)
  __builtin_cpu_init();  // block_scan is set before main(), maybe before the library's own init
  return __builtin_cpu_supports("avx2") ? BlockScan::kAvx2 : BlockScan::kSse2;
#else
  return BlockScan::kBytes;
#endif
}

std::uint8_t next_tag_before_form() {
  for (;;) {
    pass_over_dull_markup();
    // One tag as next_tag(false) takes it, from the '<' where the pass stopped (or the next
    // one); then on in text after a known name, after a '>' that ended a name, or after the
    // '>' of an unknown tag.
    if (page_skip_past('<') < 0) return kTagEndOfPage;
    bool in_tag;
    int code = match_tag(in_tag);
    if (code == kTagForm || code == kTagMeta || code == kTagTextarea || code == kTagComment ||
        code == kTagInput || code == kTagSelect || code == kTagButton || code == kTagHtmlEnd ||
        code == kTagEndOfPage)
      return static_cast<std::uint8_t>(code);
    if (code == kUnrecognised && in_tag && page_skip_past('>') < 0) return kTagEndOfPage;
  }
}
