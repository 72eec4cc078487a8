/*
 * Reads a form back from its data file and its index through one shared reader, which holds both
 * files and the position. An open function checks the signature and leaves the reader just behind
 * it. From there callers take data bytes one by one, and after a record's 0 byte read its head,
 * which sets the bound for the string reads that follow. Damaged signatures and strings end the
 * program, while a short head or index is reported as an end.
 */
#include "dialogue/record_reader.h"

#include <sys/stat.h>

#include "common/form_format.h"
#include "common/limits.h"
#include "common/texts.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/fatal.h"
#include "scanner/form_files.h"

RecordReader record_reader = {};

namespace {

RecordReader& r = record_reader;

std::FILE* open_form_file(char which, int form_number) {
  const std::string name = form_file_name(which, form_number);
  std::FILE* file = std::fopen(name.c_str(), "rbe");  // no program started meanwhile gets it
  if (!file) fatal_file_error(kTextFormFileCannotOpen, name.c_str(), FileMessage::kAsItIs);
  return file;
}

// A form file that is not as the scanner writes it: the program ends.
[[noreturn]] void damaged() {
  console_puts(kTextFileReadError);
  end_program(ExitCode::kFailure);
}

// Holds at most one entry, so repeated calls lose none. A partial entry at the end of the index
// counts as its end.
void read_index_ahead() {
  if (r.offset_held || r.index_ended) return;
  unsigned char entry[kIndexEntrySize];
  if (std::fread(entry, 1, sizeof entry, r.replay_index_file) == sizeof entry) {
    r.held_offset = get_little_endian(entry, sizeof entry);
    r.offset_held = true;
  } else {
    r.index_ended = true;
  }
}

}  // namespace

void reset_record_reader() {
  // Must come before the clearing, which would lose the only pointers to the open files.
  close_replay_files();
  r = {};
}

namespace {

// With both files open: reads the data file's signature, refusing another layout.
void begin_reading() {
  // The signature bytes are counted too, which keeps replay_pos equal to the file offset.
  r.replay_pos = 0;
  r.record_end = 0;
  r.offset_held = r.index_ended = false;
  unsigned char signature[kFormSignatureSize];
  for (unsigned char& byte : signature) {
    int c = read_data_byte();
    if (c < 0) damaged();
    byte = static_cast<unsigned char>(c);
  }
  if (signature[0] != kFormSignature[0] || signature[1] != kFormSignature[1] ||
      signature[2] != kFormFormatVersion ||
      (signature[3] != kFormCodeSjis && signature[3] != kFormCodeUtf8))
    damaged();
  r.utf8 = signature[3] == kFormCodeUtf8;
}

}  // namespace

int open_replay_files(int form_number) {
  r.replay_data_file = open_form_file('d', form_number);
  r.replay_index_file = open_form_file('i', form_number);
  struct stat info;
  if (fstat(fileno(r.replay_index_file), &info) != 0 || info.st_size <= 0) {
    close_replay_files();
    return -1;
  }
  begin_reading();
  return 0;
}

bool open_foreign_controls() {
  r.replay_data_file = std::fopen(form_file_name('d', kForeignControls).c_str(), "rbe");
  if (!r.replay_data_file) return false;
  r.replay_index_file = open_form_file('i', kForeignControls);
  begin_reading();
  return true;
}

bool foreign_controls_exist() {
  std::FILE* file = std::fopen(form_file_name('d', kForeignControls).c_str(), "rbe");
  if (file) std::fclose(file);
  return file != nullptr;
}

std::string form_id_of(int form_number) {
  // The copy shares the open files, so r is cleared without closing them; the close below then
  // reaches only the files opened here.
  const RecordReader form = r;  // the form being played stays open meanwhile
  r = {};
  r.replay_data_file = open_form_file('d', form_number);
  r.replay_index_file = open_form_file('i', form_number);
  begin_reading();
  std::string id, text;
  RecordHead head;
  // The 0 byte stands before the record's head, so the order of these tests matters. Should the id
  // string occur twice, the last one wins.
  if (read_data_byte() == 0 && read_record_head(&head) && head.kind == kKindFormHeader)
    for (unsigned char tag; (tag = read_record_string(text)) != 0;)
      if (tag == kStringId) id = text;
  close_replay_files();
  r = form;
  return id;
}

void close_replay_files() {
  if (r.replay_data_file) std::fclose(r.replay_data_file);
  if (r.replay_index_file) std::fclose(r.replay_index_file);
  r.replay_data_file = r.replay_index_file = nullptr;
}

bool take_next_record_offset(std::uint64_t* offset) {
  read_index_ahead();
  if (!r.offset_held) return false;
  *offset = r.held_offset;
  r.offset_held = false;
  return true;
}

int read_data_byte() {
  int c = std::getc(r.replay_data_file);
  if (c != EOF) ++r.replay_pos;
  return c;
}

bool read_record_head(RecordHead* head) {
  unsigned char bytes[kRecordHeadSize];
  for (unsigned char& byte : bytes) {
    int c = read_data_byte();
    if (c < 0) return false;
    byte = static_cast<unsigned char>(c);
  }
  head->kind = bytes[0];
  head->subtype = bytes[1];
  head->flags =
      static_cast<std::uint32_t>(get_little_endian(bytes + kRecordFlagsAt, kRecordFieldSize));
  head->length =
      static_cast<std::uint32_t>(get_little_endian(bytes + kRecordLengthAt, kRecordFieldSize));
  // replay_pos is already past the head here: with the head ending at offset 20 and a length of 5,
  // the strings fill 20 to 24 and record_end is 25.
  r.record_end = r.replay_pos + head->length;
  return true;
}

unsigned char read_record_string(std::string& text) {
  text.clear();
  if (r.replay_pos >= r.record_end) return 0;
  int tag = read_data_byte();
  // A tag of 0 is refused because callers take 0 as the end of the record.
  if (tag <= 0) damaged();
  for (;;) {
    if (r.replay_pos >= r.record_end) damaged();  // no room left for the string's 0
    int c = read_data_byte();
    // Tested before the closing 0 is accepted, so a string of kMaxString bytes passes and one byte
    // more is damage.
    if (c < 0 || text.size() > kMaxString) damaged();
    if (c == 0) break;
    text += static_cast<char>(c);
  }
  return static_cast<unsigned char>(tag);
}

void skip_record_rest() {
  while (r.replay_pos < r.record_end)
    if (read_data_byte() < 0) damaged();
}

ReplayMark mark_replay() { return {r, std::ftell(r.replay_index_file)}; }

// replay_pos counts every byte of the data file from its start, so it is the data file's
// offset too.
void return_to_mark(const ReplayMark& mark) {
  if (std::fseek(r.replay_data_file, static_cast<long>(mark.reader.replay_pos), SEEK_SET) != 0 ||
      std::fseek(r.replay_index_file, mark.index_offset, SEEK_SET) != 0)
    damaged();
  // Restores the held index entry as well, which the index file's offset already lies behind.
  r = mark.reader;
}

// An offset that lies behind the reader (a damaged index) is no next record.
bool skip_to_next_record(RecordHead* head) {
  std::uint64_t offset;
  // The entry is used up even when it is refused. An offset equal to replay_pos is accepted.
  if (!take_next_record_offset(&offset) || offset < r.replay_pos) return false;
  if (std::fseek(r.replay_data_file, static_cast<long>(offset), SEEK_SET) != 0) return false;
  r.replay_pos = offset;
  return read_record_head(head);
}
