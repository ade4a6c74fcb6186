/*
 * Builds the text of an Error once, in its constructor, from the code's fixed description and the
 * optional detail; what() then returns it.
 */
#include "document/error.h"

namespace quorvane {
namespace {

const char* StandardDescription(ErrorCode code) {
  switch (code) {
    case ErrorCode::Overflow:
      return "オーバーフローしました。";
    case ErrorCode::IndexOutOfRange:
      return "インデックスが有効範囲にありません。";
    case ErrorCode::NoDocument:
      return "ブラウザーに文書が読み込まれていません。";
    case ErrorCode::NotSupported:
      return "オブジェクトはこのメンバーをサポートしていません。";
    case ErrorCode::OutOfMemory:
      return "メモリが不足しています。";
    case ErrorCode::Internal:
      return "内部エラーです。";
  }
  // Reached only by a value that is no enumerator, such as one cast from an int.
  return "不明なエラーです。";
}

std::string Describe(ErrorCode code, const std::string& detail) {
  std::string text = StandardDescription(code);
  // IndexOutOfRange with detail "5" ends in " (5)"; an empty detail adds no brackets.
  if (!detail.empty()) text += " (" + detail + ")";
  return text;
}

}  // namespace

Error::Error(ErrorCode code, const std::string& detail) : std::runtime_error(Describe(code, detail)), code_(code) {}

}  // namespace quorvane
