/*
 * Parses a snapshot in one pass from front to back, with Reader keeping the position.
 * "1;2:ab1;1;1:x" gives one table with text "ab" and one row, whose single cell is "x".
 */
#include "document/table_snapshot.h"

#include <string>

#include "document/error.h"

namespace quorvane {
namespace {

class Reader {
 public:
  explicit Reader(std::u16string_view text) : text_(text) {}

  // Counts and lengths cannot exceed the text that holds them.
  std::size_t Count() { return Number(u';'); }

  std::u16string Text() {
    const std::size_t length = Number(u':');
    // Compared with what is left, as at_ + length could run past the end; at_ never exceeds the
    // size, so the subtraction cannot wrap.
    if (length > text_.size() - at_) Fail();
    std::u16string text(text_.substr(at_, length));
    at_ += length;
    return text;
  }

  void ExpectEnd() const {
    if (at_ != text_.size()) Fail();
  }

 private:
  std::size_t Number(char16_t end) {
    std::size_t value = 0;
    const std::size_t start = at_;
    for (; at_ < text_.size() && text_[at_] >= u'0' && text_[at_] <= u'9'; ++at_) {
      value = value * 10 + static_cast<std::size_t>(text_[at_] - u'0');
      // Tested after each digit, so value cannot overflow and a false count cannot ask for more
      // items than the snapshot has units.
      if (value > text_.size()) Fail();
    }
    // Fails on no digits, on a text that ends early and on the wrong closing mark.
    if (at_ == start || at_ == text_.size() || text_[at_] != end) Fail();
    ++at_;
    return value;
  }

  [[noreturn]] void Fail() const { throw Error(ErrorCode::Internal, "table snapshot at " + std::to_string(at_)); }

  std::u16string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<TableData> ReadTableSnapshot(std::u16string_view snapshot) {
  Reader reader(snapshot);
  std::vector<TableData> tables(reader.Count());
  for (TableData& table : tables) {
    table.text = reader.Text();
    table.rows.resize(reader.Count());
    for (auto& row : table.rows) {
      row.resize(reader.Count());
      for (auto& cell : row) cell = reader.Text();
    }
  }
  reader.ExpectEnd();
  return tables;
}

}  // namespace quorvane
