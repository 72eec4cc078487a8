#include "scanner/tag_reader.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/console.h"
#include "platform/exit.h"
#include "scanner/form_files.h"

std::uint8_t blank_pending = 0;
std::int8_t line_state = 0;
std::uint8_t label_pending = 0;
unsigned char tag_name_end = 0;
BlockScan block_scan = fastest_block_scan();

namespace {

// The tag table: names in lower case padded with blanks; the index is the tag code. A blank
// after the last letter marks the name complete, so a one-letter name needs a blank after it.
constexpr int kTagNameLength = 8;
constexpr int kFirstEndTag = kTagAnchorEnd;
constexpr int kTagTableSize = kTagHtmlEnd + 1;
constexpr char kTagNames[kTagTableSize][kTagNameLength + 1] = {
    "!--     ", "br      ", "form    ", "input   ", "option  ", "select  ", "meta    ",
    "a       ", "p       ", "table   ", "tr      ",                                   // start tags
    "a       ", "form    ", "select  ", "html    ",                                   // end tags
};

constexpr int kUnrecognised = -1;

// Bytes that a text run takes as they are, leaving the writer's state alone once one visible
// byte has been written: everything but markup starts, blanks, tabs, newlines and 0.
struct PlainTextTable {
  bool plain[256];
  constexpr PlainTextTable() : plain() {
    for (int c = 0; c < 256; ++c) plain[c] = true;
    plain[static_cast<unsigned char>('<')] = plain[static_cast<unsigned char>('&')] = false;
    plain[static_cast<unsigned char>(' ')] = plain[static_cast<unsigned char>('\t')] = false;
    plain[static_cast<unsigned char>('\n')] = plain[0] = false;
  }
};
constexpr PlainTextTable kPlainText;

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
int page_skip_past(unsigned char ch) {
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

// After a visible byte has been written: writes what follows it in the page block in hand in
// one go as long as the writer would pass it on unchanged: visible bytes, and single blanks or
// newlines between two of them unless a label string is waiting for its end.
void write_plain_run() {
  const unsigned char* from = page_file.text + page_file.pos;
  const unsigned char* end = page_file.text + page_file.end;
  const unsigned char* p = from;
  const bool blanks_pass = !label_pending;
  for (;;) {
    while (p < end && kPlainText.plain[*p]) ++p;
    if (!blanks_pass || end - p < 2 || (*p != ' ' && *p != '\n') || !kPlainText.plain[p[1]]) break;
    p += 2;
  }
  if (p == from) return;
  data_write(from, static_cast<std::size_t>(p - from));
  page_file.pos += static_cast<std::size_t>(p - from);
}

// Name matching. The name after '<' (or "</") is compared letter by letter with the table:
// the candidate is the first entry of the half that agrees with every character read so far;
// when the candidate's next position holds a blank, the name is complete and its code is
// returned without reading further. When no entry agrees, the tag is unrecognised: a '>' as
// the disagreeing character ends it (except that "<p>" is the p tag), anything else leaves it
// open through its '>'. So longer names match as prefixes, and a one-letter name needs a blank
// after it.
//
// These rules are compiled once, from the table, into an automaton over byte classes, so that
// a name costs a table step per byte read instead of searches through the table. A state is
// the start of a name (after '<' or after "</") or a candidate with the count of characters
// read; a step either gives the next state or one of the results.
constexpr int kNameStart = 0;       // after '<': a '/' leads to the end tags
constexpr int kNameEndStart = 1;    // after "</"
constexpr int kFirstNode = 2;       // candidate `cand` with `pos` characters read (1 to 7)
constexpr int node_state(int cand, int pos) { return kFirstNode + cand * (kTagNameLength - 1) + pos - 1; }
constexpr int kNameStates = node_state(kTagTableSize - 1, kTagNameLength - 1) + 1;
constexpr int kResultTag = 128;     // 128 + code: the name of tag `code` is complete
constexpr int kResultOver = 250;    // unrecognised, and the '>' just read ended the tag
constexpr int kResultOpen = 251;    // unrecognised: the tag stays open through its '>'
static_assert(kNameStates <= kResultTag, "states and results share one byte");
constexpr int kMaxClasses = 32;     // the names' letters, '/', '>', blank and the rest

struct NameAutomaton {
  std::uint8_t byte_class[256];   // bytes that act alike in names share a class
  unsigned char sample[kMaxClasses];  // one folded byte of each class
  int classes;
  std::uint8_t step[kNameStates][kMaxClasses];  // state and class -> state or result

  constexpr NameAutomaton() : byte_class(), sample(), classes(0), step() {
    // Class 0 is every byte that occurs in no name and is neither '/' nor '>'.
    classes = 1;
    for (int b = 0; b < 256; ++b) byte_class[b] = 0;
    sample[0] = 0;
    auto give_class = [&](unsigned char c) {
      if (byte_class[c] != 0) return;
      sample[classes] = c;
      byte_class[c] = static_cast<std::uint8_t>(classes);
      if (c >= 'a' && c <= 'z') byte_class[c - ('a' - 'A')] = static_cast<std::uint8_t>(classes);
      ++classes;
    };
    give_class('/');
    give_class('>');
    for (const auto& name : kTagNames)
      for (int i = 0; i < kTagNameLength; ++i) give_class(static_cast<unsigned char>(name[i]));
    for (int state = 0; state < kNameStates; ++state)
      for (int k = 0; k < classes; ++k) step[state][k] = next(state, sample[k]);
  }

  // The candidate rule: the first entry of lo..hi-1 whose first n letters are `read`.
  static constexpr int first_agreeing(int lo, int hi, const char* read, int n) {
    for (int e = lo; e < hi; ++e) {
      bool agree = true;
      for (int i = 0; i < n; ++i) agree = agree && kTagNames[e][i] == read[i];
      if (agree) return e;
    }
    return hi;
  }

  static constexpr std::uint8_t next(int state, unsigned char c) {
    if (state == kNameStart && c == '/') return kNameEndStart;
    if (state == kNameStart || state == kNameEndStart) {
      int lo = state == kNameStart ? 0 : kFirstEndTag;
      int hi = state == kNameStart ? kFirstEndTag : kTagTableSize;
      const char read[1] = {static_cast<char>(c)};
      int cand = first_agreeing(lo, hi, read, 1);
      return cand == hi ? kResultOpen : static_cast<std::uint8_t>(node_state(cand, 1));
    }
    const int cand = (state - kFirstNode) / (kTagNameLength - 1);
    const int pos = (state - kFirstNode) % (kTagNameLength - 1) + 1;
    const int lo = cand < kFirstEndTag ? 0 : kFirstEndTag;
    const int hi = cand < kFirstEndTag ? kFirstEndTag : kTagTableSize;
    char read[kTagNameLength] = {};
    for (int i = 0; i < pos; ++i) read[i] = kTagNames[cand][i];
    read[pos] = static_cast<char>(c);
    int agreeing = first_agreeing(lo, hi, read, pos + 1);
    if (agreeing == hi) {
      if (c != '>') return kResultOpen;
      return cand == kTagP ? static_cast<std::uint8_t>(kResultTag + kTagP) : kResultOver;
    }
    if (pos + 1 == kTagNameLength || kTagNames[agreeing][pos + 1] == ' ')
      return static_cast<std::uint8_t>(kResultTag + agreeing);
    return static_cast<std::uint8_t>(node_state(agreeing, pos + 1));
  }
};
constexpr NameAutomaton kNames;

// The result of a name in match_tag's terms; `last` is the byte that gave it.
int name_result(int state, int last, bool& in_tag) {
  if (state == kResultOpen) return kUnrecognised;
  if (state == kResultOver) {
    in_tag = false;
    return kUnrecognised;
  }
  tag_name_end = static_cast<unsigned char>(fold_case(last));
  return state - kResultTag;
}

// No name takes more bytes than this to decide: a '/', then its letters and the byte after.
constexpr std::size_t kLongestName = kTagNameLength + 1;

// The '<' of a tag has been read: reads its name (after "</" the end tags'). Returns the code,
// kTagEndOfPage, or kUnrecognised, with `in_tag` cleared when a '>' ended the tag.
int match_tag(bool& in_tag) {
  in_tag = true;
  int state = kNameStart;
  if (page_file.end - page_file.pos >= kLongestName) {
    // The whole name is in the buffer: the steps run on a local pointer.
    const unsigned char* p = page_file.text + page_file.pos;
    do state = kNames.step[state][kNames.byte_class[*p++]];
    while (state < kResultTag);
    page_file.pos = static_cast<std::size_t>(p - page_file.text);
    return name_result(state, p[-1], in_tag);
  }
  for (;;) {  // near the end of the buffer: byte by byte, refilling on the way
    int b = page_getc();
    if (b < 0) return kTagEndOfPage;
    state = kNames.step[state][kNames.byte_class[b]];
    if (state >= kResultTag) return name_result(state, b, in_tag);
  }
}

// --- Passing over markup before a form -------------------------------------------------------
//
// Before a form the recognizer's result matters only at a form start tag, a meta tag and an
// html end tag; at every other tag it only decides where text resumes. Take a '<' in text
// whose next byte (after "</", the byte after the '/') cannot begin one of those three names
// and is not '>', and whose first '<' or '>' after it is a '>'. Whatever the name, text then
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
  std::uint64_t special;  // '<' that may begin a form, meta or html end tag, or "<>" or "</>"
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
    if (next == 'f' || next == 'm' || p[i + 1] == '>' ||
        (p[i + 1] == '/' && (after == 'h' || p[i + 2] == '>')))
      out.special |= bit;
  }
  return out;
}

