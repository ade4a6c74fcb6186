#include "window/messages.h"

namespace quorvane {
namespace {

// A choice as a notice names it: in 「」, and at most 20 characters long, a
// longer one cut to 19 and "…".
QString Named(const std::u16string& choice) {
  constexpr qsizetype kShown = 20;
  QString text = QString::fromStdU16String(choice);
  if (text.size() > kShown) {
    qsizetype cut = kShown - 1;
    if (text.at(cut - 1).isHighSurrogate()) --cut;  // never half a character
    text = text.left(cut) + u'…';
  }
  return QStringLiteral("「%1」").arg(text);
}

// "N 件（「first」）", with ほか when it was not the only one.
QString CountAndFirst(const AffectedChoices& affected) {
  return QStringLiteral("%1 件（%2%3）")
      .arg(affected.count)
      .arg(Named(affected.first), affected.count > 1 ? QStringLiteral("ほか") : QString());
}

}  // namespace

QStringList ChoiceNotices(const ChoiceReport& report) {
  QStringList lines;
  if (report.lineBreaks.count) lines << QStringLiteral("改行を空白にした選択肢: ") + CountAndFirst(report.lineBreaks);
  if (report.commas.count) lines << QStringLiteral("「,」を「，」にした選択肢: ") + CountAndFirst(report.commas);
  if (report.countMarks.count)
    lines << QStringLiteral("票数や設定と読まれないよう末尾に [0] を付けた選択肢: ") + CountAndFirst(report.countMarks);
  if (report.duplicates.count)
    lines << QStringLiteral("前と同じ文字で、1 票が両方に入る選択肢: ") + CountAndFirst(report.duplicates);
  if (report.emptyChoices)
    lines << QStringLiteral("空の選択肢: %1 件（最初の投票で消えます）").arg(report.emptyChoices);
  if (report.noChoices)
    lines << QStringLiteral("選択肢がありません（ページの表が変わったか、イベントが終わったのかもしれません）");
  return lines;
}

QString ReadingNotice() { return QStringLiteral("ページを読み取っています…"); }

QString ReadFailedNotice(ReadFailure why) {
  switch (why) {
    case ReadFailure::RendererEnded:
      return QStringLiteral("ページを読み取れませんでした: ページを表示するプロセスが終了しています");
    case ReadFailure::Unusable:
      return QStringLiteral("ページを読み取れませんでした: 読み取った表の形が正しくありません");
  }
  return QStringLiteral("ページを読み取れませんでした");
}

}  // namespace quorvane
