// esewww: the response viewer that vorna hands the console to, as
// `esewww file:///BODY -RHEADER [-BURL]`. It shows the stored body with the type and charset
// that the stored header gives, through w3m, with URL (the answer's own) as the base of its
// links; its exit status is w3m's.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base_page.h"
#include "platform/screen_text.h"
#include "response_header.h"
#include "viewer.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr std::size_t kMaxPath = 4095;

struct Arguments {
  const char* body;    // the body file's name
  const char* header;  // the header file's name, or nullptr
  const char* base;    // the URL the answer came from, or nullptr
};

int usage() {
  std::fputs("usage: esewww file:///BODY [-RHEADER] [-BURL]\n", stderr);
  return kExitUsage;
}

// "file:///NAME" names NAME in the current directory; a name without a scheme is a file
// name too. Other URLs are not shown. nullptr when the URL names no file.
const char* body_file_of(const char* url) {
  if (std::strncmp(url, "file:///", 8) == 0) return url[8] != '\0' ? url + 8 : nullptr;
  if (std::strstr(url, "://") != nullptr) return nullptr;
  return url;
}

// The value of an option "-XVALUE" or "-X VALUE" at argv[*i]; nullptr when it has none.
const char* option_value(int argc, char** argv, int* i) {
  const char* arg = argv[*i];
  if (arg[2] != '\0') return arg + 2;
  return *i + 1 < argc ? argv[++*i] : nullptr;
}

// Takes the URL, "-RHEADER" and "-BURL" (each also with its value apart) in any order. 0, or
// -1 for a bad line.
int parse_arguments(int argc, char** argv, Arguments* args) {
  *args = Arguments{};
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "-R", 2) == 0) {
      if ((args->header = option_value(argc, argv, &i)) == nullptr) return -1;
    } else if (std::strncmp(arg, "-B", 2) == 0) {
      if ((args->base = option_value(argc, argv, &i)) == nullptr) return -1;
      if (!is_base_url(args->base)) {
        std::fprintf(stderr, "esewww: %s: not an http or https URL\n", shown(args->base).c_str());
        return -1;
      }
    } else if (arg[0] == '-' || args->body != nullptr) {
      return -1;
    } else {
      args->body = body_file_of(arg);
      if (args->body == nullptr) {
        std::fprintf(stderr, "esewww: %s: only file:/// URLs can be shown\n", shown(arg).c_str());
        return -1;
      }
    }
  }
  if (args->body == nullptr) return -1;
  if (std::strlen(args->body) > kMaxPath || (args->header && std::strlen(args->header) > kMaxPath))
    return -1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (parse_arguments(argc, argv, &args) != 0) return usage();
  // w3m reports a missing file but still ends with status 0, so the body is checked here.
  std::FILE* body = std::fopen(args.body, "rb");
  if (body == nullptr) {
    std::fprintf(stderr, "esewww: cannot open %s: %s\n", shown(args.body).c_str(),
                 std::strerror(errno));
    return kExitFailure;
  }
  std::fclose(body);
  ResponseInfo info = {};
  if (args.header != nullptr && response_header_read(args.header, &info) != 0)
    std::fprintf(stderr, "esewww: cannot read %s; showing the body as HTML\n",
                 shown(args.header).c_str());
  // The status text is the server's, and is shown on the console, here and without w3m.
  screen_text_clean(info.status_line, screen_code_of_console());
  if (info.status != 0 && (info.status < 200 || info.status > 299))
    std::fprintf(stderr, "esewww: the server answered %s\n", info.status_line);
  view_with_w3m(args.body, &info, args.base);
  if (errno == ENOENT)
    std::fputs("esewww: w3m was not found on PATH; showing the response as plain text\n", stderr);
  else
    std::fprintf(stderr, "esewww: cannot start w3m (%s); showing the response as plain text\n",
                 std::strerror(errno));
  return show_as_text(args.body, &info);
}
