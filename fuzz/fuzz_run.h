// What the fuzz targets share: a private working directory, the console and the outside
// programs replaced by test doubles, the program's ending paths turned into a jump back into
// the target, and the system's global state put back before every run. Owns the working
// directory and the doubles' state; touches the files in that directory only.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>

// end_program and a replaced program land here (setjmp returns 1 and 2). A target calls
// setjmp on it right before it runs the system.
extern std::jmp_buf fuzz_exit;

// How the doubles of the outside programs behave in a run (bits of a flags byte).
inline constexpr std::uint8_t kHttpgetFails = 0x08;    // httpget ends with a failure
inline constexpr std::uint8_t kNkfFails = 0x10;        // nkf ends with a failure
inline constexpr std::uint8_t kNkfLosesOutput = 0x20;  // nkf succeeds but leaves no output
inline constexpr std::uint8_t kViewerFails = 0x40;     // esewww cannot be started

// Makes and enters the working directory and installs the doubles; once, before the first run.
void fuzz_setup();

// Before a run: empties the working directory, puts the system's state back as a fresh
// process has it, and gives the run its typed input (`answers`, which must stay valid during
// the run) and the doubles' behaviour (`program_flags`).
void fuzz_reset(const std::uint8_t* answers, std::size_t answers_len, std::uint8_t program_flags);

// What every send of the run is answered with: `page` (which must stay valid during the run),
// stored by httpget's double as an HTML answer with a URL of its own, so that the run can go on
// with the answer's forms. Without it (the default after fuzz_reset) a send stores nothing.
void fuzz_answer_page(const std::uint8_t* page, std::size_t len);

// After a run: the program's standard output must have ended on a whole character.
void fuzz_check_output_end();

// The console's read double that fuzz_reset installs (the run's typed input), for a target
// that checks standard output its own way: set_console_hooks(fuzz_typed_read, its_own).
long fuzz_typed_read(unsigned char* buffer, std::size_t size);

// A page that begins with the UTF-8 byte order mark is scanned as the driver scans a UTF-8
// page: as it came, not converted.
inline bool fuzz_page_is_utf8(const std::uint8_t* page, std::size_t len) {
  return len >= 3 && page[0] == 0xEF && page[1] == 0xBB && page[2] == 0xBF;
}
