#include "dialogue/form_playback.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "common/texts.h"
#include "dialogue/choice_groups.h"
#include "dialogue/choice_prompts.h"
#include "dialogue/form_header.h"
#include "dialogue/input_fields.h"
#include "dialogue/page_text.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "request/convert_value.h"
#include "request/field_table.h"
#include "request/form_target.h"
#include "request/submission_menu.h"
#include "scanner/form_files.h"

ReplayState replay = {};

namespace {

// The index file is read one word per record, in step with the records. A record handler
// may look at the following record's offset before the next text replay takes it, to know
// where its own strings end; the word then waits here.
enum class IndexAhead : std::uint8_t { kNone, kHeld, kEnded };
struct IndexReader {
  IndexAhead state;     // whether the next word was already read
  std::uint16_t word;   // the word read ahead (kHeld)
};
IndexReader index_reader = {IndexAhead::kNone, 0};

void read_index_ahead() {
  if (index_reader.state != IndexAhead::kNone) return;
  unsigned char bytes[2];
  if (std::fread(bytes, 1, 2, replay.replay_index_file) == 2) {
    index_reader.word = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    index_reader.state = IndexAhead::kHeld;
  } else {
    index_reader.state = IndexAhead::kEnded;
  }
}

// The offset of the next record, taken from the index; false after the last record.
bool take_next_record_offset(std::uint16_t* offset) {
  read_index_ahead();
  if (index_reader.state != IndexAhead::kHeld) return false;
  *offset = index_reader.word;
  index_reader.state = IndexAhead::kNone;
  return true;
}

// The next data byte (0 to 255), or -1 at the end of the file; replay_pos counts it.
int read_data_byte() {
  int c = std::getc(replay.replay_data_file);
  if (c != EOF) ++replay.replay_pos;
  return c;
}

std::FILE* open_form_file(char which, int form_number) {
  char name[kFormFilePathSize];
  form_file_name(which, form_number, name);
  std::FILE* file = std::fopen(name, "rb");
  if (!file) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the text is the system's own
    console_error_printf(kTextFormFileCannotOpen, name);
#pragma GCC diagnostic pop
    end_program(255);
  }
  return file;
}

std::uint8_t dispatch_record(std::uint8_t kind, std::uint8_t subtype, std::uint8_t flag) {
  switch (kind) {
    case kKindFormHeader: return play_form_header(kind, subtype, flag);
    case kKindBreak: return end_group_at_break(kind, subtype, flag);
    case kKindInput: return play_input_record(kind, subtype, flag);
    case kKindSelect: return start_select(kind, subtype, flag);
    case kKindOption: return add_option_item(kind, subtype, flag);
    default:
      // A damaged file: its strings are shown as page text by the next replay.
      console_puts(kTextUnknownRecord);
      return 0;
  }
}

void add_page_pair(const char* page_name, const char* page_value) {
  char* name = convert_page_value(page_name);
  char* value = convert_page_value(page_value);
  field_table_add(&field_table, name, value);
  std::free(name);
  std::free(value);
}

// Puts button k's label into its page slot: its value, or its name when it has none.
void load_button_label(int k) {
  const char* value = replay.submit_buttons.values[k];
  copy_text(choices.page_labels[k % kPageSlots], kTextSize, value[0] ? value : replay.submit_buttons.names[k]);
}

