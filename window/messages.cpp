#include "window/messages.h"

#include <string.h>

#include <QRegularExpression>
#include <csignal>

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

// Reasons of our own for the network failures that users meet most, by the
// engine's name for each.
QString NetworkReason(const QString& name) {
  static const std::pair<const char*, const char*> kReasons[] = {
      {"net::ERR_CONNECTION_REFUSED", "接続を拒否されました"},
      {"net::ERR_NAME_NOT_RESOLVED", "ホスト名が見つかりません"},
      {"net::ERR_TIMED_OUT", "応答がないまま時間切れになりました"},
      {"net::ERR_CONNECTION_TIMED_OUT", "接続が時間切れになりました"},
      {"net::ERR_CONNECTION_RESET", "接続が切られました"},
      {"net::ERR_CONNECTION_CLOSED", "接続が切られました"},
      {"net::ERR_INTERNET_DISCONNECTED", "ネットワークにつながっていません"},
      {"net::ERR_ADDRESS_UNREACHABLE", "相手に届きません"},
  };
  for (const auto& [engineName, reason] : kReasons)
    if (name == QLatin1String(engineName)) return QString::fromUtf8(reason);
  if (name.startsWith(u"net::ERR_CERT_")) return QStringLiteral("サーバーの証明書を信頼できません");
  return {};
}

QString SignalName(int number) {
  const char* abbrev = sigabbrev_np(number);
  return abbrev ? QStringLiteral("SIG") + QString::fromLatin1(abbrev) : QString::number(number);
}

// Debian's default limit, close to what the engine needs for a page of a
// million cells.
constexpr long long kDefaultMapLimit = 65530;

}  // namespace

QString LoadFailureReason(const LoadFailure& failure) {
  QString reason;
  switch (failure.kind) {
    case LoadFailure::Kind::Network: {
      const QString name = failure.detail.isEmpty() ? QString::number(failure.code) : failure.detail;
      const QString ours = NetworkReason(name);
      reason = ours.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(ours, name);
      break;
    }
    case LoadFailure::Kind::HttpStatus:
      reason = QStringLiteral("サーバーがエラーを返しました (HTTP %1)").arg(failure.code);
      break;
    case LoadFailure::Kind::Stopped:
      reason = QStringLiteral("読み込みが中断されました");
      break;
    case LoadFailure::Kind::Unreadable:
      reason = QStringLiteral("ページの表を読み取れませんでした");
      break;
    case LoadFailure::Kind::Refused:
      reason = QStringLiteral("ページが http と https のほかの場所へ移ろうとしました (%1)")
                   .arg(ShownAddress(failure.address.toString()));
      break;
    case LoadFailure::Kind::NotAPage:
      reason = failure.detail.isEmpty()
                   ? QStringLiteral("ウェブページではなく、ダウンロードするファイルです")
                   : QStringLiteral("ウェブページではなく、ダウンロードするファイルです (種類: %1)")
                         .arg(ShownAddress(failure.detail));
      break;
  }
  return reason;
}

QString CannotLoad(const QString& reason) { return QStringLiteral("ページを読み込めませんでした: ") + reason; }

QString CannotLoadLine(const QString& address, const QString& reason) {
  return QStringLiteral("ページを読み込めませんでした (%1): %2").arg(ShownAddress(address), reason);
}

QString TimedOutLine(double seconds, const QString& address) {
  return QStringLiteral("%1 秒待ってもページの読み込みが終わりませんでした: %2")
      .arg(seconds)
      .arg(ShownAddress(address));
}

QString ShownAddress(const QString& address) {
  // The user name and password of an address: everything between "//" and
  // the last "@" before the path.
  static const QRegularExpression kUserInfo(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://)[^/?#]*@"));
  QString shown = QString(address).replace(kUserInfo, QStringLiteral("\\1"));
  if (shown.size() <= kLongestAddress) return shown;
  qsizetype head = kLongestAddress / 2, tail = kLongestAddress - head - 1;
  if (shown.at(head - 1).isHighSurrogate()) --head;  // never half a character
  if (shown.at(shown.size() - tail).isLowSurrogate()) --tail;
  return shown.left(head) + u'…' + shown.right(tail);
}

QString RendererEndedText(const RendererEnd& end) {
  const QString process = QStringLiteral("ページを表示するプロセスが");
  switch (end.kind) {
    case RendererEnd::Kind::Normal:
      return process + QStringLiteral("終了しました");
    case RendererEnd::Kind::Abnormal:
      return process + QStringLiteral("異常終了しました (終了コード %1)").arg(end.exitCode);
    case RendererEnd::Kind::Killed:
      if (end.exitCode != SIGKILL)
        return process + QStringLiteral("強制終了されました (%1)").arg(SignalName(end.exitCode));
      return process + QStringLiteral("強制終了されました (SIGKILL)。メモリ不足で止められたのかもしれません");
    case RendererEnd::Kind::Crashed: {
      // Running out of memory ends it this way too, and so does a very large
      // page under the kernel's default limit on memory mappings.
      QString text =
          process + QStringLiteral("クラッシュしました (%1)。メモリ不足でも起こります").arg(SignalName(end.exitCode));
      if (end.mapLimit >= 0 && end.mapLimit <= kDefaultMapLimit)
        text += QStringLiteral(
                    "。非常に大きなページでは vm.max_map_count (いまは %1) が足りないこともあります。"
                    "sudo sysctl vm.max_map_count=262144 で上げられます")
                    .arg(end.mapLimit);
      return text;
    }
  }
  return process + QStringLiteral("終了しました");
}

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

QString LoadingHint(int percent) {
  const QString loading = QStringLiteral("ページを読み込んでいます…");
  return percent < 0 ? loading : loading + QStringLiteral(" %1%").arg(percent);
}

QString ReadyHint() { return QStringLiteral("「作成」を押すと投票用の記法ができます"); }

QString ReadingNotice() { return QStringLiteral("ページを読み取っています…"); }

QString ReadFailedNotice(ReadFailure why) {
  switch (why) {
    case ReadFailure::RendererEnded:
      return QStringLiteral("ページを読み取れませんでした: ページを表示するプロセスが終了しています");
    case ReadFailure::Unusable:
      return QStringLiteral("ページを読み取れませんでした: 読み取った表の形が正しくありません");
    case ReadFailure::NoAnswer:
      return QStringLiteral(
          "ページを読み取れませんでした: ページが応答しません。しばらくしてからもう一度「作成」を押してください");
  }
  return QStringLiteral("ページを読み取れませんでした");
}

}  // namespace quorvane
