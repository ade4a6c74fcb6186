// The outcomes of --print, with a fake browser control: what goes to standard
// output and standard error, and the exit status.
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <optional>

#include "app/print_snippet.h"
#include "document_builders.h"
#include "expected_snippet.h"
#include "fake_browser.h"
#include "printed_page.h"

using namespace quorvane;
using namespace quorvane::testing;

namespace {

constexpr char kAddress[] = "http://127.0.0.1:9/event/";

}  // namespace

class PrintOutcomeTest : public QObject {
  Q_OBJECT

 private slots:
  // What the control tells once the load has begun: "ready", "failed" or
  // "ended" (the renderer's end); or nothing at all.
  void outcomes_data() {
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");  // on standard error; empty for nothing
    QTest::newRow("ready") << "ready" << true << 0 << QString();
    QTest::newRow("ready without a document") << "ready" << false << 1 << "quorvane: 実行時エラー '91': ";
    QTest::newRow("failed load")
        << "failed" << true << 3
        << QStringLiteral("quorvane: ページを読み込めませんでした (%1): サーバーがエラーを返しました (HTTP 404)")
               .arg(kAddress);
    QTest::newRow("renderer ended before ready")
        << "ended" << true << 3
        << QStringLiteral(
               "quorvane: ページを読み込めませんでした (%1): ページを表示するプロセスがクラッシュしました "
               "(SIGSEGV)。メモリ不足でも起こります")
               .arg(kAddress);
    QTest::newRow("nothing in time")
        << "" << true << 4
        << QStringLiteral("quorvane: 0.2 秒待ってもページの読み込みが終わりませんでした: %1").arg(kAddress);
  }
  void outcomes() {
    QFETCH(QString, told);
    QFETCH(bool, withDocument);
    QFETCH(int, status);
    QFETCH(QString, said);
    FakeBrowser browser;
    if (withDocument)
      browser.document = std::make_shared<MemoryDocument>(
          std::vector<TableData>{Table({{u"お知らせ"}}), Table({{u"対象"}, {u"A", u"B"}, {u"C"}})});
    browser.onNavigate = [&] {
      QTimer::singleShot(0, &browser, [&] {
        browser.Progress(30, 100);
        if (told == u"ready") browser.Progress(100, 100);
        if (told == u"failed") browser.Fail(HttpFailure(404));
        if (told == u"ended") browser.EndRenderer({RendererEnd::Kind::Crashed, SIGSEGV, -1});
        if (told.isEmpty()) return;
        browser.Progress(100, 100);  // after an outcome, nothing more counts
        browser.Fail(NetworkFailure(QStringLiteral("net::ERR_FAILED")));
        browser.EndRenderer({RendererEnd::Kind::Killed, SIGKILL, -1});
      });
    };
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    QCOMPARE(Code(PrintPage(browser, QString::fromLatin1(kAddress),
                            PrintWait{told.isEmpty() ? std::optional(0.2) : std::nullopt}, out, err)),
             status);
    QCOMPARE(browser.addresses, QStringList{kAddress});
    const QByteArray printed = ReadBack(out), complaint = ReadBack(err);
    std::fclose(out);
    std::fclose(err);
    if (said.isEmpty()) {
      QCOMPARE(printed, ExpectedSnippet(QStringLiteral("A B,C")).toUtf8());
      QVERIFY2(complaint.isEmpty(), complaint);
    } else {
      QVERIFY(printed.isEmpty());
      QVERIFY2(complaint.startsWith(said.toUtf8()) && complaint.count('\n') == 1 && complaint.endsWith('\n'),
               complaint);
    }
  }

  // Without --timeout a load is waited for as long as it moves on, and given
  // up once it has not for the still time; --timeout bounds the whole wait,
  // however the load moves.
  void theWaitForALoad_data() {
    QTest::addColumn<std::optional<double>>("timeout");
    QTest::addColumn<int>("moves");   // of the load, one each 50 ms, before it is ready
    QTest::addColumn<bool>("ready");  // after them; or nothing more
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    const std::optional<double> none;
    QTest::newRow("moving on, long past the still time") << none << 20 << true << 0 << QString();
    QTest::newRow("moving on, then still")
        << none << 4 << false << 4
        << QStringLiteral("quorvane: ページの読み込みが 0.3 秒のあいだ進みませんでした: %1").arg(kAddress);
    QTest::newRow("moving on past --timeout")
        << std::optional(0.3) << 20 << true << 4
        << QStringLiteral("quorvane: 0.3 秒待ってもページの読み込みが終わりませんでした: %1").arg(kAddress);
  }
  void theWaitForALoad() {
    QFETCH(std::optional<double>, timeout);
    QFETCH(int, moves);
    QFETCH(bool, ready);
    QFETCH(int, status);
    QFETCH(QString, said);
    FakeBrowser browser;
    browser.document =
        std::make_shared<MemoryDocument>(std::vector<TableData>{Table({{u"お知らせ"}}), Table({{u"対象"}, {u"A"}})});
    QTimer move;
    int moved = 0;
    QObject::connect(&move, &QTimer::timeout, &browser, [&] {
      if (moved++ < moves) return browser.Advance();
      move.stop();
      if (ready) browser.Progress(100, 100);
    });
    browser.onNavigate = [&] { move.start(50); };
    const PrintedPage printed = PrintToFiles(browser, QString::fromLatin1(kAddress), PrintWait{timeout, 0.3});
    QCOMPARE(Code(printed.status), status);
    if (said.isEmpty()) {
      QCOMPARE(printed.out, ExpectedSnippet(QStringLiteral("A")).toUtf8());
      QVERIFY2(printed.ms >= 20 * 50, "ready before the moves were over");
      return;
    }
    QVERIFY(printed.out.isEmpty());
    QCOMPARE(printed.err, said.toUtf8() + '\n');
  }

