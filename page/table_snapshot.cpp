/*
 * Parses a table snapshot from front to back and makes a document of it, keeping the tables by key
 * for the next read. Reader holds the place in the text and throws at the first departure from the
 * form, while ReadTable draws one table's text and cells from it. TableSnapshot::Read gathers its
 * tables in a new map, which replaces the held one only once the whole text has been accepted.
 */
#include "page/table_snapshot.h"

#include <string>
#include <vector>

#include "page/error.h"

namespace quorvane {
namespace {

class Reader {
 public:
  explicit Reader(std::u16string_view text) : text_(text) {}

  // Counts and lengths cannot exceed the text that holds them.
  std::size_t Count() { return Number(u';', text_.size()); }
  // Keys count the tables that a page has had, so far fewer than 2^53.
  std::uint64_t Key() { return Number(u';', std::uint64_t{1} << 53); }

  // The length says where the text ends, so the text may hold marks and digits itself: "3:a;1"
  // gives "a;1".
  std::u16string Text() {
    const std::size_t length = Number(u':', text_.size());
    if (length > text_.size() - at_) Fail();
    std::u16string text(text_.substr(at_, length));
    at_ += length;
    return text;
  }

  // Takes `mark` if it comes next.
  bool Take(char16_t mark) {
    if (at_ == text_.size() || text_[at_] != mark) return false;
    ++at_;
    return true;
  }

  void ExpectEnd() const {
    if (at_ != text_.size()) Fail();
  }

  [[noreturn]] void Fail() const { throw Error(ErrorCode::Internal, "table snapshot at " + std::to_string(at_)); }

 private:
  std::uint64_t Number(char16_t end, std::uint64_t limit) {
    std::uint64_t value = 0;
    const std::size_t start = at_;
    for (; at_ < text_.size() && text_[at_] >= u'0' && text_[at_] <= u'9'; ++at_) {
      value = value * 10 + static_cast<std::uint64_t>(text_[at_] - u'0');
      // Checked at each digit, before a longer number could overflow.
      if (value > limit) Fail();
    }
    if (at_ == start || at_ == text_.size() || text_[at_] != end) Fail();
    ++at_;
    return value;
  }

  std::u16string_view text_;
  std::size_t at_ = 0;
};

// For example, "2:ab1;2;1:a1:b" is the text "ab" and one row with the cells "a" and "b".
TableData ReadTable(Reader& reader) {
  TableData table;
  table.text = reader.Text();
  table.rows.resize(reader.Count());
  for (auto& row : table.rows) {
    row.resize(reader.Count());
    for (auto& cell : row) cell = reader.Text();
  }
  return table;
}

}  // namespace

std::shared_ptr<const MemoryDocument> TableSnapshot::Read(std::u16string_view snapshot, std::uint64_t next) {
  try {
    Reader reader(snapshot);
    std::vector<MemoryDocument::SharedTable> tables(reader.Count());
    std::unordered_map<std::uint64_t, MemoryDocument::SharedTable> byKey;
    byKey.reserve(tables.size());
    for (auto& table : tables) {
      if (reader.Take(u'+')) {
        const std::uint64_t key = reader.Key();
        table = MemoryDocument::MakeTable(ReadTable(reader));
        byKey[key] = table;
      } else if (reader.Take(u'=')) {
        const auto held = tables_.find(reader.Key());
        if (held == tables_.end()) reader.Fail();
        // Shares the held table and carries it into the new map; keys that the snapshot does not
        // name go with the old one.
        table = byKey[held->first] = held->second;
      } else {
        reader.Fail();
      }
    }
    reader.ExpectEnd();
    auto document = std::make_shared<const MemoryDocument>(std::move(tables));
    tables_ = std::move(byKey);
    token_ = next;
    return document;
  } catch (...) {
    // Reached on a failed allocation too, not only on a malformed snapshot.
    Clear();
    throw;
  }
}

void TableSnapshot::Clear() {
  tables_.clear();
  token_ = 0;
}

}  // namespace quorvane
