// A document held in memory: the tables of a page with their texts, their own
// rows and the texts of their cells. Tests build one directly; the browser
// control builds one from each snapshot of the page that it shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/document.h"

namespace quorvane {

struct TableData {
  std::u16string text;                            // the table's innertext
  std::vector<std::vector<std::u16string>> rows;  // own rows, each its cells' texts
};

// Answers getElementsByTagName for "TABLE" only (in any case): the tables in
// the order given, nested ones included as tables of their own.
class MemoryDocument final : public Document {
 public:
  explicit MemoryDocument(std::vector<TableData> tables);

  const Collection& getElementsByTagName(std::u16string_view tagName) const override;

 private:
  template <class T>
  class List final : public Collection {
   public:
    std::vector<T> items;
    std::int32_t length() const override;
    const Element& Item(std::int32_t index) const override;
  };

  class Cell final : public Element {
   public:
    explicit Cell(std::u16string text) : text_(std::move(text)) {}
    std::u16string_view innertext() const override { return text_; }

   private:
    std::u16string text_;
  };

  class Row final : public Element {
   public:
    explicit Row(std::vector<std::u16string> cellTexts);
    // The cells' texts separated by tabs, as a browser lays out a row's text;
    // made on first use, since the scan never asks for it.
    std::u16string_view innertext() const override;
    const Collection& cells() const override { return cells_; }

   private:
    List<Cell> cells_;
    mutable std::optional<std::u16string> text_;
  };

  class Table final : public Element {
   public:
    explicit Table(TableData data);
    std::u16string_view innertext() const override { return text_; }
    const Collection& rows() const override { return rows_; }

   private:
    std::u16string text_;
    List<Row> rows_;
  };

  List<Table> tables_;
};

}  // namespace quorvane