#if defined(__x86_64__)
// The masks of a block, sixteen bytes at a time (SSE2 is part of every x86-64). Each byte is
// compared as it stands and, for the byte after a '<' and the one after that, also with 0x20
// set, which turns 'F' into 'f' and makes nothing else 'f' (the same for 'm' and 'h').
inline BlockMasks block_masks_sse2(const unsigned char* p) {
  const __m128i lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>'), slash = _mm_set1_epi8('/');
  const __m128i low = _mm_set1_epi8(0x20), f = _mm_set1_epi8('f'), m = _mm_set1_epi8('m'),
                h = _mm_set1_epi8('h');
  BlockMasks out = {0, 0, 0};
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    const unsigned char* q = p + 16 * k;
    __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
    __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 2));
    __m128i l1 = _mm_or_si128(b1, low), l2 = _mm_or_si128(b2, low);
    __m128i name = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(l1, f), _mm_cmpeq_epi8(l1, m)),
                                _mm_cmpeq_epi8(b1, gt));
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
__attribute__((target("avx2"))) inline BlockMasks block_masks_avx2(const unsigned char* p) {
  const __m256i lt = _mm256_set1_epi8('<'), gt = _mm256_set1_epi8('>'),
                slash = _mm256_set1_epi8('/');
  const __m256i low = _mm256_set1_epi8(0x20), f = _mm256_set1_epi8('f'), m = _mm256_set1_epi8('m'),
                h = _mm256_set1_epi8('h');
  BlockMasks out = {0, 0, 0};
#pragma GCC unroll 2
  for (int k = 0; k < 2; ++k) {
    const unsigned char* q = p + 32 * k;
    __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 1));
    __m256i b2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 2));
    __m256i l1 = _mm256_or_si256(b1, low), l2 = _mm256_or_si256(b2, low);
    __m256i name = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(l1, f), _mm256_cmpeq_epi8(l1, m)),
        _mm256_cmpeq_epi8(b1, gt));
    __m256i end_name =
        _mm256_and_si256(_mm256_cmpeq_epi8(b1, slash),
                         _mm256_or_si256(_mm256_cmpeq_epi8(l2, h), _mm256_cmpeq_epi8(b2, gt)));
    const int shift = 32 * k;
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

