// Fuzz target: the scanner, then the dialogue over every form it wrote, as the driver walks
// them, answered by bytes of the fuzz input, until the run ends as the program would: by a
// message, the quit key, a saved request, a viewed answer (every send is answered with the
// page itself, whose forms the run may go on with), or the end of the typed input. Standard
// output must show nothing of the page but characters.
//
// The input: one flags byte, two bytes of the page's length (little-endian), the page, and
// then what the user types. Flags: 0x01 the -e option; 0x02 and 0x04 the kanji code before
// the scan (0 SJIS ... 3 undetermined); 0x08 httpget fails; 0x10 nkf fails; 0x20 nkf leaves no
// output; 0x40 the viewer cannot be started; 0x80 the page has a URL rather than a file name.
#include <cstddef>
#include <cstdint>

#include "common/charset.h"
#include "driver/driver.h"
#include "fuzz_run.h"
#include "request/form_target.h"
#include "scanner/page_scan.h"
#include "scanner/scan_options.h"

namespace {
constexpr std::uint8_t kEveryForm = 0x01;
constexpr std::uint8_t kPageIsAddress = 0x80;
constexpr char kPageAddress[] = "http://fuzz.example/form.htm";
constexpr std::size_t kHeaderSize = 3;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_setup();
  if (size < kHeaderSize) return 0;
  const std::uint8_t flags = data[0];
  std::size_t page_len = static_cast<std::size_t>(data[1] | data[2] << 8);
  if (page_len > size - kHeaderSize) page_len = size - kHeaderSize;
  const std::uint8_t* page = data + kHeaderSize;
  fuzz_reset(page + page_len, size - kHeaderSize - page_len, flags);
  fuzz_answer_page(page, page_len);  // a form answered with itself, as with its errors shown
  scan_options.every_form = flags & kEveryForm;
  charset_code = static_cast<std::int16_t>((flags >> 1) & 3);
  if (fuzz_page_is_utf8(page, page_len)) {  // as the driver takes it: not converted
    scan_options.utf8_page = 1;
    charset_code = kCharsetUtf8;
  }
  form_target.page_argument = flags & kPageIsAddress ? kPageAddress : "";
  if (setjmp(fuzz_exit) == 0) {
    set_page_url(form_target.page_argument);
    if (scan_page_into(page, page_len, "") > 0) navigate_forms();
  }
  fuzz_check_output_end();
  return 0;
}
