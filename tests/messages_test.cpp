// The notices on a scan's choices, word for word.
#include "window/messages.h"

#include <QTest>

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
  void choiceNotices_data() {
    QTest::addColumn<ChoiceReport>("report");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("clean") << ChoiceReport{} << QStringList{};
    QTest::newRow("line breaks") << With([](ChoiceReport& r) {
      r.lineBreaks = {1, u"1位 トロフィー×1 称号「覇者」"};
    }) << QStringList{"改行を空白にした選択肢: 1 件（「1位 トロフィー×1 称号「覇者」」）"};
    QTest::newRow("commas") << With([](ChoiceReport& r) {
      r.commas = {3, u"ドラゴン，討伐 300G"};
    }) << QStringList{"「,」を「，」にした選択肢: 3 件（「ドラゴン，討伐 300G」ほか）"};
    QTest::newRow("count marks") << With([](ChoiceReport& r) {
      r.countMarks = {2, u"ボス[2][0]"};
    }) << QStringList{"票数や設定と読まれないよう末尾に [0] を付けた選択肢: 2 件（「ボス[2][0]」ほか）"};
    QTest::newRow("duplicates") << With([](ChoiceReport& r) {
      r.duplicates = {1, u" A\t"};
    }) << QStringList{"前と同じ文字で、1 票が両方に入る選択肢: 1 件（「 A\t」）"};
    QTest::newRow("empty choices") << With([](ChoiceReport& r) { r.emptyChoices = 4; })
                                   << QStringList{"空の選択肢: 4 件（最初の投票で消えます）"};
    QTest::newRow("no choice") << With([](ChoiceReport& r) {
      r.noChoices = true;
    }) << QStringList{"選択肢がありません（ページの表が変わったか、イベントが終わったのかもしれません）"};
    QTest::newRow("every kind, in order")
        << With([](ChoiceReport& r) {
             r.noChoices = true;
             r.emptyChoices = 1;
             r.duplicates = {5, u"d"};
             r.countMarks = {1, u"c[0]"};
             r.commas = {1, u"b"};
             r.lineBreaks = {1, u"a"};
           })
        << QStringList{"改行を空白にした選択肢: 1 件（「a」）",
                       "「,」を「，」にした選択肢: 1 件（「b」）",
                       "票数や設定と読まれないよう末尾に [0] を付けた選択肢: 1 件（「c[0]」）",
                       "前と同じ文字で、1 票が両方に入る選択肢: 5 件（「d」ほか）",
                       "空の選択肢: 1 件（最初の投票で消えます）",
                       "選択肢がありません（ページの表が変わったか、イベントが終わったのかもしれません）"};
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

  // The first choice is cut after 20 characters, never between the two
  // halves of a character above U+FFFF.
  void aLongChoiceIsShortened_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("named");
    const QString a = QStringLiteral("あ");
    QTest::newRow("20 characters") << a.repeated(20) << a.repeated(20);
    QTest::newRow("21 characters") << a.repeated(21) << a.repeated(19) + u'…';
    QTest::newRow("200 characters") << a.repeated(200) << a.repeated(19) + u'…';
    QTest::newRow("a pair at the cut") << a.repeated(18) + QStringLiteral("\U0001F3AEx") << a.repeated(18) + u'…';
    QTest::newRow("a pair before the cut")
        << a.repeated(17) + QStringLiteral("\U0001F3AExy") << a.repeated(17) + QStringLiteral("\U0001F3AE…");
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
