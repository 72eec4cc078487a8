#include "viewer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base_page.h"
#include "platform/screen_text.h"
#include "w3m_names.h"

namespace {

constexpr std::size_t kChunkSize = 65536;  // bytes of the body read at a time

// Writes `len` bytes to standard output; through `screen` (made harmless for a terminal)
// unless it is nullptr.
bool write_out(const char* bytes, std::size_t len, ScreenText* screen) {
  if (screen == nullptr) return std::fwrite(bytes, 1, len, stdout) == len;
  static char shown[kChunkSize + kScreenHeld];
  while (len > 0) {
    std::size_t part = len < kChunkSize ? len : kChunkSize;
    std::size_t n = screen_text_filter(screen, bytes, part, shown);
    if (std::fwrite(shown, 1, n, stdout) != n) return false;
    bytes += part;
    len -= part;
  }
  return true;
}

// w3m writes to the console itself, so it writes in the console's code, as vorna does: UTF-8
// on a terminal whose locale is UTF-8, Shift-JIS everywhere else.
const char* console_charset() {
  return screen_code_of_console() == kScreenUtf8 && isatty(STDOUT_FILENO) ? "UTF-8" : "Shift_JIS";
}

}  // namespace

void view_with_w3m(const char* body_path, const ResponseInfo* info, const char* base_url) {
  const char* type = w3m_type(info->media_type);
  // A relative name gets "./" before it, so that w3m takes it for a file, never for an option
  // or a URL with a scheme of its own. An HTML answer whose URL is known is read from its copy
  // behind a base element; where that copy cannot be made, from the file, as without a URL.
  std::string path = base_url != nullptr && std::strcmp(type, "text/html") == 0
                         ? body_with_base(body_path, base_url)
                         : "";
  if (path.empty()) path = std::string(body_path[0] == '/' ? "" : "./") + body_path;
  const char* argv[14];
  int argc = 0;
  argv[argc++] = "w3m";
  // Nothing of the run goes into a history file, nor is w3m's own read or missed ("Can't
  // open history"); q leaves at once, since the viewer is the last thing of the run.
  argv[argc++] = "-o";
  argv[argc++] = "use_history=0";
  argv[argc++] = "-o";
  argv[argc++] = "confirm_qq=0";
  argv[argc++] = "-T";
  argv[argc++] = type;
  const char* charset = w3m_charset(info->charset);
  if (charset != nullptr) {
    argv[argc++] = "-I";
    argv[argc++] = charset;
  }
  argv[argc++] = "-O";
  argv[argc++] = console_charset();
  if (!isatty(STDOUT_FILENO)) argv[argc++] = "-dump";
  argv[argc++] = path.c_str();
  argv[argc] = nullptr;
  std::fflush(stdout);
  execvp("w3m", const_cast<char* const*>(argv));
}

std::string shown(const char* text) { return screen_text_line(text, std::strlen(text)); }

int show_as_text(const char* body_path, const ResponseInfo* info) {
  std::FILE* in = std::fopen(body_path, "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "esewww: cannot open %s: %s\n", shown(body_path).c_str(),
                 std::strerror(errno));
    return 1;
  }
  ScreenText screen;
  screen_text_start(&screen, screen_code_of_console());
  ScreenText* tame = isatty(STDOUT_FILENO) ? &screen : nullptr;
  bool ok = true;
  if (info->status_line[0] != '\0') {
    char status[kStatusLineSize + 2];
    int len = std::snprintf(status, sizeof status, "%s\n\n", info->status_line);
    ok = write_out(status, static_cast<std::size_t>(len), tame);
  }
  char buffer[kChunkSize];
  std::size_t got;
  while (ok && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    ok = write_out(buffer, got, tame);
  ok = ok && std::ferror(in) == 0;
  std::fclose(in);
  if (std::fflush(stdout) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "esewww: cannot show %s\n", shown(body_path).c_str());
  return ok ? 0 : 1;
}
