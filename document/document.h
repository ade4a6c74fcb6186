// The HTML document model that the table scan reads: a document, its
// collections and its elements, named after the members of a browser's DOM.
//
// Objects are owned by their document and handed out by reference; they stay
// valid, and unchanged, for as long as the document lives. Asking an element
// for a member it does not have (the `rows` of a cell, the `cells` of a table)
// raises Error NotSupported.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane {

class Element;

class Collection {
 public:
  virtual ~Collection() = default;

  // Number of items, 0 or more.
  virtual std::int32_t length() const = 0;
  // The item at `index`, counting from 0; Error IndexOutOfRange otherwise.
  virtual const Element& Item(std::int32_t index) const = 0;
  // The collection's default member: the same item as Item(index).
  virtual const Element& operator()(std::int32_t index) const { return Item(index); }
};

class Element {
 public:
  virtual ~Element() = default;

  // The text of the element and of everything inside it.
  virtual std::u16string_view innertext() const = 0;
  // A table's own rows; other elements raise Error NotSupported.
  virtual const Collection& rows() const;
  // A row's own cells; other elements raise Error NotSupported.
  virtual const Collection& cells() const;
};

class Document {
 public:
  virtual ~Document() = default;

  // Every element with that tag name (matched without regard to case), in
  // document order.
  virtual const Collection& getElementsByTagName(std::u16string_view tagName) const = 0;
};

}  // namespace quorvane