  // What the scan changed or found goes to standard error, one line each,
  // after the markup; the run still succeeds.
  void noticesFollowTheMarkup_data() {
    QTest::addColumn<QStringList>("rows");  // the rows after the heading, one cell each
    QTest::addColumn<QString>("choices");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("nothing to say") << QStringList{"A B", "C"} << "A B,C" << QByteArray();
    QTest::newRow("a br and a comma")
        << QStringList{"1位 トロフィー×1\n称号「覇者」", "ドラゴン,討伐"}
        << "1位 トロフィー×1 称号「覇者」,ドラゴン，討伐"
        << QStringLiteral(
               "quorvane: 改行を空白にした選択肢: 1 件（「1位 トロフィー×1 称号「覇者」」）\n"
               "quorvane: 「,」を「，」にした選択肢: 1 件（「ドラゴン，討伐」）\n")
               .toUtf8();
    QTest::newRow("the same choice twice, and an empty one")
        << QStringList{"A", "A ", "", "B"} << "A,A ,,B"
        << QStringLiteral(
               "quorvane: 前と同じ文字で、1 票が両方に入る選択肢: 1 件（「A 」）\n"
               "quorvane: 空の選択肢: 1 件（最初の投票で、wiki によって消えるか「[0]」という名の選択肢になります）\n")
               .toUtf8();
    QTest::newRow("no choice")
        << QStringList{} << ""
        << QStringLiteral(
               "quorvane: 選択肢がありません（ページの表が変わったか、イベントが終わったのかもしれません）\n")
               .toUtf8();
  }
  void noticesFollowTheMarkup() {
    QFETCH(QStringList, rows);
    QFETCH(QString, choices);
    QFETCH(QByteArray, said);
    Rows table = {{u"対象"}};
    for (const QString& row : rows) table.push_back({row.toStdU16String()});
    FakeBrowser browser;
    browser.document = std::make_shared<MemoryDocument>(std::vector<TableData>{Table({{u"お知らせ"}}), Table(table)});
    browser.onNavigate = [&] { QTimer::singleShot(0, &browser, [&] { browser.Progress(100, 100); }); };
    const QByteArray snippet = ExpectedSnippet(choices).toUtf8();

    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    QCOMPARE(Code(PrintPage(browser, QString::fromLatin1(kAddress), {}, out, err)), 0);
    QCOMPARE(ReadBack(out), snippet);
    QCOMPARE(ReadBack(err), said);
    std::fclose(out);
    std::fclose(err);

    // Both to one file: the markup comes first, whole.
    std::FILE* both = std::tmpfile();
    QCOMPARE(Code(PrintPage(browser, QString::fromLatin1(kAddress), {}, both, both)), 0);
    QCOMPARE(ReadBack(both), snippet + said);
    std::fclose(both);
  }

  // Standard output that takes nothing: the snippet is lost, and that is told.
  void aFailedWrite_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mode");
    QTest::newRow("full") << "/dev/full"
                          << "w";
    QTest::newRow("open for reading only") << "/dev/null"
                                           << "r";
  }
  void aFailedWrite() {
    QFETCH(QString, path);
    QFETCH(QString, mode);
    FakeBrowser browser;
    browser.document = std::make_shared<MemoryDocument>(std::vector<TableData>{});
    browser.onNavigate = [&] { QTimer::singleShot(0, &browser, [&] { browser.Progress(100, 100); }); };
    std::FILE* out = std::fopen(qPrintable(path), qPrintable(mode));
    QVERIFY(out);
    std::FILE* err = std::tmpfile();
    QCOMPARE(Code(PrintPage(browser, QString::fromLatin1(kAddress), {}, out, err)), 5);
    const QByteArray complaint = ReadBack(err);
    std::fclose(err);
    std::fclose(out);
    QVERIFY2(complaint.startsWith("quorvane: 記法を標準出力に書けませんでした: ") && complaint.count('\n') == 1,
             complaint);
  }

  // An outcome told while the load is asked for still ends the run.
  void anOutcomeDuringTheNavigateCall() {
    FakeBrowser browser;
    browser.onNavigate = [&] { browser.Fail(NetworkFailure(QStringLiteral("net::ERR_ABORTED"))); };
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    QCOMPARE(Code(PrintPage(browser, QString::fromLatin1(kAddress), {}, out, err)), 3);
    std::fclose(out);
    std::fclose(err);
  }
};

QTEST_MAIN(PrintOutcomeTest)
#include "print_outcome_test.moc"
