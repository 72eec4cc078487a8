#include "request/convert_value.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/charset.h"
#include "common/texts.h"
#include "platform/fatal.h"
#include "platform/file_writes.h"
#include "platform/fresh_file.h"
#include "platform/process.h"
#include "platform/signal_cleanup.h"
#include "platform/sjis_encode.h"

namespace {

void remove_temporaries() {
  ::unlink(kConversionInput);
  ::unlink(kConversionOutput);
  signal_cleanup_clear();
}

// Writes the text as a text file: a newline goes to the file as CR LF.
bool write_as_text(int fd, const std::string& text) {
  for (std::size_t start = 0;;) {
    const std::size_t newline = text.find('\n', start);
    if (newline == std::string::npos)
      return write_all(fd, text.data() + start, text.size() - start);
    if (!write_all(fd, text.data() + start, newline - start) || !write_all(fd, "\r\n", 2))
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
void write_input_file(const std::string& text) {
  int fd = fresh_file_open(kConversionInput);
  if (fd < 0) conversion_failed(kTextCannotOpenFile, kConversionInput);
  bool written = write_as_text(fd, text);
  if (!close_written(fd, written)) conversion_failed(kTextCannotWrite, kConversionInput);
}

void create_output_file() {
  if (fresh_file_make(kConversionOutput) != 0)
    conversion_failed(kTextCannotOpenFile, kConversionOutput);
}

bool has_high_byte(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return true;
  return false;
}

}  // namespace

std::string convert_value(const std::string& text) {
  if (charset_code == kCharsetSjis) return text;
  signal_cleanup_set(kConversionInput,
                     kConversionOutput);  // a signal meanwhile takes the files with it
  write_input_file(text);
  create_output_file();
  // For UTF-8 the input is declared Shift-JIS, so that nkf never guesses it.
  const char* utf8_argv[] = {"nkf.exe",         "-S",   "-w", "-O", kConversionInput,
                             kConversionOutput, nullptr};
  const char* jis_euc_argv[] = {"nkf.exe",
                                charset_code == kCharsetEuc ? "-e" : "-j",
                                "-O",
                                kConversionInput,
                                kConversionOutput,
                                nullptr};
  if (run_program("nkf", charset_code == kCharsetUtf8 ? utf8_argv : jis_euc_argv) != 0) {
    remove_temporaries();
    fatal_error("%s", kTextNkfFailed);
  }
  std::string converted;
  const bool loaded = load_file(kConversionOutput, &converted);
  remove_temporaries();
  if (!loaded) fatal_file_error(kTextCannotOpenFile, kConversionOutput);
  // Nothing out of something is no conversion: the answer would go out empty without a word.
  if (converted.empty() && !text.empty()) fatal_error("%s", kTextNkfFailed);
  return converted;
}

std::string convert_page_value(const std::string& text, bool utf8) {
  if (utf8) {
    if (charset_code == kCharsetUtf8 || charset_code == kCharsetUnknown || !has_high_byte(text))
      return text;
    std::string sjis = sjis_with_references(text);
    return charset_code == kCharsetSjis ? sjis : convert_value(sjis);
  }
  if (charset_code != kCharsetSjis && has_high_byte(text)) return convert_value(text);
  return text;
}

void to_crlf_line_ends(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  text.swap(out);
}

// Memory that runs out ends the program with its own message.
bool load_file(const char* name, std::string* text) {
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  text->clear();
  bool read_whole = true;
  for (;;) {
    char chunk[65536];
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read_whole = false;
    if (n <= 0) break;
    text->append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!text->empty() && text->back() == '\x1A') text->pop_back();
  // A 0 byte would end the text wherever it is passed on as a C string: it is no character.
  text->erase(std::remove(text->begin(), text->end(), '\0'), text->end());
  return read_whole;
}
