// A terminal screen for the unit tests of the line editor: applies what the editor writes
// (characters, CR, LF, and the few escape sequences it uses) to rows of cells, as a terminal
// would, with widths of its own (two columns for CJK, kana and full-width forms). Notes any
// write into the last column, where a real terminal would wrap. Touches nothing.
#pragma once

#include <string>
#include <vector>

namespace test_support {

class ScreenModel {
 public:
  ScreenModel(int columns, int rows, bool utf8 = true)
      : columns_(columns),
        rows_(rows),
        utf8_(utf8),
        cells_(rows, std::vector<std::string>(columns)) {}

  void feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
  }
  // Row `y` as it reads, without the blanks at its end.
  std::string row(int y) const {
    std::string out;
    for (const std::string& cell : cells_[y])
      out += cell.empty() ? " " : cell == "\x01" ? "" : cell;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  int x() const { return x_; }
  int y() const { return y_; }
  bool wrapped() const { return wrapped_; }
  // The rows from `from` to the cursor's row.
  std::vector<std::string> rows_to_cursor(int from) const {
    std::vector<std::string> out;
    for (int y = from; y <= y_; ++y) out.push_back(row(y));
    return out;
  }

 private:
  static bool wide(unsigned cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF && cp != 0x303F) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6);
  }
  int number(const std::string& digits, int none) {
    return digits.empty() ? none : std::stoi(digits);
  }

  std::size_t step(const std::string& b, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    if (c == 0x1B) return escape(b, i + 1);
    if (c == '\r') {
      x_ = 0;
      return i + 1;
    }
    if (c == '\n') {
      line_feed();
      return i + 1;
    }
    if (c == '\a') return i + 1;
    if (c == '\b') {
      if (x_ > 0) --x_;
      return i + 1;
    }
    std::size_t len = 1;
    int width = 1;
    if (utf8_) {
      len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      unsigned cp = len == 1 ? c : c & (0x3F >> (len - 1));
      for (std::size_t k = 1; k < len && i + k < b.size(); ++k) cp = cp << 6 | (b[i + k] & 0x3F);
      width = wide(cp) ? 2 : (cp >= 0x300 && cp < 0x370) ? 0 : 1;
    } else if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      len = 2;
      width = 2;
    }
    put(b.substr(i, len), width);
    return i + len;
  }
  void put(const std::string& ch, int width) {
    if (width == 0) {  // combines with the cell before
      if (x_ > 0) cells_[y_][x_ - 1] += ch;
      return;
    }
    if (x_ + width > columns_ - 1) wrapped_ = true;  // the last column: a real terminal wraps
    if (x_ + width > columns_) {
      x_ = 0;
      line_feed();
    }
    cells_[y_][x_] = ch;
    if (width == 2) cells_[y_][x_ + 1] = "\x01";  // the second half of a wide character
    x_ += width;
    if (x_ >= columns_) x_ = columns_ - 1;
  }
  void line_feed() {
    if (y_ + 1 < rows_) {
      ++y_;
      return;
    }
    cells_.erase(cells_.begin());
    cells_.push_back(std::vector<std::string>(columns_));
  }
  std::size_t escape(const std::string& b, std::size_t i) {
    if (i >= b.size() || b[i] != '[') return i;
    std::size_t j = i + 1;
    std::string params;
    while (j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';' || b[j] == '?'))
      params += b[j++];
    if (j >= b.size()) return j;
    char final = b[j];
    int n = params.empty() || params[0] == '?' ? 1 : number(params, 1);
    switch (final) {
      case 'A': y_ = y_ - n < 0 ? 0 : y_ - n; break;
      case 'B': y_ = y_ + n >= rows_ ? rows_ - 1 : y_ + n; break;
      case 'C': x_ = x_ + n >= columns_ ? columns_ - 1 : x_ + n; break;
      case 'D': x_ = x_ - n < 0 ? 0 : x_ - n; break;
      case 'H':
        x_ = 0;
        y_ = 0;
        break;
      case 'K':
        for (int x = x_; x < columns_; ++x) cells_[y_][x].clear();
        break;
      case 'J':
        if (params == "2") {
          for (auto& r : cells_)
            for (auto& cell : r) cell.clear();
          break;
        }
        for (int x = x_; x < columns_; ++x) cells_[y_][x].clear();
        for (int y = y_ + 1; y < rows_; ++y)
          for (auto& cell : cells_[y]) cell.clear();
        break;
      default: break;  // modes (bracketed paste) change nothing on the screen
    }
    return j + 1;
  }

  int columns_, rows_;
  bool utf8_;
  std::vector<std::vector<std::string>> cells_;
  int x_ = 0, y_ = 0;
  bool wrapped_ = false;
};

}  // namespace test_support
