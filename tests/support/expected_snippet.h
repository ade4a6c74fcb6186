// The vote snippet that a test expects for a choice list, written out here
// rather than built by the code under test.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::testing {

inline QString ExpectedSnippet(const QString& choices, const QString& lineBreak = QStringLiteral("\r\n")) {
  return QStringLiteral("一人一票｡") + lineBreak + QStringLiteral("期限は団長が投票するまで｡") + lineBreak + lineBreak +
         QStringLiteral("#vote2(") + choices + QStringLiteral(",format=votenum[0])") + lineBreak + lineBreak +
         QStringLiteral("#comment(,below)") + lineBreak.repeated(10) + QStringLiteral("----");
}

// The choice list of tests/pages/event.html, whose "ドラゴン,討伐" is one
// cell: its comma became "，".
inline const QString kEventChoices =
    QStringLiteral("初級 ゴブリン討伐 100G,中級  200G,ドラゴン，討伐 300G,全員(初心者歓迎)");
// What --print says on standard error after the markup of event.html.
inline const QByteArray kEventNotices =
    QStringLiteral("quorvane: 「,」を「，」にした選択肢: 1 件（「ドラゴン，討伐 300G」）\n").toUtf8();

// The choice list of tests/pages/prizes.html: a <br> in a prize cell, a
// comma in another and a count at the end of a third.
inline const QString kPrizeChoices =
    QStringLiteral("個人 1位 トロフィー×1 称号「覇者」,個人 2位 メダル，×3,ギルド 討伐数 ボス[2][0]");
inline const QStringList kPrizeNotices = {
    QStringLiteral("改行を空白にした選択肢: 1 件（「個人 1位 トロフィー×1 称号「覇者」」）"),
    QStringLiteral("「,」を「，」にした選択肢: 1 件（「個人 2位 メダル，×3」）"),
    QStringLiteral("票数や設定と読まれないよう末尾に [0] を付けた選択肢: 1 件（「ギルド 討伐数 ボス[2][0]」）")};

// The choice list of tests/pages/quotes_and_controls.html, and what --print
// says of it on standard error, control characters as escapes.
inline const QString kQuoteAndControlChoices = QStringLiteral(
    "ゲーム機,\",ケーブル,ゲーミングモニター 27\"[0],nolabel [0],format=votenum,\"Q\" ,]0;ownedボス 後,"
    "タブ\t入り,タブ\t入り");
inline const QByteArray kQuoteAndControlNotices =
    QStringLiteral(
        "quorvane: 前と同じ文字で、1 票が両方に入る選択肢: 2 件（「タブ\\x09入り」ほか）\n"
        "quorvane: 改行を空白にした選択肢: 2 件（「nolabel [0]」ほか）\n"
        "quorvane: 目に見えない文字を取り除いた選択肢: 1 件（「]0;ownedボス 後」）\n"
        "quorvane: 票数や設定と読まれないよう末尾に [0] を付けた選択肢: 1 件（「nolabel [0]」）\n"
        "quorvane: 前の選択肢の「\"」と組にならないよう末尾に [0] を付けた選択肢: 1 件（「ゲーミングモニター "
        "27\"[0]」）\n")
        .toUtf8();

}  // namespace quorvane::testing
