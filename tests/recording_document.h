// A document that answers from a MemoryDocument and writes down every call
// made on it or on the objects it hands out, e.g. "tables.Item(1)",
// "table.innertext", "rows.length", "cells.Item(0)".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/memory_document.h"

namespace quorvane::testing {

// Each wrapper logs a call first, then forwards it to the wrapped object and wraps what comes
// back, so recording follows the caller down the tree. Reading the row count of the second table,
// for instance, leaves "getElementsByTagName", "tables.Item(1)", "table.rows", "rows.length". The
// wrappers refer back to this document and must not be used after it is gone.
class RecordingDocument final : public Document {
 public:
  explicit RecordingDocument(std::vector<TableData> tables) : inner_(std::move(tables)) {}

  // In call order. Mutable because the interface being recorded is const throughout.
  mutable std::vector<std::string> calls;

  const Collection& getElementsByTagName(std::u16string_view tagName) const override {
    Log("getElementsByTagName");
    // The log says "tables" and "table" whatever tag name was asked for.
    return Wrap(inner_.getElementsByTagName(tagName), "tables", "table");
  }

 private:
  class RecordedCollection final : public Collection {
   public:
    RecordedCollection(const RecordingDocument& doc, const Collection& inner, std::string name, std::string itemName)
        : doc_(doc), inner_(inner), name_(std::move(name)), itemName_(std::move(itemName)) {}
    std::int32_t length() const override {
      doc_.Log(name_ + ".length");
      return inner_.length();
    }
    const Element& Item(std::int32_t i) const override {
      doc_.Log(name_ + ".Item(" + std::to_string(i) + ")");
      return doc_.Wrap(inner_.Item(i), itemName_);
    }
    const Element& operator()(std::int32_t i) const override {
      // Logged without ".Item", as in "tables(1)", so a test can tell which of the two forms the
      // caller used.
      doc_.Log(name_ + "(" + std::to_string(i) + ")");
      return doc_.Wrap(inner_(i), itemName_);
    }

   private:
    const RecordingDocument& doc_;
    const Collection& inner_;
    std::string name_, itemName_;
  };

  class RecordedElement final : public Element {
   public:
    RecordedElement(const RecordingDocument& doc, const Element& inner, std::string name)
        : doc_(doc), inner_(inner), name_(std::move(name)) {}
    std::u16string_view innertext() const override {
      // The name carries no index: which element was read shows only from the item call logged
      // earlier.
      doc_.Log(name_ + ".innertext");
      return inner_.innertext();
    }
    const Collection& rows() const override {
      doc_.Log(name_ + ".rows");
      return doc_.Wrap(inner_.rows(), "rows", "row");
    }
    const Collection& cells() const override {
      doc_.Log(name_ + ".cells");
      return doc_.Wrap(inner_.cells(), "cells", "cell");
    }

   private:
    const RecordingDocument& doc_;
    const Element& inner_;
    std::string name_;
  };

  void Log(std::string call) const { calls.push_back(std::move(call)); }

  const Collection& Wrap(const Collection& inner, const char* name, const char* itemName) const {
    // Keyed by the inner object's address: wrapping the same object again gives the same wrapper,
    // which keeps the names it was first given.
    auto& slot = collections_[&inner];
    if (!slot) slot = std::make_unique<RecordedCollection>(*this, inner, name, itemName);
    return *slot;
  }
  const Element& Wrap(const Element& inner, const std::string& name) const {
    auto& slot = elements_[&inner];
    if (!slot) slot = std::make_unique<RecordedElement>(*this, inner, name);
    return *slot;
  }

  MemoryDocument inner_;
  // Owns the wrappers through pointers, so references already handed out stay valid as more are
  // added.
  mutable std::map<const Collection*, std::unique_ptr<RecordedCollection>> collections_;
  mutable std::map<const Element*, std::unique_ptr<RecordedElement>> elements_;
};

}  // namespace quorvane::testing
