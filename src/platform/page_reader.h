// The converted page, read once from the front as a browser reads its lines: a CR LF and a
// CR alone are each one newline, and a Ctrl-Z byte ends the page. Owns page_file, the one open page
// (a file such as tmp_txt.$$$, mapped into memory part by part, or bytes in memory for tests,
// the benchmark and the fuzzer), and the SIGBUS handler while a page file is open.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <cstdint>

// The page is handed out in blocks of at most this many bytes of the source; the line ends of a
// block are made newlines as it is taken, so a block holds at most this many bytes of text.
inline constexpr std::size_t kPageBufferSize = 64 * 1024;
// A page file is mapped up to this many bytes at a time: one mapping serves most pages, a
// larger one is taken window by window. (A file that cannot be mapped is read a block at a
// time into `buffer` instead.) Blocks of the page that have no CR are handed out where they
// are mapped, never copied.
inline constexpr std::size_t kPageWindowSize = 64 * 1024 * 1024;
// Once this much of a window (a multiple of the block size) has been handed out it is dropped
// from memory, so memory stays the same however large the page is.
inline constexpr std::size_t kPageStepSize = 512 * 1024;

struct PageFile {
  const unsigned char* text;    // the block being handed out: in the page itself, or `buffer`
  std::size_t pos;              // the next byte of `text` to hand out
  std::size_t end;              // bytes of `text` that hold page text
  const unsigned char* source;  // the source's bytes not yet taken into a block
  std::size_t source_left;      // bytes left at `source`
  bool source_done;             // the source is exhausted or a Ctrl-Z was met
  bool after_cr;                // the last block ended in a CR: a LF that begins the next is its
  int fd;                       // the page's file; -1 for a page in memory or none
  bool map_file;                // the file is taken through mappings (else read a block at a time)
  off_t file_pos;               // where in the file the bytes after `source` come from
  unsigned char* window;        // the mapped part of the file, or nullptr
  std::size_t window_len;       // bytes mapped at `window` (whole memory pages)
  std::size_t window_dropped;   // bytes at the window's start dropped from memory (handed out)
  std::size_t window_ready;     // bytes at the window's start mapped in so far
  volatile std::sig_atomic_t cut_short;   // the file shrank under its mapping (see page_reader.cpp)
  unsigned char buffer[kPageBufferSize];  // a block with its line ends made newlines, or as read
};
extern PageFile page_file;

// Opens a page file for reading. Returns 0, or -1 when it cannot be opened.
int page_open(const char* path);
// Reads a page held in memory; the bytes must stay valid while it is read.
void page_open_memory(const void* data, std::size_t len);
void page_close();

// Takes the next block; returns its first byte, or -1 at the end of the page.
int page_refill();

// The next byte of the page (0 to 255), or -1 at its end.
inline int page_getc() {
  return page_file.pos < page_file.end ? page_file.text[page_file.pos++] : page_refill();
}

// Asks the cache for the byte one block after `p`, a byte of the block being handed out. When
// the block is handed out where it is mapped, that is the same place in the next block, so a
// scanner that calls this as it goes finds the next block in the cache when it is taken
// (page_refill maps it in ahead). A hint only: it never faults, wherever it points. (The
// address is made as a number: beyond the page's last block it points past the page.)
inline void page_prefetch_next_block(const unsigned char* p) {
  __builtin_prefetch(
      reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + kPageBufferSize), 0, 2);
}
