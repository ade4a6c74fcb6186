/*
 * Builds the Japanese texts that the tool shows for failed loads, a renderer's end, Qt's display
 * faults, doubtful or changed choices, and the state of the window. Each function works from its
 * arguments alone, so there is no order of calls to keep. A load failure becomes a reason in
 * LoadFailureReason, which CannotLoad or CannotLoadLine then puts into a sentence. Addresses go
 * through ShownAddress, which drops the login part and shortens them. VisibleControls is a
 * separate step that the sentence builders do not take, so a caller that needs control characters
 * escaped applies it itself.
 */
#include "window/messages.h"

#include <string.h>

#include <QRegularExpression>
#include <QUrl>
#include <csignal>

namespace quorvane {
namespace {

// A choice as a notice names it: in 「」, and at most 20 characters long, a
// longer one cut to 19 and "…". A character above U+FFFF is one character.
QString Named(const std::u16string& choice) {
  constexpr qsizetype kShown = 20;
  QString text = QString::fromStdU16String(choice);
  qsizetype characters = 0, cut = -1;
  // Counts characters, not UTF-16 units. With 21 letters, the 20th sets cut to 19 and the 21st
  // triggers the cut, leaving 19 letters and "…"; with exactly 20 the text stays whole.
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The second half of a surrogate pair is not counted, so cut always falls on the start of a
    // character.
    if (text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()) continue;
    if (++characters == kShown) cut = i;
    if (characters > kShown) {
      text = text.left(cut) + u'…';
      // The loop has to end here, since text has just been replaced and i no longer matches it.
      break;
    }
  }
  return QStringLiteral("「%1」").arg(text);
}

// "N 件（「first」）", with ほか when it was not the only one.
QString CountAndFirst(const AffectedChoices& affected) {
  // The choice and ほか go in with one two-argument arg(), so a "%3" inside a choice stays as typed.
  // A count of 3 with first "A" gives "3 件（「A」ほか）"; a count of 1 leaves ほか out.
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
  // The table needs the whole name to match; the certificate errors below are many and share one
  // reason, so their prefix is enough. An empty result tells the caller to show the engine's name
  // alone.
  for (const auto& [engineName, reason] : kReasons)
    if (name == QLatin1String(engineName)) return QString::fromUtf8(reason);
  if (name.startsWith(u"net::ERR_CERT_")) return QStringLiteral("サーバーの証明書を信頼できません");
  return {};
}

QString SignalName(int number) {
  // sigabbrev_np gives the name without "SIG" ("KILL" for SIGKILL) and null for a number it does
  // not know, which is then shown as the number itself.
  const char* abbrev = sigabbrev_np(number);
  return abbrev ? QStringLiteral("SIG") + QString::fromLatin1(abbrev) : QString::number(number);
}

// Debian's default limit, close to what the engine needs for a page of a
// million cells.
constexpr long long kDefaultMapLimit = 65530;

// The length of the UTF-8 sequence that begins `text`, or 0 when it is none
// (a stray byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
qsizetype Utf8Length(QByteArrayView text) {
  // Bytes are compared as unsigned, because a plain char may be signed and 0x80 and above would
  // then be negative. `text` must hold at least one byte, as at(0) is read before any size check.
  const auto at = [&](qsizetype i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  qsizetype length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrowed second byte rejects bad forms early: after E0 it bars overlong forms, after ED
    // the surrogates from U+D800, after F0 overlong forms again, and after F4 everything beyond
    // U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size is tested first, so a sequence cut short at the end of the text is never read past
  // its last byte.
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (qsizetype i = 2; i < length; ++i)
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  return length;
}

// The code point of a valid UTF-8 sequence of two or three bytes.
char32_t CodePoint(QByteArrayView sequence) {
  const auto at = [&](qsizetype i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
  if (sequence.size() == 2) return (at(0) & 0x1F) << 6 | (at(1) & 0x3F);
  // E2 80 AE gives 0x2000 | 0 | 0x2E, which is U+202E.
  return (at(0) & 0x0F) << 12 | (at(1) & 0x3F) << 6 | (at(2) & 0x3F);
}

// The line and paragraph separators, which break a line, and the controls
// of bidirectional text (marks, embeddings, overrides, isolates), which
// reorder the rest of it: U+202E shows what follows backwards.
bool BreaksOrReordersALine(char32_t c) {
  return c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

void AppendHex(QByteArray& out, const char* prefix, unsigned value, int digits) {
  out += prefix;
  // Pads with zeros on the left, so 7 with two digits becomes "07". A value that needs more digits
  // is not cut.
  out += QByteArray::number(value, 16).rightJustified(digits, '0');
}

}  // namespace

// Walks the text one UTF-8 sequence at a time and copies it, except that controls and bytes which
// are not valid UTF-8 become ASCII escapes. Line feeds and tabs are escaped too, so the result
// stays on one line: "a", line feed, "b" becomes a\x0ab.
QByteArray VisibleControls(const QByteArray& text) {
  QByteArray shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length = Utf8Length(QByteArrayView(text).sliced(i));
    const auto byte = static_cast<unsigned char>(text[i]);
    if (length == 0) {
      AppendHex(shown, "\\x", byte, 2);
      // Only the one bad byte is skipped, so a valid character right after it is still recognised.
      ++i;
      continue;
    }
    const QByteArrayView sequence = QByteArrayView(text).sliced(i, length);
    i += length;
    // C0 and DEL are one byte, C1 is C2 80 to C2 9F; the separators and the
    // bidirectional controls are two or three.
    if (byte < 0x20 || byte == 0x7F) {
      AppendHex(shown, "\\x", byte, 2);
    } else if (byte == 0xC2 && static_cast<unsigned char>(sequence[1]) <= 0x9F) {
      // For U+0080 to U+009F the second byte equals the code point, so C2 85 is shown as \x85.
      AppendHex(shown, "\\x", static_cast<unsigned char>(sequence[1]), 2);
    } else if ((length == 2 || length == 3) && BreaksOrReordersALine(CodePoint(sequence))) {
      AppendHex(shown, "\\u", static_cast<unsigned>(CodePoint(sequence)), 4);
    } else {
      shown += sequence;
    }
  }
  return shown;
}

QString VisibleControls(const QString& text) { return QString::fromUtf8(VisibleControls(text.toUtf8())); }

QString LoadFailureReason(const LoadFailure& failure) {
  QString reason;
  switch (failure.kind) {
    case LoadFailure::Kind::Network: {
      // Without a name from the engine, the bare code stands in for it; it matches nothing in
      // NetworkReason and is shown as it is.
      const QString name = failure.detail.isEmpty() ? QString::number(failure.code) : failure.detail;
      const QString ours = NetworkReason(name);
      // Our reason comes with the engine's name in brackets, so that a failure can still be looked
      // up by that name.
      reason = ours.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(ours, name);
      break;
    }
    case LoadFailure::Kind::HttpStatus:
      // The tool gives no password: one that a server or its proxy asks
      // for is the reason.
      if (failure.code == 401 || failure.code == 407)
        reason = QStringLiteral("%1がパスワードを求めています (HTTP %2)")
                     .arg(failure.code == 401 ? QStringLiteral("サーバー") : QStringLiteral("プロキシー"))
                     .arg(failure.code);
      else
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
  // Goes through the byte version, so both overloads share one wording.
  return QString::fromUtf8(CannotLoadLine(address.toUtf8(), reason.toUtf8()));
}

QByteArray CannotLoadLine(const QByteArray& address, const QByteArray& reason) {
  return "ページを読み込めませんでした (" + ShownAddress(address) + "): " + reason;
}

QByteArray PageFileFaultText(PageFileFault fault) {
  switch (fault) {
    case PageFileFault::Missing:
      return "ファイルがありません";
    case PageFileFault::Folder:
      return "ファイルではなくフォルダーです";
    case PageFileFault::Pipe:
      return "ファイルではなく名前付きパイプです";
    case PageFileFault::Device:
      return "ファイルではなくデバイスです";
    case PageFileFault::NotAFile:
      return "普通のファイルではありません";
    case PageFileFault::NotReadable:
      return "ファイルを読む権限がありません";
  }
  return {};
}

// The seconds are filled in before the address: an address may hold escapes such as %20, which a
// later arg() would take for a place marker. StalledLine keeps the same order.
QString TimedOutLine(double seconds, const QString& address) {
  return QStringLiteral("%1 秒待ってもページの読み込みが終わりませんでした: %2")
      .arg(seconds)
      .arg(ShownAddress(address));
}

QString StalledLine(double seconds, const QString& address) {
  return QStringLiteral("ページの読み込みが %1 秒のあいだ進みませんでした: %2").arg(seconds).arg(ShownAddress(address));
}

// What a shortened address keeps of its start and of its end, around "…".
constexpr qsizetype kShownHead = kLongestAddress / 2, kShownTail = kLongestAddress - kShownHead - 1;

QString ShownAddress(const QString& address) {
  // The user name and password of an address: everything between "//" and
  // the last "@" before the path.
  static const QRegularExpression kUserInfo(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://)[^/?#]*@"));
  const QUrl url(address);
  // replace() changes the string in place, hence the copy of the const argument.
  QString shown = url.isLocalFile() ? url.toLocalFile() : QString(address).replace(kUserInfo, QStringLiteral("\\1"));
  // The limit counts UTF-16 units, and an address of exactly kLongestAddress is kept whole. In a
  // longer one, head, "…" and tail add up to that limit, or to slightly less when a surrogate pair
  // lies on a cut.
  if (shown.size() <= kLongestAddress) return shown;
  qsizetype head = kShownHead, tail = kShownTail;
  if (shown.at(head - 1).isHighSurrogate()) --head;  // never half a character
  if (shown.at(shown.size() - tail).isLowSurrogate()) --tail;
  return shown.left(head) + u'…' + shown.right(tail);
}

QByteArray ShownAddress(const QByteArray& address) {
  const QString text = QString::fromUtf8(address);
  // Decoding replaces invalid bytes, so the round trip matches only for valid UTF-8. Other bytes,
  // such as a file name in another encoding, are kept as they came, and the limit then counts
  // bytes.
  if (text.toUtf8() == address) return ShownAddress(text).toUtf8();
  if (address.size() <= kLongestAddress) return address;
  return address.left(kShownHead) + "…" + address.right(kShownTail);
}

QByteArray QtErrorText(const QByteArray& said, bool displayLost) {
  if (displayLost) return "ディスプレイとの接続が切れたので終了します (" + said + ")";
  return "Qt がエラーを報告しました (" + said + ")";
}

namespace {

constexpr char kWithoutDisplay[] = "ウィンドウを出さない --print ならディスプレイは要りません。";

QByteArray ChosenBy(const QByteArrayList& settings) {
  // Two settings "A" and "B" give " (A、B)". With none the result is empty, leaving no stray
  // brackets in the sentence.
  return settings.isEmpty() ? QByteArray() : " (" + settings.join("、") + ")";
}

}  // namespace

QByteArray NoScreenDeviceText(const QByteArray& platform, const QByteArray& setting, const QByteArray& path) {
  return "Qt のプラットフォームプラグイン " + platform + " が描く画面の装置がありません (" + setting + "、" + path +
         " がありません)。" + kWithoutDisplay;
}

QByteArray NoDisplayText(const QByteArrayList& settings) {
  // An empty list is reported as neither DISPLAY nor WAYLAND_DISPLAY being set, so a caller must
  // pass the setting that chose a display whenever there was one. The explicit QByteArray is
  // needed because two plain C strings cannot be joined with +.
  if (settings.isEmpty())
    return QByteArray("ディスプレイが見つかりません (DISPLAY も WAYLAND_DISPLAY もありません)。") + kWithoutDisplay;
  return "ディスプレイを開けません" + ChosenBy(settings) + "。" + kWithoutDisplay;
}

QByteArray MissingPluginsText(const QByteArrayList& plugins, const QByteArrayList& settings,
                              const QByteArrayList& packages) {
  QByteArray line =
      "Qt のプラットフォームプラグイン " + plugins.join("、") + " が入っていません" + ChosenBy(settings) + "。";
  // The sentence about packages is left out when none is known, while the advice on --print always
  // closes the line.
  if (!packages.isEmpty()) line += packages.join("、") + " パッケージにあります。";
  return line + kWithoutDisplay;
}

QString RunTimeErrorHeading(int number) { return QStringLiteral("実行時エラー '%1':").arg(number); }

// Shows GiB with one decimal, dropping ".0", and smaller sizes in MiB rounded to the nearest:
// 1610612736 bytes give "1.5 GiB", 2147483648 give "2 GiB".
QString MemorySize(long long bytes) {
  constexpr long long kMiB = 1024 * 1024, kGiB = 1024 * kMiB;
  if (bytes >= kGiB) {
    QString size = QString::number(double(bytes) / kGiB, 'f', 1);
    if (size.endsWith(u".0")) size.chop(2);
    return size + QStringLiteral(" GiB");
  }
  return QStringLiteral("%1 MiB").arg((bytes + kMiB / 2) / kMiB);
}

QString RendererEndedText(const RendererEnd& end) {
  const QString process = QStringLiteral("ページを表示するプロセスが");
  // A memory limit above 0 means that the process was stopped for passing it, which explains the
  // end better than the kind or exit code, so it is tested before them.
  if (end.memoryLimit > 0)
    return QStringLiteral("ページが使うメモリが上限の %1 を超えたため、ページを表示するプロセスを止めました")
        .arg(MemorySize(end.memoryLimit));
  switch (end.kind) {
    case RendererEnd::Kind::Normal:
      return process + QStringLiteral("終了しました");
    case RendererEnd::Kind::Abnormal:
      return process + QStringLiteral("異常終了しました (終了コード %1)").arg(end.exitCode);
    case RendererEnd::Kind::Killed:
      // For Killed and Crashed exitCode is read as a signal number, for Abnormal as an exit code.
      // SIGKILL gets a text of its own because it is also what the kernel sends when memory runs
      // out.
      if (end.exitCode != SIGKILL)
        return process + QStringLiteral("強制終了されました (%1)").arg(SignalName(end.exitCode));
      return process + QStringLiteral("強制終了されました (SIGKILL)。メモリ不足で止められたのかもしれません");
    case RendererEnd::Kind::Crashed: {
      // Running out of memory ends it this way too, and so does a very large
      // page under the kernel's default limit on memory mappings.
      QString text =
          process + QStringLiteral("クラッシュしました (%1)。メモリ不足でも起こります").arg(SignalName(end.exitCode));
      // The advice on mappings is given only for a limit from 0 to 65530; a negative or larger one
      // ends the text here. The hint about a newer engine follows that advice and never appears
      // without it.
      if (end.mapLimit < 0 || end.mapLimit > kDefaultMapLimit) return text;
      text += QStringLiteral(
                  "。非常に大きなページでは vm.max_map_count (いまは %1) が足りないこともあります。"
                  "sudo sysctl vm.max_map_count=262144 で上げられます")
                  .arg(end.mapLimit);
      if (end.leanerEngineExists)
        text += QStringLiteral(
            "。Debian 13 なら trixie-backports の Qt WebEngine 6.10 でも読めます "
            "(使うマッピングがずっと少なくなります)");
      return text;
    }
  }
  return process + QStringLiteral("終了しました");
}

// Gives one line for each finding, and an empty list when there are none, which clears the notice
// line. The order matters: lbl_Notice shows only as many as fit on its line, so the gravest must
// come first.
QStringList ChoiceNotices(const ChoiceReport& report) {
  QStringList lines;
  // What makes the poll fail or mislead first, then what was changed.
  if (report.noChoices)
    lines << QStringLiteral("選択肢がありません（ページの表が変わったか、イベントが終わったのかもしれません）");
  if (report.unreadable.count)
    lines << QStringLiteral("「\"」のあとに「\"\"」が多すぎて、wiki が読めず投票が表示されない選択肢: ") +
                 CountAndFirst(report.unreadable);
  if (report.duplicates.count)
    lines << QStringLiteral("前と同じ文字で、1 票が両方に入る選択肢: ") + CountAndFirst(report.duplicates);
  // Empty choices have only a count, as there is no text to quote as the first one.
  if (report.emptyChoices)
    lines << QStringLiteral("空の選択肢: %1 件（最初の投票で、wiki によって消えるか「[0]」という名の選択肢になります）")
                 .arg(report.emptyChoices);
  if (report.saveTimeRules.count)
    lines << QStringLiteral("wiki が保存時に置き換える文字（&t; や &now; など）を含む選択肢: ") +
                 CountAndFirst(report.saveTimeRules);
  if (report.lineBreaks.count) lines << QStringLiteral("改行を空白にした選択肢: ") + CountAndFirst(report.lineBreaks);
  if (report.controls.count)
    lines << QStringLiteral("目に見えない文字を取り除いた選択肢: ") + CountAndFirst(report.controls);
  if (report.commas.count) lines << QStringLiteral("「,」を「，」にした選択肢: ") + CountAndFirst(report.commas);
  if (report.countMarks.count)
    lines << QStringLiteral("票数や設定と読まれないよう末尾に [0] を付けた選択肢: ") + CountAndFirst(report.countMarks);
  if (report.quoteRuns.count)
    lines << QStringLiteral("前の選択肢の「\"」と組にならないよう末尾に [0] を付けた選択肢: ") +
                 CountAndFirst(report.quoteRuns);
  return lines;
}

QString MoreNotices(qsizetype count) { return QStringLiteral("ほか %1 件").arg(count); }

QString PageBeforeFailureNotice(const LoadFailure& failure) {
  // Both values go in with one arg() call, so a "%2" within the address is not taken for the place
  // of the reason.
  return QStringLiteral("移動先のページ (%1) を読み込めませんでした: %2。この記法はその前に読んだページのものです")
      .arg(ShownAddress(failure.address.toString()), LoadFailureReason(failure));
}

QString LoadingHint(std::optional<int> percent) {
  const QString loading = QStringLiteral("ページを読み込んでいます…");
  // Tests whether a percentage is present, not its value, so 0 is shown as " 0%". The last "%" has
  // no digit after it and stays as a plain sign.
  return percent ? loading + QStringLiteral(" %1%").arg(*percent) : loading;
}

QString BoxDescription() {
  return QStringLiteral(
      "「作成」を押すと、イベントページの表から作った投票用のウィキ記法が入ります。Ctrl+A で全体を選んでコピーします");
}

// The texts for Failed and Ended name F5 because ReloadPage acts in just those two states.
QString RunDescription(PageState state) {
  switch (state) {
    case PageState::Created:
    case PageState::Ready:
      return QStringLiteral("イベントページの表から投票用の記法を作ります");
    case PageState::Loading:
      return QStringLiteral("ページの読み込みが終わるまで押せません");
    case PageState::Failed:
      return QStringLiteral("ページを読み込めなかったので押せません。F5 を押すと、もう一度読み込みます");
    case PageState::Ended:
      return QStringLiteral("ページを表示するプロセスが終了したので押せません。F5 を押すと、もう一度読み込みます");
  }
  return {};
}

QString ReloadHint() { return QStringLiteral("F5 を押すと、もう一度読み込みます"); }

QString ReadyHint() { return QStringLiteral("「作成」を押すと投票用の記法ができます"); }

QString ReadingNotice() { return QStringLiteral("ページを読み取っています…"); }

// Only NoAnswer advises another press, since a page that is slow now may answer later. The last
// line covers a value outside the enumerators.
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
