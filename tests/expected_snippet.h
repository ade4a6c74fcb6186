// The vote snippet that a test expects for a choice list, written out here
// rather than built by the code under test.
#pragma once

#include <QString>

namespace quorvane::testing {

inline QString ExpectedSnippet(const QString& choices, const QString& lineBreak = QStringLiteral("\r\n")) {
  return QStringLiteral("一人一票｡") + lineBreak + QStringLiteral("期限は団長が投票するまで｡") + lineBreak + lineBreak +
         QStringLiteral("#vote2(") + choices + QStringLiteral(",format=votenum[0])") + lineBreak + lineBreak +
         QStringLiteral("#comment(,below)") + lineBreak.repeated(10) + QStringLiteral("----");
}

// The choice list of tests/pages/event.html, whose "ドラゴン,討伐" is one
// cell: its comma became "，".
inline const QString kEventChoices = QStringLiteral("初級 ゴブリン討伐 100G,中級  200G,ドラゴン，討伐 300G,全員(初心者歓迎)");

}  // namespace quorvane::testing