// Drops an entity after its '&': up to five bytes, through a ';' among them. Returns 0, or -1
// when the page ends.
int skip_entity() {
  for (int i = 0; i < 5; ++i) {
    int b = page_getc();
    if (b < 0) return -1;
    if (b == ';') break;
  }
  return 0;
}

// Reads bytes until the last three read, folded when `fold` is set, are `tail`.
void skip_through(const char (&tail)[4], bool fold) {
  unsigned char last[3] = {0, 0, 0};  // no tail starts with 0, so this never matches early
  do {
    last[0] = last[1];
    last[1] = last[2];
    unsigned char c = read_page_char();
    last[2] = static_cast<unsigned char>(fold ? fold_case(c) : c);
  } while (std::memcmp(last, tail, 3) != 0);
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

std::uint8_t next_tag(bool write_text) {
  bool in_tag = false;
  for (;;) {
    if (in_tag) {  // an unrecognised tag: everything is dropped through its '>'
      if (page_skip_past('>') < 0) return kTagEndOfPage;
      in_tag = false;
      continue;
    }
    int code;
    if (!write_text) {  // before a form only tags matter
      if (page_skip_past('<') < 0) return kTagEndOfPage;
      code = match_tag(in_tag);
    } else {
      int b = page_getc();
      if (b < 0) return kTagEndOfPage;
      if (b == '&') {  // an entity writes nothing; the byte after it is never one
        if (skip_entity() < 0 || (b = page_getc()) < 0) return kTagEndOfPage;
      }
      if (b != '<') {
        put_text_char(static_cast<unsigned char>(b));
        if (kPlainText.plain[b]) write_plain_run();
        continue;
      }
      code = match_tag(in_tag);
    }
    if (code != kUnrecognised) return static_cast<std::uint8_t>(code);
  }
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
    if (code == kTagForm || code == kTagMeta || code == kTagHtmlEnd || code == kTagEndOfPage)
      return static_cast<std::uint8_t>(code);
    if (code == kUnrecognised && in_tag && page_skip_past('>') < 0) return kTagEndOfPage;
  }
}

