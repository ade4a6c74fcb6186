// The tables of a page as the browser control's table reader writes them down
// (table_reader.js gives the form), kept from one read to the next: a read
// writes again only the tables that changed and names the others by their
// keys, so the document made from it shares them with the one before.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "page/memory_document.h"

namespace quorvane {

class TableSnapshot {
 public:
  // Identifies the tables held now, for the reader to write against; 0 while
  // none are held, which asks for every table.
  std::uint64_t token() const { return token_; }

  // The document made of `snapshot`, which the reader wrote against token()
  // and names `next`. Raises Error Internal when it does not follow the form
  // or names a table that is not held; the tables held are then dropped, so
  // that the next read writes them all.
  std::shared_ptr<const MemoryDocument> Read(std::u16string_view snapshot, std::uint64_t next);

  // Drops the tables held, as for another document.
  void Clear();

 private:
  std::unordered_map<std::uint64_t, MemoryDocument::SharedTable> tables_;
  std::uint64_t token_ = 0;
};

}  // namespace quorvane