// Asks which of the form's named submit buttons to press, as a radio group of their labels
// with the first one chosen: Enter alone presses it, as a browser's Enter does. Returns the
// button's number, or -1 after a navigation key, which is then in choices.nav_key.
int choose_submit_button() {
  const int n = static_cast<int>(replay.submit_buttons.count);
  const int page = static_cast<int>(kPageSlots);
  std::memset(choices.choice_flags, 0, sizeof choices.choice_flags);
  choices.choice_flags[0] = 1;
  choices.group_kind = 'R';
  console_puts(kTextAskSubmitButton);
  int chosen = -1;
  if (n <= page) {
    for (int k = 0; k < n; ++k) load_button_label(k);
    std::uint8_t item = ask_single_choice(n);
    if (item != kNavigation) chosen = item;
  } else {
    // As a radio group of as many items: each page of ten as it fills, then the rest. The
    // page prompts move the one flag, so exactly one button stays chosen.
    load_button_label(0);
    copy_text(choices.current_choice_label, kTextSize, choices.page_labels[0]);
    std::uint8_t key = 0;
    for (int k = 1; k < n && key == 0; ++k) {
      load_button_label(k);
      if ((k + 1) % page == 0) key = ask_single_page(k + 1);
    }
    if (key == 0 && n % page != 0) key = ask_single_page(n);
    if (key != 0) choices.nav_key = key;
    for (int i = 0; key == 0 && i < n && chosen < 0; ++i)
      if (choices.choice_flags[i]) chosen = i;
  }
  choices.group_kind = 0;
  return chosen;
}

// The submit pair ends the request: the button the user chose when the form has several
// named ones, else the last named one (none when its name is too long to send). Returns 0
// or the navigation key pressed at the choice.
std::uint8_t add_submit_pair() {
  if (replay.submit_buttons.count >= 2) {
    int k = choose_submit_button();
    if (k < 0) return choices.nav_key;
    add_page_pair(replay.submit_buttons.names[k], replay.submit_buttons.values[k]);
    return 0;
  }
  if (replay.submit_name[0] != '\0') add_page_pair(replay.submit_name, replay.submit_value);
  return 0;
}

// While a choice group is pending, visible page text goes into the label of its latest item.
char* latest_label() {
  int count = choices.group_state & kGroupCountMask;
  if (choices.group_kind == 0 || count == 0) return nullptr;
  return choices.page_labels[(count - 1) % kPageSlots];
}

}  // namespace

int open_replay_files(int form_number) {
  replay.replay_data_file = open_form_file('d', form_number);
  replay.replay_index_file = open_form_file('i', form_number);
  struct stat info;
  if (fstat(fileno(replay.replay_index_file), &info) != 0 || info.st_size <= 0) {
    close_replay_files();
    return -1;
  }
  replay.replay_pos = 0;
  index_reader = {IndexAhead::kNone, 0};
  return 0;
}

void reset_replay_state() {
  close_replay_files();
  index_reader = {IndexAhead::kNone, 0};
  replay = {};
}

void close_replay_files() {
  if (replay.replay_data_file) std::fclose(replay.replay_data_file);
  if (replay.replay_index_file) std::fclose(replay.replay_index_file);
  replay.replay_data_file = nullptr;
  replay.replay_index_file = nullptr;
}

// Visible characters go to the latest item's label while it has room for them, else to the
// screen; once one did not fit, the rest of this text goes to the screen, in its order. A
// two-byte character goes whole to one place; a lead byte that no trail byte follows is no
// character and is dropped (on a terminal it could be a control byte such as CSI).
int replay_text() {
  std::uint16_t next_record_offset = 0;
  bool has_next = take_next_record_offset(&next_record_offset);
  char* label = latest_label();
  std::size_t label_len = 0;
  if (label)
    while (label[label_len]) ++label_len;
  bool label_full = label == nullptr;
  unsigned char character[2];
  std::size_t held = 0;  // 1 while a lead byte waits in character[0] for its trail byte
  while (!has_next || replay.replay_pos != next_record_offset) {
    int c = read_data_byte();
    if (c < 0) return -1;
    unsigned char byte = static_cast<unsigned char>(c);
    if (held == 1 && !is_sjis_trail(byte)) held = 0;
    // Blanks, line breaks and control bytes of the page are never shown.
    if (held == 0 && (byte <= 0x20 || is_control_byte(byte))) continue;
    character[held++] = byte;
    if (held == 1 && is_sjis_lead(byte)) continue;
    if (!label_full && label_len + held > kTextSize - 1) label_full = true;
    if (label_full) {
      console_write(reinterpret_cast<const char*>(character), held);
    } else {
      for (std::size_t i = 0; i < held; ++i) label[label_len++] = static_cast<char>(character[i]);
      label[label_len] = '\0';
    }
    held = 0;
  }
  return 0;
}

