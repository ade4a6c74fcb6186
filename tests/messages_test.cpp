// What the tool says, word for word: the notices on a scan's choices, and
// why a page could not be loaded or read.
#include "window/messages.h"

#include <QTest>
#include <csignal>

using namespace quorvane;

Q_DECLARE_METATYPE(quorvane::ChoiceReport)

namespace {

ChoiceReport With(void (*fill)(ChoiceReport&)) {
  ChoiceReport report;
  fill(report);
  return report;
}

}  // namespace

class MessagesTest : public QObject {
  Q_OBJECT

 private slots:
  // Every control character, the line and paragraph separators and every
  // byte that is no part of UTF-8 show as escapes; everything else, the
  // backslash and the tab's neighbours too, as it is.
  void controlCharactersShowAsEscapes_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain") << QByteArray("ページ a\\b ~") << QByteArray("ページ a\\b ~");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("a terminal's title") << QByteArray("\x1b]0;owned\x07!") << QByteArray("\\x1b]0;owned\\x07!");
    QTest::newRow("line breaks") << QByteArray("a\r\nb\n") << QByteArray("a\\x0d\\x0ab\\x0a");
    QTest::newRow("NUL, tab, VT, DEL") << QByteArray("a\0\t\v\x7f", 5) << QByteArray("a\\x00\\x09\\x0b\\x7f");
    QTest::newRow("C1: NEL, CSI, APC") << QByteArray("\xc2\x85\xc2\x9b\xc2\x9f\xc2\xa0")
                                       << QByteArray("\\x85\\x9b\\x9f\xc2\xa0");  // the no-break space stays
    QTest::newRow("separators") << QByteArray("\xe2\x80\xa8|\xe2\x80\xa9|\xe2\x80\xa7")
                                << QByteArray("\\u2028|\\u2029|\xe2\x80\xa7");
    QTest::newRow("bidirectional controls")
        << QByteArray(
               "a\xe2\x80\xaegpj.exe|\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c|\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad|"
               "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9|\xe2\x80\x8d\xe2\x81\xaa")
        << QByteArray(
               "a\\u202egpj.exe|\\u200e\\u200f\\u061c|\\u202a\\u202b\\u202c\\u202d|\\u2066\\u2067\\u2068\\u2069|"
               "\xe2\x80\x8d\xe2\x81\xaa");  // the joiner and U+206A stay
    QTest::newRow("a name that is not UTF-8")
        << QByteArray("/tmp/\xff\xfe\x9b.html") << QByteArray("/tmp/\\xff\\xfe\\x9b.html");
    QTest::newRow("overlong, surrogate, cut short")
        << QByteArray("\xc0\x8a|\xed\xa0\x80|\xe3\x81") << QByteArray("\\xc0\\x8a|\\xed\\xa0\\x80|\\xe3\\x81");
    QTest::newRow("above U+FFFF") << QByteArray("\xf0\x9f\x8e\xae") << QByteArray("\xf0\x9f\x8e\xae");
  }
  void controlCharactersShowAsEscapes() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);
    QCOMPARE(VisibleControls(text), shown);
    if (QString::fromUtf8(text).toUtf8() == text)
      QCOMPARE(VisibleControls(QString::fromUtf8(text)), QString::fromUtf8(shown));
  }

  void everyCodePointShowsOnOneLine() {
    for (char32_t c = 0; c < 0x110000; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      const QString text = QString::fromUcs4(&c, 1);
      const QString shown = VisibleControls(text);
      const bool escaped = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E ||
                           c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
      QCOMPARE(shown != text, escaped);
      for (const QChar ch : shown) QVERIFY(ch.category() != QChar::Other_Control && ch != QChar::LineSeparator);
    }
  }

  void loadFailures_data() {
    QTest::addColumn<LoadFailure>("failure");
    QTest::addColumn<QString>("reason");
    using Kind = LoadFailure::Kind;
    QTest::newRow("refused") << LoadFailure{Kind::Network, -102, "net::ERR_CONNECTION_REFUSED", {}}
                             << "接続を拒否されました (net::ERR_CONNECTION_REFUSED)";
    QTest::newRow("unknown host") << LoadFailure{Kind::Network, -105, "net::ERR_NAME_NOT_RESOLVED", {}}
                                  << "ホスト名が見つかりません (net::ERR_NAME_NOT_RESOLVED)";
    QTest::newRow("timed out") << LoadFailure{Kind::Network, -118, "net::ERR_CONNECTION_TIMED_OUT", {}}
                               << "接続が時間切れになりました (net::ERR_CONNECTION_TIMED_OUT)";
    QTest::newRow("certificate") << LoadFailure{Kind::Network, -202, "net::ERR_CERT_AUTHORITY_INVALID", {}}
                                 << "サーバーの証明書を信頼できません (net::ERR_CERT_AUTHORITY_INVALID)";
    QTest::newRow("reset") << LoadFailure{Kind::Network, -101, "net::ERR_CONNECTION_RESET", {}}
                           << "接続が切られました (net::ERR_CONNECTION_RESET)";
    QTest::newRow("another, as the engine names it")
        << LoadFailure{Kind::Network, -3, "net::ERR_ABORTED", {}} << "net::ERR_ABORTED";
    QTest::newRow("no name") << LoadFailure{Kind::Network, -3, {}, {}} << "-3";
    QTest::newRow("HTTP status") << LoadFailure{Kind::HttpStatus, 404, {}, {}}
                                 << "サーバーがエラーを返しました (HTTP 404)";
    QTest::newRow("a password asked for")
        << LoadFailure{Kind::HttpStatus, 401, {}, {}} << "サーバーがパスワードを求めています (HTTP 401)";
    QTest::newRow("a proxy's password asked for")
        << LoadFailure{Kind::HttpStatus, 407, {}, {}} << "プロキシーがパスワードを求めています (HTTP 407)";
    QTest::newRow("stopped") << LoadFailure{Kind::Stopped, 0, {}, {}} << "読み込みが中断されました";
    QTest::newRow("unreadable") << LoadFailure{Kind::Unreadable, 0, {}, {}} << "ページの表を読み取れませんでした";
    QTest::newRow("no page, of a known type")
        << LoadFailure{Kind::NotAPage, 0, "application/pdf", {}}
        << "ウェブページではなく、ダウンロードするファイルです (種類: application/pdf)";
    QTest::newRow("no page, of no known type")
        << LoadFailure{Kind::NotAPage, 0, {}, {}} << "ウェブページではなく、ダウンロードするファイルです";
    QTest::newRow("refused move") << LoadFailure{Kind::Refused, 0, {}, QUrl(QStringLiteral("about:blank"))}
                                  << "ページが http と https のほかの場所へ移ろうとしました (about:blank)";
  }
  void loadFailures() {
    QFETCH(LoadFailure, failure);
    QFETCH(QString, reason);
    QCOMPARE(LoadFailureReason(failure), reason);
    QCOMPARE(CannotLoad(reason), "ページを読み込めませんでした: " + reason);
    QCOMPARE(CannotLoadLine(QStringLiteral("http://127.0.0.1/"), reason),
             "ページを読み込めませんでした (http://127.0.0.1/): " + reason);
  }

  // A file is named by its path, as the tool's other lines name it; the
  // notice of a later load that failed names its address, its reason and
  // the page that the poll comes from.
  void addressesAndLaterFailures() {
    QCOMPARE(ShownAddress(QStringLiteral("file:///tmp/%E7%A5%AD/a%20b.html")), QStringLiteral("/tmp/祭/a b.html"));
    QCOMPARE(ShownAddress(QStringLiteral("http://127.0.0.1:8/x")), QStringLiteral("http://127.0.0.1:8/x"));
    QCOMPARE(CannotLoadLine(QStringLiteral("file:///tmp/a.html"), QStringLiteral("r")),
             QStringLiteral("ページを読み込めませんでした (/tmp/a.html): r"));
    const LoadFailure failure{LoadFailure::Kind::HttpStatus, 404, {}, QUrl(QStringLiteral("http://127.0.0.1:8/gone"))};
    QCOMPARE(
        PageBeforeFailureNotice(failure),
        QStringLiteral("移動先のページ (http://127.0.0.1:8/gone) を読み込めませんでした: サーバーがエラーを返しました "
                       "(HTTP 404)。この記法はその前に読んだページのものです"));
    QCOMPARE(MoreNotices(3), QStringLiteral("ほか 3 件"));
  }

  // No user name or password, and no more than about 200 characters, cut
  // in the middle, never in half a character.
  void addressesAreShownSafely_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    const QString a100 = QString(100, u'a'), b99 = QString(99, u'b');
    QTest::newRow("plain") << "http://example.com/a?b#c"
                           << "http://example.com/a?b#c";
    QTest::newRow("user and password") << "http://user:secret@example.com/x"
                                       << "http://example.com/x";
    QTest::newRow("user alone") << "https://user@example.com:8080/"
                                << "https://example.com:8080/";
    QTest::newRow("an @ in the password") << "http://u:p@ss@example.com/"
                                          << "http://example.com/";
    QTest::newRow("an @ in the path stays") << "http://example.com/a@b"
                                            << "http://example.com/a@b";
    QTest::newRow("a path") << "/home/user/保存/carnival.html"
                            << "/home/user/保存/carnival.html";
    QTest::newRow("200 characters") << QString(200, u'x') << QString(200, u'x');
    QTest::newRow("long") << a100 + QString(100000, u'x') + b99 << a100 + u'…' + b99;
    QTest::newRow("long, a pair at the cut")
        << QString(99, u'a') + QStringLiteral("😀") + QString(1000, u'x') + QStringLiteral("😀") + QString(98, u'b')
        << QString(99, u'a') + u'…' + QString(98, u'b');
  }
  void addressesAreShownSafely() {
    QFETCH(QString, address);
    QFETCH(QString, shown);
    QCOMPARE(ShownAddress(address), shown);
    QVERIFY(ShownAddress(address).size() <= kLongestAddress);
  }

  // Flat, with what may help; the memory mappings only where the limit is
  // Debian's default or lower.
  void rendererEnds_data() {
    QTest::addColumn<RendererEnd>("end");
    QTest::addColumn<QString>("text");
    using Kind = RendererEnd::Kind;
    const QString process = QStringLiteral("ページを表示するプロセスが");
    const QString crashed = process + "クラッシュしました (SIGSEGV)。メモリ不足でも起こります";
    QTest::newRow("normal") << RendererEnd{Kind::Normal, 0, -1} << process + "終了しました";
    QTest::newRow("abnormal") << RendererEnd{Kind::Abnormal, 3, -1} << process + "異常終了しました (終了コード 3)";
    QTest::newRow("killed") << RendererEnd{Kind::Killed, SIGKILL, 65530}
                            << process + "強制終了されました (SIGKILL)。メモリ不足で止められたのかもしれません";
    QTest::newRow("terminated") << RendererEnd{Kind::Killed, SIGTERM, -1} << process + "強制終了されました (SIGTERM)";
    QTest::newRow("crashed, limit raised") << RendererEnd{Kind::Crashed, SIGSEGV, 262144} << crashed;
    QTest::newRow("crashed, limit unknown") << RendererEnd{Kind::Crashed, SIGSEGV, -1} << crashed;
    const QString mapLimit = QStringLiteral(
        "。非常に大きなページでは vm.max_map_count (いまは 65530) が足りないこともあります。"
        "sudo sysctl vm.max_map_count=262144 で上げられます");
    QTest::newRow("crashed, default limit, the leanest engine")
        << RendererEnd{Kind::Crashed, SIGSEGV, 65530, false} << crashed + mapLimit;
    QTest::newRow("crashed, default limit, a leaner engine exists")
        << RendererEnd{Kind::Crashed, SIGSEGV, 65530, true}
        << crashed + mapLimit +
               "。Debian 13 なら trixie-backports の Qt WebEngine 6.10 でも読めます "
               "(使うマッピングがずっと少なくなります)";
    QTest::newRow("crashed, limit raised, a leaner engine exists")
        << RendererEnd{Kind::Crashed, SIGSEGV, 262144, true} << crashed;
    const QString memory =
        QStringLiteral("ページが使うメモリが上限の %1 を超えたため、ページを表示するプロセスを止めました");
    QTest::newRow("above the memory bound, in GiB")
        << RendererEnd{Kind::Killed, SIGKILL, 65530, false, 4LL << 30} << memory.arg("4 GiB");
    QTest::newRow("above the memory bound, in tenths of a GiB")
        << RendererEnd{Kind::Killed, SIGKILL, -1, false, 14818643968LL} << memory.arg("13.8 GiB");
    QTest::newRow("above the memory bound, in MiB")
        << RendererEnd{Kind::Killed, SIGKILL, -1, false, 800LL << 20} << memory.arg("800 MiB");
  }
  void rendererEnds() {
    QFETCH(RendererEnd, end);
    QFETCH(QString, text);
    QCOMPARE(RendererEndedText(end), text);
  }

  void choiceNotices_data() {
    QTest::addColumn<ChoiceReport>("report");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("clean") << ChoiceReport{} << QStringList{};
    QTest::newRow("line breaks") << With([](ChoiceReport& r) {
      r.lineBreaks = {1, u"1位 トロフィー×1 称号「覇者」"};
    }) << QStringList{"改行を空白にした選択肢: 1 件（「1位 トロフィー×1 称号「覇者」」）"};
    QTest::newRow("control characters") << With([](ChoiceReport& r) {
      r.controls = {2, u"]0;ownedボス"};
    }) << QStringList{"目に見えない文字を取り除いた選択肢: 2 件（「]0;ownedボス」ほか）"};
    QTest::newRow("quote runs")
        << With([](ChoiceReport& r) {
             r.quoteRuns = {1, u"ゲーミングモニター 27\"[0]"};
           })
        << QStringList{
               "前の選択肢の「\"」と組にならないよう末尾に [0] を付けた選択肢: 1 件（「ゲーミングモニター 27\"[0]」）"};
    QTest::newRow("commas") << With([](ChoiceReport& r) {
      r.commas = {3, u"ドラゴン，討伐 300G"};
    }) << QStringList{"「,」を「，」にした選択肢: 3 件（「ドラゴン，討伐 300G」ほか）"};
    QTest::newRow("count marks") << With([](ChoiceReport& r) {
      r.countMarks = {2, u"ボス[2][0]"};
    }) << QStringList{"票数や設定と読まれないよう末尾に [0] を付けた選択肢: 2 件（「ボス[2][0]」ほか）"};
    QTest::newRow("duplicates") << With([](ChoiceReport& r) {
      r.duplicates = {1, u" A\t"};
    }) << QStringList{"前と同じ文字で、1 票が両方に入る選択肢: 1 件（「 A\t」）"};
    QTest::newRow("empty choices") << With([](ChoiceReport& r) {
      r.emptyChoices = 4;
    }) << QStringList{"空の選択肢: 4 件（最初の投票で、wiki によって消えるか「[0]」という名の選択肢になります）"};
    QTest::newRow("save-time rules") << With([](ChoiceReport& r) {
      r.saveTimeRules = {2, u"ボス[2]&t;[0]"};
    }) << QStringList{"wiki が保存時に置き換える文字（&t; や &now; など）を含む選択肢: 2 件（「ボス[2]&t;[0]」ほか）"};
    QTest::newRow("a list the wiki cannot read") << With([](ChoiceReport& r) {
      r.unreadable = {1, u"\" 同上"};
    }) << QStringList{"「\"」のあとに「\"\"」が多すぎて、wiki が読めず投票が表示されない選択肢: 1 件（「\" 同上」）"};
    QTest::newRow("no choice") << With([](ChoiceReport& r) {
      r.noChoices = true;
    }) << QStringList{"選択肢がありません（ページの表が変わったか、イベントが終わったのかもしれません）"};
    QTest::newRow("every kind, in order")
        << With([](ChoiceReport& r) {
             r.noChoices = true;
             r.unreadable = {1, u"u"};
             r.saveTimeRules = {3, u"s"};
             r.emptyChoices = 1;
             r.duplicates = {5, u"d"};
             r.quoteRuns = {2, u"q\"[0]"};
             r.countMarks = {1, u"c[0]"};
             r.commas = {1, u"b"};
             r.controls = {1, u"x"};
             r.lineBreaks = {1, u"a"};
           })
        << QStringList{"選択肢がありません（ページの表が変わったか、イベントが終わったのかもしれません）",
                       "「\"」のあとに「\"\"」が多すぎて、wiki が読めず投票が表示されない選択肢: 1 件（「u」）",
                       "前と同じ文字で、1 票が両方に入る選択肢: 5 件（「d」ほか）",
                       "空の選択肢: 1 件（最初の投票で、wiki によって消えるか「[0]」という名の選択肢になります）",
                       "wiki が保存時に置き換える文字（&t; や &now; など）を含む選択肢: 3 件（「s」ほか）",
                       "改行を空白にした選択肢: 1 件（「a」）",
                       "目に見えない文字を取り除いた選択肢: 1 件（「x」）",
                       "「,」を「，」にした選択肢: 1 件（「b」）",
                       "票数や設定と読まれないよう末尾に [0] を付けた選択肢: 1 件（「c[0]」）",
                       "前の選択肢の「\"」と組にならないよう末尾に [0] を付けた選択肢: 2 件（「q\"[0]」ほか）"};
    // Placeholders in a choice stay text.
    QTest::newRow("a choice with %1") << With([](ChoiceReport& r) {
      r.commas = {2, u"%1，%2"};
    }) << QStringList{"「,」を「，」にした選択肢: 2 件（「%1，%2」ほか）"};
  }
  void choiceNotices() {
    QFETCH(ChoiceReport, report);
    QFETCH(QStringList, lines);
    QCOMPARE(ChoiceNotices(report), lines);
  }

  // The first choice is cut after 20 characters, a character above U+FFFF
  // counting as one, and never between its two halves.
  void aLongChoiceIsShortened_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("named");
    const QString a = QStringLiteral("あ");
    const QString pad = QStringLiteral("\U0001F3AE");
    QTest::newRow("20 characters") << a.repeated(20) << a.repeated(20);
    QTest::newRow("21 characters") << a.repeated(21) << a.repeated(19) + u'…';
    QTest::newRow("200 characters") << a.repeated(200) << a.repeated(19) + u'…';
    QTest::newRow("20 above U+FFFF") << pad.repeated(20) << pad.repeated(20);
    QTest::newRow("21 above U+FFFF") << pad.repeated(21) << pad.repeated(19) + u'…';
    QTest::newRow("one above U+FFFF at the cut")
        << a.repeated(18) + pad + QStringLiteral("xy") << a.repeated(18) + pad + u'…';
    QTest::newRow("one above U+FFFF among 20") << a.repeated(18) + pad + u'x' << a.repeated(18) + pad + u'x';
  }
  void aLongChoiceIsShortened() {
    QFETCH(QString, first);
    QFETCH(QString, named);
    ChoiceReport report;
    report.lineBreaks = {1, first.toStdU16String()};
    QCOMPARE(ChoiceNotices(report), QStringList{QStringLiteral("改行を空白にした選択肢: 1 件（「%1」）").arg(named)});
  }
};

QTEST_APPLESS_MAIN(MessagesTest)
#include "messages_test.moc"
