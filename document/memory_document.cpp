/*
 * Builds the whole tree of tables, rows and cells when the document is constructed, moving the
 * texts in rather than copying them. Each level fills its list through Fill and never changes it
 * afterwards, which is what keeps the references from Item valid.
 */
#include "document/memory_document.h"

#include <limits>

#include "document/error.h"

namespace quorvane {
namespace {

// `lowerAscii` must already be in lower case, since only `text` is folded.
bool EqualsAsciiNoCase(std::u16string_view text, std::u16string_view lowerAscii) {
  if (text.size() != lowerAscii.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != lowerAscii[i]) return false;
  }
  return true;
}

template <class T, class Source, class Make>
void Fill(std::vector<T>& items, Source&& sources, Make make) {
  // Checked before anything is added, so that length() can narrow the size to 32 bits without
  // loss.
  if (sources.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw Error(ErrorCode::Overflow, "collection length");
  items.reserve(sources.size());
  for (auto& source : sources) items.emplace_back(make(std::move(source)));
}

}  // namespace

template <class T>
std::int32_t MemoryDocument::List<T>::length() const {
  return static_cast<std::int32_t>(items.size());  // bounded by Fill
}

template <class T>
const Element& MemoryDocument::List<T>::Item(std::int32_t index) const {
  // The sign is tested first: cast to size_t, -1 would become a huge number.
  if (index < 0 || static_cast<std::size_t>(index) >= items.size())
    throw Error(ErrorCode::IndexOutOfRange, std::to_string(index));
  return items[static_cast<std::size_t>(index)];
}

MemoryDocument::Row::Row(std::vector<std::u16string> cellTexts) {
  Fill(cells_.items, cellTexts, [](std::u16string text) { return Cell(std::move(text)); });
}

std::u16string_view MemoryDocument::Row::innertext() const {
  if (!text_) {
    // Made once and then kept, so views handed out earlier stay valid. Cells "a" and "b" give "a",
    // a tab and "b"; a row without cells gives an empty text.
    text_.emplace();
    for (const Cell& cell : cells_.items) {
      if (&cell != &cells_.items.front()) text_->push_back(u'\t');
      text_->append(cell.innertext());
    }
  }
  return *text_;
}

MemoryDocument::Table::Table(TableData data) : text_(std::move(data.text)) {
  Fill(rows_.items, data.rows, [](std::vector<std::u16string> cells) { return Row(std::move(cells)); });
}

MemoryDocument::MemoryDocument(std::vector<TableData> tables) {
  Fill(tables_.items, tables, [](TableData table) { return Table(std::move(table)); });
}

const Collection& MemoryDocument::getElementsByTagName(std::u16string_view tagName) const {
  // Another tag name is an error, not an empty collection.
  if (!EqualsAsciiNoCase(tagName, u"table")) throw Error(ErrorCode::NotSupported, "getElementsByTagName");
  return tables_;
}

}  // namespace quorvane