void put_text_char(unsigned char c) {
  if (c == '\t') c = ' ';
  if (c == ' ' || c == '\n') {
    if (blank_pending) return;
    blank_pending = 1;
    if (!data_has_room(label_pending ? 2 : 1)) return;
    data_put(c);
    if (label_pending) {  // this blank or newline was the label string's last byte
      data_put(0);
      label_pending = 0;
    }
    return;
  }
  if (c != 0 && line_state > 1) {  // the owed line breaks come before this visible byte
    std::size_t need = record_count < kMaxRecords ? 1 + kBreakRecordSize : 1;
    if (data_has_room(need)) {
      data_put(0);
      write_break_record();
      label_pending = 0;
    }
  }
  if (c == 0) label_pending = 0;
  blank_pending = 0;
  line_state = 0;
  if (data_has_room(1)) data_put(c);
}

void page_ended_in_tag() {
  flush_data_file();
  console_error_printf("unexpect EOF \n");
  end_program(255);
}

int skip_to(unsigned char stop) {
  for (;;) {  // through the buffer, then on in the next block
    const unsigned char* p = page_file.text + page_file.pos;
    const unsigned char* const end = page_file.text + page_file.end;
    while (p < end && *p != stop && *p != '>') ++p;
    if (p < end) {
      page_file.pos = static_cast<std::size_t>(p - page_file.text) + 1;
      return *p == '>' ? 1 : 0;
    }
    page_file.pos = page_file.end;
    int c = page_refill();
    if (c < 0) page_ended_in_tag();
    if (c == '>') return 1;
    if (c == stop) return 0;
  }
}

void skip_comment() { skip_through("-->", false); }

void skip_anchor() { skip_through("/a>", true); }

void skip_select() {
  do skip_to('<');
  while (read_page_char() != '/');
  skip_through("sel", true);
  skip_to('>');
}