std::size_t read_record_string(char* buffer) {
  std::size_t len = 0;
  for (;;) {
    int c = read_data_byte();
    if (c < 0) {
      console_puts(kTextFileReadError);
      end_program(255);
    }
    if (c == 0) break;
    if (len < kTextSize - 1) buffer[len] = static_cast<char>(c);
    ++len;
  }
  buffer[len < kTextSize - 1 ? len : kTextSize - 1] = '\0';
  return len;
}

// A record's strings never reach past the next record's offset; one that lies behind the
// reader already (a damaged index) ends the record too.
bool at_record_end() {
  read_index_ahead();
  if (index_reader.state == IndexAhead::kHeld && replay.replay_pos >= index_reader.word) return true;
  int c = std::getc(replay.replay_data_file);
  if (c == EOF) return true;
  std::ungetc(c, replay.replay_data_file);
  return false;
}

ReplayMark mark_replay() {
  read_index_ahead();  // whether a word waits is then certain
  return {std::ftell(replay.replay_data_file), std::ftell(replay.replay_index_file),
          replay.replay_pos, static_cast<std::uint8_t>(index_reader.state == IndexAhead::kHeld),
          index_reader.word};
}

void return_to_mark(const ReplayMark& mark) {
  std::fseek(replay.replay_data_file, mark.data_offset, SEEK_SET);
  std::fseek(replay.replay_index_file, mark.index_offset, SEEK_SET);
  replay.replay_pos = mark.replay_pos;
  index_reader.state = mark.index_held ? IndexAhead::kHeld : IndexAhead::kNone;
  index_reader.word = mark.index_word;
}

bool skip_to_next_record(std::uint8_t header[3]) {
  std::uint16_t offset;
  if (!take_next_record_offset(&offset) || offset < replay.replay_pos) return false;
  if (std::fseek(replay.replay_data_file, offset, SEEK_SET) != 0) return false;
  replay.replay_pos = offset;
  for (int i = 0; i < 3; ++i) {
    int byte = read_data_byte();
    if (byte < 0) return false;
    header[i] = static_cast<std::uint8_t>(byte);
  }
  return true;
}

std::uint8_t play_next_record() {
  if (replay_text() < 0) return kFormDataEnd;
  int header[3];
  for (int& byte : header) {
    byte = read_data_byte();
    if (byte < 0) return kFormDataEnd;
  }
  return dispatch_record(static_cast<std::uint8_t>(header[0]), static_cast<std::uint8_t>(header[1]),
                         static_cast<std::uint8_t>(header[2]));
}

std::uint8_t play_form_records(int form_number) {
  replay.form_skipped = 0;
  field_table_create(&field_table);
  choices.group_state = 0;
  choices.select_multiple = 0;
  replay.submit_name[0] = '\0';
  replay.submit_value[0] = '\0';
  replay.submit_buttons.count = 0;
  if (open_replay_files(form_number) != 0) {
    replay.form_skipped = 1;
    return 'f';
  }
  choices.group_kind = 0;
  std::uint8_t result;
  while ((result = play_next_record()) == 0) {
  }
  if (result == kFormDataEnd) {
    // The pending group is asked before the submit pair, which is always the last one.
    result = choices.group_state ? commit_group() : 0;
    if (result == 0) result = add_submit_pair();
    if (result == 0) {
      close_replay_files();
      return kFormComplete;
    }
  }
  close_replay_files();
  console_puts("\n\n\n\n\n");
  return result;
}

std::uint8_t play_form(int form_number) {
  std::uint8_t result = play_form_records(form_number);
  if (result != kFormComplete) return result;
  submission_menu(&field_table, form_target.base_url, replay.form_method);
  return 0;
}
