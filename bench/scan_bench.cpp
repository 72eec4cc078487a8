// Microbenchmark of the scanner's hot paths on pages held in memory: the whole scan of a big
// page that is mostly markup outside forms, of a page that is nearly all forms, and the page
// reader alone (the floor: every block checked once and handed out); and the whole scan with
// each way of searching markup before a form (scan-by-way/PAGE/0 bytes, 1 SSE2, 2 AVX2, as
// far as the processor has them).
//
//   scan_bench [benchmark options] [PAGE ...]
//
// A PAGE that names UTF-8 (its byte order mark or a meta tag of its first bytes) is scanned as
// the driver scans a UTF-8 page: as it is, its references decoded into UTF-8.
//
// Without PAGE arguments the pages are made by bench/make_page.py in a temporary directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/charset.h"
#include "common/charset_labels.h"
#include "platform/console.h"
#include "platform/page_reader.h"
#include "platform/process.h"
#include "scanner/markup_pass.h"
#include "scanner/page_scan.h"
#include "scanner/scan_options.h"

namespace {

struct BenchPage {
  std::string name;   // shown in the benchmark's name
  std::string bytes;  // the page
  bool utf8;          // scanned as a UTF-8 page, unconverted: it names UTF-8 by its byte order
                      // mark or a meta tag of its first bytes, as the driver finds it
};

bool names_utf8(const std::string& bytes) {
  const auto* start = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t len = bytes.size() < kPrescanBytes ? bytes.size() : kPrescanBytes;
  return charset_of_bom(start, len) == kCharsetUtf8 ||
         charset_of_meta_prescan(start, len) == kCharsetUtf8;
}

// Sets the scan's code for `page` while it is in scope.
struct PageCode {
  explicit PageCode(const BenchPage* page) { scan_options.utf8_page = page->utf8 ? 1 : 0; }
  ~PageCode() { scan_options.utf8_page = 0; }
};

std::vector<BenchPage> pages;
std::string form_dir;  // where the scans write their form files

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs bench/make_page.py for a page of `size` with `forms` forms; "" when that fails.
std::string make_page(const std::string& size, const std::string& forms) {
  const std::string script = std::string(VORNA_BENCH_DIR) + "/make_page.py";
  const std::string path = form_dir + "/page-" + size + ".html";
  const std::string forms_option = "--forms=" + forms;
  const char* argv[] = {"python3",    script.c_str(),       size.c_str(),
                        path.c_str(), forms_option.c_str(), nullptr};
  if (run_program("python3", argv) != 0) return "";
  std::string bytes = read_file(path);
  std::remove(path.c_str());
  return bytes;
}

// One form whose inside is the inside of the page's first form, four times over: the work
// inside a form without the cost of creating 52 form files. Of the size of a real form.
std::string one_form(const std::string& page) {
  std::size_t start = page.find("<form"), end = page.find("</form>");
  if (start == std::string::npos || end == std::string::npos) return "";
  std::size_t inside = page.find('>', start) + 1;
  std::string body = page.substr(inside, end - inside);
  std::string form = page.substr(start, inside - start);
  for (int i = 0; i < 4; ++i) form += body;
  return form + "</form>";
}

// Progress marks go to standard output; while a benchmark runs they go to /dev/null, so
// that the report stays readable.
class QuietStdout {
 public:
  QuietStdout() : saved_(dup(1)) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~QuietStdout() {
    console_flush();
    dup2(saved_, 1);
    close(saved_);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_;
};

// The whole scan: page reader, recogniser, text runs, records, form files.
void scan_whole_page(benchmark::State& state, const BenchPage* page) {
  QuietStdout quiet;
  PageCode code(page);
  block_scan = fastest_block_scan();
  int forms = 0;
  for (auto _ : state) {
    forms = scan_page_into(page->bytes.data(), page->bytes.size(), form_dir.c_str());
    benchmark::DoNotOptimize(forms);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(page->bytes.size()));
  state.counters["forms"] = forms;
}

// The same with markup before a form searched in a given way (state.range(0) a BlockScan).
void scan_whole_page_by(benchmark::State& state, const BenchPage* page) {
  QuietStdout quiet;
  PageCode code(page);
  block_scan = static_cast<BlockScan>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        scan_page_into(page->bytes.data(), page->bytes.size(), form_dir.c_str()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(page->bytes.size()));
  block_scan = fastest_block_scan();
}

// The page reader alone: every block taken (checked for CR and Ctrl-Z) and passed over once.
void read_whole_page(benchmark::State& state, const BenchPage* page) {
  for (auto _ : state) {
    page_open_memory(page->bytes.data(), page->bytes.size());
    std::size_t taken = 0;
    while (page_refill() >= 0) taken += page_file.end;
    page_close();
    benchmark::DoNotOptimize(taken);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(page->bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  char dir[] = "/tmp/vorna_bench_XXXXXX";
  if (!mkdtemp(dir)) return 1;
  form_dir = dir;
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) {
      std::string bytes = read_file(argv[i]);
      const bool utf8 = names_utf8(bytes);
      pages.push_back({argv[i], std::move(bytes), utf8});
    }
  } else {
    pages.push_back({"16M-page", make_page("16M", "26"), false});
    pages.push_back({"no-forms", make_page("16M", "0"), false});
    const std::string forms = make_page("128K", "26");  // 26 forms fill 128 KB
    pages.push_back({"forms-only", forms, false});
    pages.push_back({"one-form", one_form(forms), false});
  }
  for (const BenchPage& page : pages) {
    if (page.bytes.empty()) {
      std::fprintf(stderr, "scan_bench: no page %s\n", page.name.c_str());
      return 1;
    }
    benchmark::RegisterBenchmark(("scan/" + page.name).c_str(), scan_whole_page, &page)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("read/" + page.name).c_str(), read_whole_page, &page)
        ->Unit(benchmark::kMillisecond);
    // Each way of searching markup that this processor has (bytes, SSE2, AVX2).
    auto* ways = benchmark::RegisterBenchmark(("scan-by-way/" + page.name).c_str(),
                                              scan_whole_page_by, &page);
    ways->Unit(benchmark::kMillisecond);
    for (int way = 0; way <= static_cast<int>(fastest_block_scan()); ++way) ways->Arg(way);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The form files of the last scan, then the directory.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    for (const char* kind : {"d", "i"})
      std::remove((form_dir + "/tmp_" + kind + letter + ".$$$").c_str());
  rmdir(dir);
  return 0;
}
