#include "request/convert_value.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/charset.h"
#include "common/limits.h"
#include "common/texts.h"
#include "platform/fatal.h"
#include "platform/file_writes.h"
#include "platform/fresh_file.h"
#include "platform/process.h"
#include "platform/signal_cleanup.h"
#include "request/file_error.h"

namespace {


// Why a file could not be read into memory; each has its own message.
enum class LoadError { kNone, kCannotOpen, kTooLarge, kNoMemory };

char* copy_text(const char* text) {
  std::size_t len = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(len));
  if (!copy) fatal_error("%s", kTextNoMemory);
  std::memcpy(copy, text, len);
  return copy;
}

// Reads the whole of `name` into a new heap text. Plain descriptors and no stdio, so that
// nothing but the text itself is allocated.
LoadError load_file(const char* name, char** text) {
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LoadError::kCannotOpen;
  off_t length = ::lseek(fd, 0, SEEK_END);
  if (length < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return LoadError::kCannotOpen;
  }
  if (length > kMaxConvertedText) {
    ::close(fd);
    return LoadError::kTooLarge;
  }
  char* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(length) + 1));
  if (!buffer) {
    ::close(fd);
    return LoadError::kNoMemory;
  }
  std::size_t got = 0;
  while (got < static_cast<std::size_t>(length)) {
    ssize_t n = ::read(fd, buffer + got, static_cast<std::size_t>(length) - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {  // a text cut short by a read error would be sent as if it were whole
      std::free(buffer);
      ::close(fd);
      return LoadError::kCannotOpen;
    }
    if (n == 0) break;  // the file shrank meanwhile: keep what is there
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  buffer[got] = '\0';
  if (got > 0 && buffer[got - 1] == '\x1A') buffer[got - 1] = '\0';
  *text = buffer;
  return LoadError::kNone;
}

[[noreturn]] void report_load_error(LoadError error, const char* name) {
  if (error == LoadError::kTooLarge) fatal_error("%s", kTextTooLarge);
  if (error == LoadError::kNoMemory) fatal_error("%s", kTextNoMemory);
  fatal_file_error(kTextCannotOpenFile, name);
}

void remove_temporaries() {
  ::unlink(kConversionInput);
  ::unlink(kConversionOutput);
  signal_cleanup_clear();
}

// Writes the text as a text file: a newline goes to the file as CR LF.
bool write_as_text(int fd, const char* text) {
  for (const char* start = text;;) {
    const char* newline = std::strchr(start, '\n');
    if (!newline) return write_all(fd, start, std::strlen(start));
    if (!write_all(fd, start, static_cast<std::size_t>(newline - start)) ||
        !write_all(fd, "\r\n", 2))
      return false;
    start = newline + 1;
  }
}

// Every way out of a failed conversion removes the two files first: they may hold a password.
[[noreturn]] void conversion_failed(const char* text, const char* name) {
  remove_temporaries();
  fatal_file_error(text, name);
}

// A typed password sits in the two files while nkf runs, so each is made afresh, owner-only
// (never through a link or another user's file of the name); nkf writes its output into the
// file made here, which keeps its mode.
void write_input_file(const char* text) {
  int fd = fresh_file_open(kConversionInput);
  if (fd < 0) conversion_failed(kTextCannotOpenFile, kConversionInput);
  bool written = write_as_text(fd, text);
  if (!close_written(fd, written)) conversion_failed(kTextCannotWrite, kConversionInput);
}

void create_output_file() {
  if (fresh_file_make(kConversionOutput) != 0) conversion_failed(kTextCannotOpenFile, kConversionOutput);
}

bool has_high_byte(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p >= 0x80) return true;
  return false;
}

}  // namespace

char* convert_value(const char* text) {
  if (charset_code == kCharsetSjis) return copy_text(text);
  signal_cleanup_set(kConversionInput, kConversionOutput);  // a signal meanwhile takes the files with it
  write_input_file(text);
  create_output_file();
  // For UTF-8 the input is declared Shift-JIS, so that nkf never guesses it.
  const char* utf8_argv[] = {"nkf.exe", "-S", "-w", "-O", kConversionInput, kConversionOutput, nullptr};
  const char* jis_euc_argv[] = {"nkf.exe", charset_code == kCharsetEuc ? "-e" : "-j", "-O",
                                kConversionInput, kConversionOutput, nullptr};
  if (run_program("nkf", charset_code == kCharsetUtf8 ? utf8_argv : jis_euc_argv) != 0) {
    remove_temporaries();
    fatal_error("%s", kTextNkfFailed);
  }
  char* converted = nullptr;
  LoadError error = load_file(kConversionOutput, &converted);
  remove_temporaries();
  if (error != LoadError::kNone) report_load_error(error, kConversionOutput);
  // Nothing out of something is no conversion: the answer would go out empty without a word.
  if (converted[0] == '\0' && text[0] != '\0') fatal_error("%s", kTextNkfFailed);
  return converted;
}

char* convert_page_value(const char* text) {
  if (charset_code != kCharsetSjis && has_high_byte(text)) return convert_value(text);
  return copy_text(text);
}

char* read_whole_file(const char* name) {
  char* text = nullptr;
  LoadError error = load_file(name, &text);
  if (error != LoadError::kNone) report_load_error(error, name);
  return text;
}
