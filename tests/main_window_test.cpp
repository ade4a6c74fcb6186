// The window with a fake browser control: layout, start state, the Run
// command, select-all and the copy.
#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <cstdlib>

#include "app/window_application.h"
#include "document_builders.h"
#include "expected_snippet.h"
#include "fake_browser.h"
#include "window/key_down.h"
#include "window/messages.h"
#include "window/qt_version.h"
#include "window_fixture.h"

using namespace quorvane;
using quorvane::testing::ExpectedSnippet;
using quorvane::testing::FakeBrowser;
using quorvane::testing::Table;
using quorvane::testing::WindowFixture;

Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// An event page: the first table is never read, the second holds the choices.
std::shared_ptr<const Document> EventDocument() {
  return std::make_shared<MemoryDocument>(
      std::vector<TableData>{Table({{u"お知らせ"}}), Table({{u"対象", u"報酬"}, {u"A", u"B"}, {u"C"}})});
}

}  // namespace

// A hidden helper window told as a frame, as the engine's is.
class HelperAccessible final : public QAccessibleObject {
 public:
  explicit HelperAccessible(QWindow* window) : QAccessibleObject(window) {}
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text) const override { return static_cast<QWindow*>(object())->title(); }
  QAccessible::Role role() const override { return QAccessible::Window; }
  QAccessible::State state() const override { return {}; }
};

// A window of no widget that a screen reader meets, as Qt Quick's are.
class HelperWindow final : public QWindow {
 public:
  QAccessibleInterface* accessibleRoot() const override {
    return QAccessible::queryAccessibleInterface(const_cast<HelperWindow*>(this));
  }
};

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  struct Fixture : WindowFixture<FakeBrowser> {
    // Shown, loaded and ready, with the event document in the control.
    void Ready() {
      browser->document = EventDocument();
      window.Load(QStringLiteral("http://127.0.0.1/"));
      window.show();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      browser->Progress(100, 100);
    }
  };

  static QStringList Lines(const QPlainTextEdit& box) { return box.toPlainText().split(u'\n'); }

 private slots:
  void layout_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("txt_OutPut") << "txt_OutPut" << QRect(0, 2, 675, 361);
    QTest::newRow("web_Event") << "web_Event" << QRect(284, 144, 73, 47);
    QTest::newRow("cmd_Run") << "cmd_Run" << QRect(538, 366, 139, 33);
    QTest::newRow("lbl_Notice") << "lbl_Notice" << QRect(0, 366, 538, 33);
  }
  void layout() {
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    Fixture f;
    QWidget* widget = f.window.findChild<QWidget*>(control, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    f.window.show();
    f.window.resize(900, 700);  // nothing follows a change of size
    QCOMPARE(widget->geometry(), geometry);
  }

  void windowAndStartState() {
    Fixture f;
    QCOMPARE(f.window.windowTitle(), QStringLiteral("祭り"));
    QCOMPARE(f.window.size(), QSize(678, 400));
    QStringList controls;
    for (QWidget* w : f.window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      controls << w->objectName();
    controls.sort();
    QCOMPARE(controls, (QStringList{"cmd_Run", "lbl_Notice", "txt_OutPut", "web_Event"}));
    QVERIFY(f.window.lbl_Notice->text().isEmpty());
    QVERIFY(f.window.lbl_Notice->toolTip().isEmpty());
    QCOMPARE(f.window.lbl_Notice->focusPolicy(), Qt::NoFocus);
    QCOMPARE(f.window.lbl_Notice->textFormat(), Qt::PlainText);
    QVERIFY(!f.window.lbl_Notice->accessibleName().isEmpty());
    QCOMPARE(f.window.cmd_Run->text(), QStringLiteral("作成"));
    QVERIFY(!f.window.cmd_Run->isDefault());
    QVERIFY(!f.window.cmd_Run->autoDefault());
    QVERIFY(f.window.cmd_Run->isEnabled());
    QVERIFY(f.window.txt_OutPut->toPlainText().isEmpty());
    QVERIFY(!f.window.txt_OutPut->isReadOnly());
    QCOMPARE(f.window.txt_OutPut->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(f.window.txt_OutPut->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.window.txt_OutPut->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!f.window.web_Event->isHidden());
    QVERIFY(f.browser->addresses.isEmpty());
    for (QWidget* w : f.window.findChildren<QWidget*>()) QVERIFY(!w->testAttribute(Qt::WA_SetFont));
  }

  // The size is fixed, and the frame offers no state that would change it:
  // minimize and close, never maximize or full screen.
  void theFrameOffersNoLargerState() {
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const Qt::WindowFlags flags = f.window.windowHandle()->flags();
    QVERIFY(!(flags & (Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint)));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint && flags & Qt::WindowCloseButtonHint && flags & Qt::WindowTitleHint);
    QCOMPARE(f.window.minimumSize(), QSize(678, 400));
    QCOMPARE(f.window.maximumSize(), QSize(678, 400));
  }

  // While the box is empty, a screen reader hears its grey hint as the
  // box's description, and why "作成" is off as the button's; once the box
  // holds the markup, the box says what it holds.
  void theHintAndWhyRunIsOffAreTold_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("runSays");  // a part of 作成's description
    QTest::newRow("loading") << "45/100"
                             << "読み込みが終わるまで";
    QTest::newRow("failed") << "failed"
                            << "読み込めなかったので押せません。F5";
    QTest::newRow("renderer ended") << "ended"
                                    << "終了したので押せません。F5";
    QTest::newRow("ready") << "100/100"
                           << "記法を作ります";
  }
  void theHintAndWhyRunIsOffAreTold() {
    QFETCH(QString, step);
    QFETCH(QString, runSays);
    Fixture f;
    f.window.Load(QStringLiteral("http://127.0.0.1/event/"));
    if (step == u"failed")
      f.browser->Fail(quorvane::testing::HttpFailure(404));
    else if (step == u"ended")
      f.browser->EndRenderer({RendererEnd::Kind::Crashed, SIGSEGV, -1, false});
    else
      f.browser->Progress(step.section(u'/', 0, 0).toInt(), 100);
    QVERIFY(!f.window.txt_OutPut->placeholderText().isEmpty());
    QCOMPARE(f.window.txt_OutPut->accessibleDescription(), f.window.txt_OutPut->placeholderText());
    QVERIFY2(f.window.cmd_Run->accessibleDescription().contains(runSays),
             qPrintable(f.window.cmd_Run->accessibleDescription()));
    f.window.txt_OutPut->SetText(QStringLiteral("#vote2(a,b)"));
    QCOMPARE(f.window.txt_OutPut->accessibleDescription(), BoxDescription());
    f.window.txt_OutPut->SetText({});
    QCOMPARE(f.window.txt_OutPut->accessibleDescription(), f.window.txt_OutPut->placeholderText());
  }

  // Tab brings the focus to the notice line, which then shows the style's
  // focus frame, as the button does.
  void theNoticeLineShowsItsFocus() {
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.browser->EndRenderer({RendererEnd::Kind::Killed, SIGKILL, -1, false});  // a notice
    QCOMPARE(f.window.lbl_Notice->focusPolicy(), Qt::TabFocus);
    // The frame's pixels: those of its second row that are not the
    // background, which the text never reaches.
    const auto framePixels = [&] {
      const QImage image = f.window.lbl_Notice->grab().toImage();
      const QRgb background = f.window.lbl_Notice->palette().color(QPalette::Window).rgb();
      int count = 0;
      for (int x = 0; x < image.width(); ++x) count += image.pixel(x, 1) != background;
      return count;
    };
    QCOMPARE(framePixels(), 0);
    f.window.cmd_Run->setFocus();
    QTest::keyClick(f.window.cmd_Run, Qt::Key_Tab);
    QVERIFY(f.window.lbl_Notice->hasFocus());
    QVERIFY2(framePixels() > f.window.lbl_Notice->width() / 2, "no focus frame");
  }

  void focusStartsInTheBoxAndTabFollowsTheOrder() {
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QCOMPARE(QApplication::focusWidget(), f.window.txt_OutPut);
    QTest::keyClick(f.window.txt_OutPut, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.window.web_Event);
    QTest::keyClick(f.window.web_Event, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.window.cmd_Run);
    QTest::keyClick(f.window.cmd_Run, Qt::Key_Tab);  // the notice line takes no focus
    QCOMPARE(QApplication::focusWidget(), f.window.txt_OutPut);
    QVERIFY(f.window.txt_OutPut->toPlainText().isEmpty());  // Tab moved, typed nothing
  }

  void keyDownArguments_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("shift");
    QTest::newRow("A") << int(Qt::Key_A) << Qt::KeyboardModifiers() << 65 << 0;
    QTest::newRow("Shift+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 65 << 1;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier) << 65 << 2;
    QTest::newRow("Alt+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::AltModifier) << 65 << 4;
    QTest::newRow("Ctrl+Shift+Alt+A") << int(Qt::Key_A) << (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)
                                      << 65 << 7;
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << Qt::KeyboardModifiers(Qt::ControlModifier) << 66 << 2;
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 13 << 0;
  }
  void keyDownArguments() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, keyCode);
    QFETCH(int, shift);
    const KeyDown down = ToKeyDown(QKeyEvent(QEvent::KeyPress, key, modifiers));
    QCOMPARE(down.keyCode, keyCode);
    QCOMPARE(down.shift, shift);
  }

  void selectAllHandler_data() {
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("selects");
    QTest::newRow("Ctrl+A") << 65 << 2 << true;
    QTest::newRow("Ctrl+Shift+A") << 65 << 3 << false;
    QTest::newRow("Ctrl+Alt+A") << 65 << 6 << false;
    QTest::newRow("Alt+A") << 65 << 4 << false;
    QTest::newRow("Shift+A") << 65 << 1 << false;
    QTest::newRow("A") << 65 << 0 << false;
    QTest::newRow("Ctrl+B") << 66 << 2 << false;
  }
  void selectAllHandler() {
    QFETCH(int, keyCode);
    QFETCH(int, shift);
    QFETCH(bool, selects);
    Fixture f;
    f.window.txt_OutPut->SetText(QStringLiteral("一行目\n\U0001F3AE二行目"));
    QTextCursor caret = f.window.txt_OutPut->textCursor();
    caret.setPosition(2);
    f.window.txt_OutPut->setTextCursor(caret);

    f.window.txt_OutPut_KeyDown(static_cast<qint16>(keyCode), static_cast<qint16>(shift));
    const QTextCursor after = f.window.txt_OutPut->textCursor();
    if (selects) {
      QCOMPARE(after.selectionStart(), 0);
      QCOMPARE(after.selectionEnd(), 9);  // UTF-16 code units, the line break one of them
      QCOMPARE(after.selectedText().size(), 9);
    } else {
      QVERIFY(!after.hasSelection());
      QCOMPARE(after.position(), 2);
    }
  }

  void selectAllInAnEmptyBox() {
    Fixture f;
    f.window.txt_OutPut_KeyDown(65, 2);
    QCOMPARE(f.window.txt_OutPut->textCursor().selectionStart(), 0);
    QCOMPARE(f.window.txt_OutPut->textCursor().selectionEnd(), 0);
    QVERIFY(f.errors.empty());
  }

  // Real key presses in the box, as the user types them. `text` is the text
  // that the key event carries: X11 gives a letter's text with Alt held too,
  // and a control character with Ctrl.
  void keysInTheBox_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("selectsAll");
    QTest::addColumn<QString>("textAfter");
    const QString typed = QStringLiteral("typed");
    const Qt::KeyboardModifiers none;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier) << QString() << false
                            << true << typed;
    QTest::newRow("Ctrl+A auto-repeat") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier) << QString()
                                        << true << true << typed;
    QTest::newRow("Ctrl+A with its control character") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                                       << QStringLiteral("\x01") << false << true << typed;
    QTest::newRow("Ctrl+Shift+A") << int(Qt::Key_A) << (Qt::ControlModifier | Qt::ShiftModifier) << QString() << false
                                  << false << typed;
    QTest::newRow("Ctrl+Alt+A") << int(Qt::Key_A) << (Qt::ControlModifier | Qt::AltModifier) << QString() << false
                                << false << typed;
    QTest::newRow("Ctrl+Alt+A with a letter")
        << int(Qt::Key_A) << (Qt::ControlModifier | Qt::AltModifier) << "a" << false << false << typed;
    QTest::newRow("Alt+A with a letter") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::AltModifier) << "a" << false
                                         << false << typed;
    QTest::newRow("Alt+Shift+A with a letter")
        << int(Qt::Key_A) << (Qt::AltModifier | Qt::ShiftModifier) << "A" << false << false << typed;
    QTest::newRow("Ctrl+Shift+A with a letter")
        << int(Qt::Key_A) << (Qt::ControlModifier | Qt::ShiftModifier) << "A" << false << false << typed;
    QTest::newRow("Super+A with a letter")
        << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::MetaModifier) << "a" << false << false << typed;
    QTest::newRow("Super+Shift+A with a letter")
        << int(Qt::Key_A) << (Qt::MetaModifier | Qt::ShiftModifier) << "A" << false << false << typed;
    QTest::newRow("A types") << int(Qt::Key_A) << none << "a" << false << false << typed + "a";
    QTest::newRow("Shift+A types") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "A" << false
                                   << false << typed + "A";
    QTest::newRow("A auto-repeat types") << int(Qt::Key_A) << none << "a" << true << false << typed + "a";
  }
  void keysInTheBox() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, selectsAll);
    QFETCH(QString, textAfter);
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QTest::keyClicks(f.window.txt_OutPut, QStringLiteral("typed"));  // by the user

    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(f.window.txt_OutPut, &press);

    const QTextCursor cursor = f.window.txt_OutPut->textCursor();
    QCOMPARE(f.window.txt_OutPut->toPlainText(), textAfter);
    if (selectsAll) {
      QCOMPARE(cursor.selectionStart(), 0);
      QCOMPARE(cursor.selectionEnd(), textAfter.size());
    } else {
      QVERIFY(!cursor.hasSelection());
    }
  }

  // Ctrl+A, Ctrl+C after a press copies the snippet with each CR LF turned
  // into LF and every other character as the choice list has it (the
  // page's line breaks are spaces there); so does a part of it, a drag, and
  // the box after the user has typed in it.
  // The box's own SetText keeps what made each line break; QPlainTextEdit's
  // setPlainText, called through the base, is harmless: its copy is the
  // document's, each line break a line feed.
  void theBoxsTextAndTheBasesText() {
    Fixture f;
    OutputBox* box = f.window.txt_OutPut;
    auto copied = [&] {
      box->selectAll();
      const std::unique_ptr<QMimeData> data(box->createMimeDataFromSelection());
      return data->text();
    };
    box->SetText(QStringLiteral("a\r\nb\rc\u00A0d"));
    QCOMPARE(copied(), QStringLiteral("a\r\nb\rc\u00A0d"));
    static_cast<QPlainTextEdit*>(box)->setPlainText(QStringLiteral("a\r\nb\rc\u00A0d"));
    QCOMPARE(box->blockCount(), 3);
    QCOMPARE(copied(), QStringLiteral("a\nb\nc\u00A0d"));
    QTest::keyClicks(box, QStringLiteral("x"));  // and the box follows what comes after
    QCOMPARE(copied(), box->toPlainText());
  }

  void theCopyIsTheSnippet_data() {
    QTest::addColumn<QString>("cell");    // the one cell, as the page gives it
    QTest::addColumn<QString>("copied");  // its choice in the copy
    QTest::newRow("no-break space") << QStringLiteral("100G\u00A0") << QStringLiteral("100G\u00A0");
    // The separators would split the vote line in the box and in a wiki.
    QTest::newRow("line separator") << QStringLiteral("A\u2028B") << QStringLiteral("A B");
    QTest::newRow("paragraph separator") << QStringLiteral("A\u2029B") << QStringLiteral("A B");
    QTest::newRow("lone CR") << QStringLiteral("A\rB\r") << QStringLiteral("A B ");
    QTest::newRow("CR LF") << QStringLiteral("A\r\nB") << QStringLiteral("A B");
    QTest::newRow("CR before CR LF") << QStringLiteral("A\r\r\nB") << QStringLiteral("A  B");
    QTest::newRow("frame marks") << QStringLiteral("A\uFDD0B\uFDD1") << QStringLiteral("A\uFDD0B\uFDD1");
    QTest::newRow("tab, object mark, above U+FFFF")
        << QStringLiteral("\t\uFFFC\U0001F3AE") << QStringLiteral("\t\uFFFC\U0001F3AE");
  }
  void theCopyIsTheSnippet() {
    QFETCH(QString, cell);
    QFETCH(QString, copied);
    Fixture f;
    f.Ready();
    f.browser->document = std::make_shared<MemoryDocument>(
        std::vector<TableData>{Table({{u"お知らせ"}}), Table({{u"対象"}, {cell.toStdU16String()}})});
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    OutputBox* box = f.window.txt_OutPut;
    box->setFocus();
    QClipboard* clipboard = QApplication::clipboard();
    const QString expected = ExpectedSnippet(copied, QStringLiteral("\n"));
    auto copy = [&] {
      clipboard->setText(QStringLiteral("before the copy"));
      QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
      return clipboard->text();
    };

    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(copy(), expected);
    const std::unique_ptr<QMimeData> dragged(box->createMimeDataFromSelection());
    QCOMPARE(dragged->text(), expected);

    // From the vote line to the end: the document counts each line break as
    // one position, and there is none before that line but line feeds.
    const qsizetype voteLine = expected.indexOf(u"#vote2(");
    QTextCursor part = box->textCursor();
    part.setPosition(int(voteLine));
    part.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    box->setTextCursor(part);
    QCOMPARE(copy(), expected.mid(voteLine));

    // Typed before and after the snippet, the Japanese through the input
    // method: the snippet's characters stay.
    auto commit = [&](const QString& text) {
      QInputMethodEvent event;
      event.setCommitString(text);
      QApplication::sendEvent(box, &event);
    };
    box->moveCursor(QTextCursor::Start);
    commit(QStringLiteral("前"));
    box->moveCursor(QTextCursor::End);
    commit(QStringLiteral("後"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("x"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(copy(), QStringLiteral("前") + expected + QStringLiteral("後\nx"));
    QVERIFY(f.errors.empty());
  }

  // A line so long that wrapping it at word boundaries would freeze the
  // window (a vote line of many choices without spaces) wraps anywhere;
  // other text wraps at word boundaries. The text and its copy stay exact.
  void aVeryLongLineWrapsAnywhere_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("anywhere");
    QTest::newRow("the snippet of a small page")
        << ExpectedSnippet(QStringLiteral("A B,C"), QStringLiteral("\n")) << false;
    QTest::newRow("10,000 characters") << QStringLiteral("Goblin1,").repeated(1250) << false;
    QTest::newRow("a longer line") << QStringLiteral("a\n") + QStringLiteral("Goblin1,").repeated(1251) + u'\n' << true;
  }
  void aVeryLongLineWrapsAnywhere() {
    QFETCH(QString, text);
    QFETCH(bool, anywhere);
    Fixture f;
    OutputBox* box = f.window.txt_OutPut;
    box->SetText(text);
    QCOMPARE(box->wordWrapMode(), anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    QCOMPARE(box->toPlainText(), text);
    box->selectAll();
    const std::unique_ptr<QMimeData> copied(box->createMimeDataFromSelection());
    QCOMPARE(copied->text(), text);
    box->SetText(QStringLiteral("short"));  // a new text, a new start
    QCOMPARE(box->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
  }

  // A long line that the user pastes wraps anywhere from then on.
  void aPastedLongLineWrapsAnywhere() {
    Fixture f;
    OutputBox* box = f.window.txt_OutPut;
    box->SetText(QStringLiteral("short\n"));
    box->moveCursor(QTextCursor::End);
    box->insertPlainText(QStringLiteral("Goblin1,").repeated(2000));
    QCOMPARE(box->wordWrapMode(), QTextOption::WrapAnywhere);
    QCOMPARE(box->toPlainText(), QStringLiteral("short\n") + QStringLiteral("Goblin1,").repeated(2000));
  }

  // The placeholder is drawn in the empty box alone: the text of a press
  // covers it.
  void thePlaceholderGoesWithText() {
    Fixture f;
    f.Ready();
    OutputBox* box = f.window.txt_OutPut;
    const QString hint = box->placeholderText();
    QVERIFY(!hint.isEmpty());
    auto look = [&](const QString& placeholder) {
      box->SetPlaceholder(placeholder);
      return box->viewport()->grab().toImage();
    };
    QVERIFY(look(hint) != look(QString()));
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QVERIFY(!box->toPlainText().isEmpty());
    QCOMPARE(look(hint), look(QString()));
  }

  // The hint reads as a hint under any palette: it is drawn in a colour
  // that differs from the text's, under a dark palette too, where a style may
  // give the placeholder the text's own colour; and it still shows against
  // the background. Whether the palette comes before the window or changes
  // after.
  void thePlaceholderIsAHint_data() {
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("placeholder");  // as the palette gives it
    QTest::addColumn<bool>("later");          // the window's palette changes once it is shown
    const QColor light(0xee, 0xee, 0xec), dark(0x2d, 0x2d, 0x2d);
    QTest::newRow("dark, the placeholder as the text") << light << dark << light << false;
    QTest::newRow("dark, the placeholder as the text, later") << light << dark << light << true;
    QTest::newRow("dark, the placeholder as the background") << light << dark << dark << false;
    QTest::newRow("light, the placeholder as the text")
        << QColor(Qt::black) << QColor(Qt::white) << QColor(Qt::black) << false;
  }
  void thePlaceholderIsAHint() {
    QFETCH(QColor, text);
    QFETCH(QColor, base);
    QFETCH(QColor, placeholder);
    QFETCH(bool, later);
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    QPalette palette = before;
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    if (!later) QApplication::setPalette(palette);  // as a style gives it
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    if (later) f.window.setPalette(palette);
    f.window.cmd_Run->setFocus();  // no caret in the box

    // The colour of a drawing's strokes: its pixel farthest from the background.
    auto distance = [](const QColor& a, const QColor& b) {
      return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    OutputBox* box = f.window.txt_OutPut;
    auto ink = [&] {
      const QImage image = box->viewport()->grab().toImage();
      QColor farthest = base;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (const QColor pixel = image.pixelColor(x, y); distance(pixel, base) > distance(farthest, base))
            farthest = pixel;
      return farthest;
    };
    const QString words = QStringLiteral("「作成」を押すと投票用の記法ができます");
    box->SetPlaceholder(words);
    const QColor hint = ink();
    box->SetText(words);
    const QColor typed = ink();
    QCOMPARE(typed, text);
    const int contrast = distance(text, base);
    QVERIFY2(distance(hint, typed) >= contrast / 4,
             qPrintable(hint.name() + QStringLiteral(" against ") + typed.name()));
    QVERIFY2(distance(hint, base) >= contrast / 4, qPrintable(hint.name() + QStringLiteral(" on ") + base.name()));
  }

  void ctrlAElsewhereLeavesTheBoxAlone() {
    Fixture f;
    f.Ready();
    f.window.txt_OutPut->SetText(QStringLiteral("text"));
    for (QWidget* focus : {static_cast<QWidget*>(f.window.cmd_Run), static_cast<QWidget*>(f.window.web_Event)}) {
      QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
      QVERIFY(!f.window.txt_OutPut->textCursor().hasSelection());
    }
  }

  void runWritesTheSnippetOfTheDocument() {
    Fixture f;
    f.Ready();
    f.window.txt_OutPut->SetText(QStringLiteral("ユーザーの書き込み"));
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);

    const QStringList lines = Lines(*f.window.txt_OutPut);
    QCOMPARE(lines.size(), 16);
    QCOMPARE(f.window.txt_OutPut->blockCount(), 16);
    QCOMPARE(lines[0], QStringLiteral("一人一票｡"));
    QCOMPARE(lines[3], QStringLiteral("#vote2(A B,C,format=votenum[0])"));
    QCOMPARE(lines[15], QStringLiteral("----"));
    QVERIFY(!f.window.txt_OutPut->toPlainText().contains(u'\r'));
    QCOMPARE(f.window.txt_OutPut->toPlainText().size(), 94 + 5 - 15);  // each CR LF became one line break
    QCOMPARE(QApplication::focusWidget(), f.window.cmd_Run);
    QVERIFY(!f.window.txt_OutPut->textCursor().hasSelection());

    const QString first = f.window.txt_OutPut->toPlainText();
    f.window.txt_OutPut->appendPlainText(QStringLiteral("追記"));
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QCOMPARE(f.window.txt_OutPut->toPlainText(), first);
    QVERIFY(f.errors.empty());
  }

  // The notice line says what the press changed in the choices, the whole
  // of it on hover and to screen readers; the box holds the markup alone.
  // A press that has nothing to say clears it.
  void theNoticeLineTellsEachPress() {
    Fixture f;
    f.Ready();
    f.browser->document = std::make_shared<MemoryDocument>(std::vector<TableData>{
        Table({{u"お知らせ"}}),
        Table({{u"対象", u"報酬"}, {u"1位", u"トロフィー×1\n称号「覇者」"}, {u"ドラゴン,討伐", u"300G"}})});
    QLabel* notice = f.window.lbl_Notice;
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);

    const QString said = QStringLiteral(
        "改行を空白にした選択肢: 1 件（「1位 トロフィー×1 称号「覇者」」）\n"
        "「,」を「，」にした選択肢: 1 件（「ドラゴン，討伐 300G」）");
    QCOMPARE(
        f.window.txt_OutPut->toPlainText(),
        ExpectedSnippet(QStringLiteral("1位 トロフィー×1 称号「覇者」,ドラゴン，討伐 300G"), QStringLiteral("\n")));
    const QString shown = notice->text();
    QVERIFY2(!shown.contains(u'\n'), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("改行を空白にした選択肢: 1 件")), qPrintable(shown));
    QVERIFY(notice->fontMetrics().horizontalAdvance(shown) <= notice->contentsRect().width());
    QTextDocument tip;
    tip.setHtml(notice->toolTip());
    QCOMPARE(tip.toPlainText(), said);
    QCOMPARE(notice->accessibleDescription(), said);
    QCOMPARE(notice->font(), f.window.font());
    QCOMPARE(QApplication::focusWidget(), f.window.cmd_Run);

    f.window.txt_OutPut->setFocus();
    QTest::keyClick(f.window.txt_OutPut, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.window.txt_OutPut->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'),
             f.window.txt_OutPut->toPlainText());

    f.browser->document = EventDocument();
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QCOMPARE(Lines(*f.window.txt_OutPut)[3], QStringLiteral("#vote2(A B,C,format=votenum[0])"));
    QVERIFY(notice->text().isEmpty());
    QVERIFY(notice->toolTip().isEmpty());
    QVERIFY(notice->accessibleDescription().isEmpty());
    QVERIFY(f.errors.empty());
  }

  // What the page's text holds of control characters shows as escapes in
  // the notice line, its tooltip and its description, one line each; the
  // markup in the box is the product and keeps its tab.
  void theNoticeLineShowsControlCharactersAsEscapes() {
    Fixture f;
    f.Ready();
    f.browser->document = std::make_shared<MemoryDocument>(std::vector<TableData>{
        Table({{u"お知らせ"}}), Table({{u"対象"}, {u"A"}, {u"A\t"}, {u"\x1b]0;x\u0007B\u0085C"}})});
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QCOMPARE(Lines(*f.window.txt_OutPut)[3], QStringLiteral("#vote2(A,A\t,]0;xB C,format=votenum[0])"));
    const QString said = QStringLiteral(
        "前と同じ文字で、1 票が両方に入る選択肢: 1 件（「A\\x09」）\n"
        "改行を空白にした選択肢: 1 件（「]0;xB C」）\n"
        "目に見えない文字を取り除いた選択肢: 1 件（「]0;xB C」）");
    QLabel* notice = f.window.lbl_Notice;
    QCOMPARE(notice->accessibleDescription(), said);
    QTextDocument tip;
    tip.setHtml(notice->toolTip());
    QCOMPARE(tip.toPlainText(), said);
    QVERIFY2(!notice->text().contains(u'\t') && !notice->text().contains(u'\n'), qPrintable(notice->text()));
  }

  // The hint of a failed load names the address and the engine's words, each
  // on its line, whatever they hold.
  void aFailedLoadsHintShowsControlCharactersAsEscapes() {
    Fixture f;
    f.window.Load(QStringLiteral("http://127.0.0.1/\x1b]0;title\x07\u2028x"));
    f.browser->Fail(LoadFailure{LoadFailure::Kind::Network, -1, QStringLiteral("net::ERR_\r\nX"), {}});
    QCOMPARE(f.window.txt_OutPut->placeholderText(),
             QStringLiteral("ページを読み込めませんでした: net::ERR_\\x0d\\x0aX\n"
                            "http://127.0.0.1/\\x1b]0;title\\x07\\u2028x\n"
                            "F5 を押すと、もう一度読み込みます"));
  }

  // Notices longer than the band are cut to fit, with "…"; a choice that
  // looks like markup shows as the text it is.
  // The read runs in the engine: the press waits for its answer, and a
  // press meanwhile starts no second read.
  void aPressDuringAReadStartsNoSecondRead() {
    Fixture f;
    f.Ready();
    f.browser->holdReads = true;
    f.window.txt_OutPut->SetText(QStringLiteral("前の文章"));
    QSignalSpy done(&f.window, &frm_Main::RunDone);
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QCOMPARE(f.browser->reads, 1);
    QCOMPARE(f.window.txt_OutPut->toPlainText(), QStringLiteral("前の文章"));
    QVERIFY(done.isEmpty());
    f.browser->AnswerRead();
    QCOMPARE(done.count(), 1);
    QCOMPARE(Lines(*f.window.txt_OutPut)[3], QStringLiteral("#vote2(A B,C,format=votenum[0])"));
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QCOMPARE(f.browser->reads, 2);
    QVERIFY(f.errors.empty());
  }

  void aSlowReadIsToldAndItsAnswerReplacesTheWord() {
    Fixture f;
    f.Ready();
    f.browser->holdReads = true;
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QTRY_COMPARE(f.window.lbl_Notice->text(), QStringLiteral("ページを読み取っています…"));
    f.browser->AnswerRead();
    QVERIFY(f.window.lbl_Notice->text().isEmpty());  // the event document needs no notice
  }

  void aFailedReadKeepsTheBoxAndSaysWhy_data() {
    QTest::addColumn<ReadFailure>("why");
    QTest::addColumn<QString>("told");
    QTest::newRow("renderer ended") << ReadFailure::RendererEnded << QStringLiteral("プロセスが終了");
    QTest::newRow("unusable") << ReadFailure::Unusable << QStringLiteral("表の形");
    QTest::newRow("no answer") << ReadFailure::NoAnswer << QStringLiteral("応答しません");
  }
  void aFailedReadKeepsTheBoxAndSaysWhy() {
    QFETCH(ReadFailure, why);
    QFETCH(QString, told);
    Fixture f;
    f.Ready();
    f.window.txt_OutPut->SetText(QStringLiteral("編集中の文章"));
    f.browser->holdReads = true;
    QSignalSpy done(&f.window, &frm_Main::RunDone);
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    f.browser->FailRead(why);
    QCOMPARE(done.count(), 1);
    QCOMPARE(f.window.txt_OutPut->toPlainText(), QStringLiteral("編集中の文章"));
    const QString notice = f.window.lbl_Notice->accessibleDescription();
    QVERIFY2(notice.startsWith(QStringLiteral("ページを読み取れませんでした")) && notice.contains(told),
             qPrintable(notice));
    // "作成" stays usable, and the next press asks the control again.
    QVERIFY(f.window.cmd_Run->isEnabled());
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QCOMPARE(f.browser->reads, 2);
    QVERIFY(f.errors.empty());
  }

  // The most serious notice first. What does not fit in the band is
  // counted, "ほか N 件"; the whole of it is the tooltip and, for a screen
  // reader, the description.
  void notAllNoticesFit() {
    Fixture f;
    f.Ready();
    f.browser->document = std::make_shared<MemoryDocument>(std::vector<TableData>{
        Table({{u"お知らせ"}}),
        Table({{u"対象"}, {u"<b>太字</b>\n&lt;"}, {u"A,B"}, {u"ボス[2]"}, {u"<b>太字</b>\n&lt;"}, {}})});
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QLabel* notice = f.window.lbl_Notice;
    const QStringList lines = {
        QStringLiteral("前と同じ文字で、1 票が両方に入る選択肢: 1 件（「<b>太字</b> &lt;」）"),
        QStringLiteral("空の選択肢: 1 件（最初の投票で、wiki によって消えるか「[0]」という名の選択肢になります）"),
        QStringLiteral("改行を空白にした選択肢: 2 件（「<b>太字</b> &lt;」ほか）"),
        QStringLiteral("「,」を「，」にした選択肢: 1 件（「A，B」）"),
        QStringLiteral("票数や設定と読まれないよう末尾に [0] を付けた選択肢: 1 件（「ボス[2][0]」）")};
    QCOMPARE(notice->accessibleDescription(), lines.join(u'\n'));
    QTextDocument tip;
    tip.setHtml(notice->toolTip());
    QCOMPARE(tip.toPlainText(), lines.join(u'\n'));
    const QString shown = notice->text();
    QVERIFY(notice->fontMetrics().horizontalAdvance(shown) <= notice->contentsRect().width());
    const QString separator = QStringLiteral("　／　");
    const QStringList parts = shown.split(separator);
    QVERIFY2(parts.size() >= 2 && parts.size() < lines.size() + 1, qPrintable(shown));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) QCOMPARE(parts[i], lines[i]);  // whole, in order
    QCOMPARE(parts.last(), QStringLiteral("ほか %1 件").arg(lines.size() - (parts.size() - 1)));
  }

  // With a larger font not even the first notice fits: it is cut, and the
  // line still says how many more there are.
  void aLargerFontStillCountsTheRest() {
    Fixture f;
    QFont large = f.window.font();
    large.setPointSizeF(large.pointSizeF() * 2.5);
    f.window.setFont(large);
    f.Ready();
    f.browser->document = std::make_shared<MemoryDocument>(
        std::vector<TableData>{Table({{u"お知らせ"}}), Table({{u"対象"}, {u"A,B"}, {u"A,B"}})});
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    const QString shown = f.window.lbl_Notice->text();
    QVERIFY2(shown.startsWith(QStringLiteral("前と")) && shown.contains(u'…') &&
                 shown.endsWith(QStringLiteral("　／　ほか 1 件")),
             qPrintable(shown));
    QVERIFY(f.window.lbl_Notice->fontMetrics().horizontalAdvance(shown) <= f.window.lbl_Notice->contentsRect().width());
  }

  // From the keyboard: Tab after "作成" reaches the notice line while it has
  // notices, and the line then shows every one of them in full, over the
  // foot of the box; leaving it gives the one line back. Without notices Tab
  // passes it by.
  void theNoticesCanBeReadFromTheKeyboard() {
    Fixture f;
    f.Ready();
    f.browser->document = std::make_shared<MemoryDocument>(std::vector<TableData>{
        Table({{u"お知らせ"}}),
        Table({{u"対象"}, {u"とても長い名前の選択肢,その一"}, {u"とても長い名前の選択肢,その一"}, {u"ボス[2]"}, {}})});
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QLabel* notice = f.window.lbl_Notice;
    const QStringList all = notice->accessibleDescription().split(u'\n');
    QCOMPARE(all.size(), 4);
    QVERIFY(notice->text().contains(QStringLiteral("ほか")));
    QCOMPARE(QApplication::focusWidget(), f.window.cmd_Run);

    QTest::keyClick(f.window.cmd_Run, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), notice);
    QCOMPARE(notice->text(), all.join(u'\n'));
    QVERIFY(notice->wordWrap());
    QCOMPARE(notice->geometry().bottom(), 398);
    QVERIFY(notice->height() >= notice->heightForWidth(notice->width()));  // nothing is cut
    const QImage open = f.window.grab().toImage();

    QTest::keyClick(notice, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.window.txt_OutPut);
    QCOMPARE(notice->geometry(), QRect(0, 366, 538, 33));
    QVERIFY(notice->text().contains(QStringLiteral("ほか")));
    QVERIFY(f.window.grab().toImage() != open);

    f.browser->document = EventDocument();  // nothing to say
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QTest::keyClick(f.window.cmd_Run, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.window.txt_OutPut);
    QVERIFY(f.errors.empty());
  }

  // Each new notice changes the notice line's description once; a press that
  // says the same again changes nothing. Each press with notices has them
  // spoken once, wherever the focus is: an announcement where Qt has one,
  // else a notification that shows up. Qt tells accessibility events only
  // with an accessibility bus: CTest runs this once more under
  // with_accessibility_bus.sh.
  void eachNoticeIsToldOnce() {
    static QList<QAccessible::Event> told;
    static QStringList spoken;
    told.clear();
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
      if (!event->object()) return;
      if (event->object()->objectName() == u"lbl_Notice") told << event->type();
#if QUORVANE_QT_ANNOUNCES
      if (event->type() == QAccessible::Announcement && event->object()->objectName() == u"lbl_Notice")
        spoken << static_cast<QAccessibleAnnouncementEvent*>(event)->message();
#else
      if (event->type() == QAccessible::ObjectShow && event->object()->objectName() == u"NoticesTold")
        spoken << event->accessibleInterface()->text(QAccessible::Description);
#endif
    });
    const auto restore = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });
    QAccessible::setActive(true);
    if (QGuiApplication::platformName() == u"offscreen" ||
        !QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
      QSKIP("no accessibility bus: Qt tells no accessibility events");
    Fixture f;  // shown, where no window manager makes it active
    f.window.Load(QStringLiteral("http://127.0.0.1/"));
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.browser->Progress(100, 100);
    f.browser->document = std::make_shared<MemoryDocument>(
        std::vector<TableData>{Table({{u"お知らせ"}}), Table({{u"対象"}, {u"A,B"}, {u"ボス[2]"}})});
    told.clear();
    spoken.clear();
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QCOMPARE(told.count(QAccessible::DescriptionChanged), 1);
    const QString notices = f.window.lbl_Notice->accessibleDescription();
    QVERIFY(notices.contains(QStringLiteral("「A，B」")));
    QCOMPARE(spoken, QStringList{notices});
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QCOMPARE(told.count(QAccessible::DescriptionChanged), 1);
    QCOMPARE(spoken, QStringList({notices, notices}));
    f.browser->document = EventDocument();
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QCOMPARE(told.count(QAccessible::DescriptionChanged), 2);
    QCOMPARE(spoken.size(), 2);  // no notices, nothing spoken
  }

  // While the control shows the error of a later load, a press makes the
  // poll of the page read before it, and says so first.
  void aPressAfterALaterFailureSaysSo() {
    Fixture f;
    f.Ready();
    f.browser->shownFailure =
        LoadFailure{LoadFailure::Kind::HttpStatus, 404, {}, QUrl(QStringLiteral("http://127.0.0.1:8/gone"))};
    f.browser->document =
        std::make_shared<MemoryDocument>(std::vector<TableData>{Table({{u"お知らせ"}}), Table({{u"対象"}, {u"A,B"}})});
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QCOMPARE(Lines(*f.window.txt_OutPut)[3], QStringLiteral("#vote2(A，B,format=votenum[0])"));
    const QStringList notices = f.window.lbl_Notice->accessibleDescription().split(u'\n');
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices[0], PageBeforeFailureNotice(*f.browser->shownFailure));
    QVERIFY2(notices[0].contains(QStringLiteral("HTTP 404")) && notices[0].contains(QStringLiteral("前に読んだページ")),
             qPrintable(notices[0]));
    QVERIFY(f.window.lbl_Notice->text().startsWith(QStringLiteral("移動先のページ")));

    f.browser->shownFailure.reset();  // a load has succeeded since
    f.browser->document = EventDocument();
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QVERIFY(f.window.lbl_Notice->accessibleDescription().isEmpty());
  }

  // To a screen reader the window is a frame named by its title; the
  // browser control, once hidden, is neither showing nor focused, and has
  // nothing inside it to reach.
  void theWindowAndTheHiddenBrowserToAScreenReader() {
    Fixture f;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&f.window);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("祭り"));
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.window.Load(QStringLiteral("http://127.0.0.1/"));
    f.browser->setFocus();
    QAccessibleInterface* browser = QAccessible::queryAccessibleInterface(f.browser);
    QVERIFY(browser->state().focused && !browser->state().invisible);
    f.browser->Progress(100, 100);
    QVERIFY(f.browser->isHidden());
    QVERIFY(browser->state().invisible);
    QVERIFY(!browser->state().focused && !browser->state().focusable);
    QCOMPARE(browser->childCount(), 0);
    QVERIFY(!f.browser->hasFocus());
  }
  // A screen reader lists the tool's own windows, never a hidden helper
  // window of no widget (as the engine makes to render the page's view in).
  void aScreenReaderListsOnlyTheWindow() {
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    static QWindow* helperWindow = nullptr;
    HelperWindow helper;
    helperWindow = &helper;
    QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
      return object == helperWindow ? new HelperAccessible(helperWindow) : nullptr;
    });
    const auto restore = qScopeGuard([] { helperWindow = nullptr; });
    helper.setTitle(QStringLiteral("Offscreen"));
    helper.create();
    QVERIFY(helper.accessibleRoot());
    QVERIFY(QGuiApplication::topLevelWindows().contains(&helper));
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(application);
    QCOMPARE(application->role(), QAccessible::Application);
    QStringList listed;
    for (int i = 0; i < application->childCount(); ++i) {
      QAccessibleInterface* window = application->child(i);
      listed << window->text(QAccessible::Name);
      QCOMPARE(application->indexOfChild(window), i);
      QCOMPARE(window->parent(), application);
    }
    QCOMPARE(listed, QStringList{QStringLiteral("祭り")});
  }

  void runOnAnEmptyChoiceList() {
    Fixture f;
    f.Ready();
    f.browser->document = std::make_shared<MemoryDocument>(std::vector<TableData>{});
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QCOMPARE(Lines(*f.window.txt_OutPut)[3], QStringLiteral("#vote2(,format=votenum[0])"));
    QCOMPARE(f.window.txt_OutPut->toPlainText().size(), 94 - 15);
  }

  void aFailedRunLeavesTheBoxAsItWas() {
    Fixture f;
    f.Ready();
    f.window.txt_OutPut->SetText(QStringLiteral("編集中の文章"));
    f.browser->document = nullptr;
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QCOMPARE(f.window.txt_OutPut->toPlainText(), QStringLiteral("編集中の文章"));
    QCOMPARE(f.errors.size(), 1);
    QCOMPARE(f.errors[0].code(), ErrorCode::NoDocument);
    QCOMPARE(f.errors[0].number(), 91);
  }

  void theReportShowsTheErrorThenEndsTheProgram() {
    QString shown;
    QTimer::singleShot(0, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      shown = box->text();
      box->accept();
    });
    ShowErrorAndQuit(Error(ErrorCode::NotSupported, "rows"));
    QVERIFY2(
        shown.contains(u"438") && shown.contains(QStringLiteral("サポートしていません")) && shown.contains(u"rows"),
        qPrintable(shown));
    QCOMPARE(QApplication::exec(), EXIT_FAILURE);  // the program's loop ends as soon as it runs
  }

  // The window shows the tool's icon and belongs to its desktop entry.
  void theWindowHasItsIcon() {
    SetUpWindowApplication();
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(QUORVANE_APP_ID));
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QIcon icon = f.window.windowHandle()->icon();
    QVERIFY(!icon.isNull());
    for (int size : {16, 32, 48, 128}) {
      const QImage image = icon.pixmap(size).toImage();
      QCOMPARE(image.size(), QSize(size, size));
      // The lantern's red in the middle, nothing in the corner.
      const QColor middle = image.pixelColor(size / 2, size / 2);
      QVERIFY2(middle.red() > 200 && middle.green() < 100 && middle.blue() < 100, qPrintable(middle.name()));
      QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }
  }

  void enterInsertsALineBreakAndPressesNothing() {
    Fixture f;
    f.Ready();
    f.window.txt_OutPut->setFocus();
    QSignalSpy clicks(f.window.cmd_Run, &QPushButton::clicked);
    QTest::keyClicks(f.window.txt_OutPut, QStringLiteral("ab"));
    QTest::keyClick(f.window.txt_OutPut, Qt::Key_Return);
    QTest::keyClick(f.window.txt_OutPut, Qt::Key_Enter);
    QTest::keyClick(f.window.txt_OutPut, Qt::Key_Escape);
    QCOMPARE(f.window.txt_OutPut->toPlainText(), QStringLiteral("ab\n\n"));
    QCOMPARE(clicks.count(), 0);
    QVERIFY(!f.window.cmd_Run->isDefault());
  }

  // Enter on the focused "作成" presses it as Space does, once however long
  // the key is held; Esc does not. The button never becomes the window's
  // default one.
  void keysOnTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("repeats");  // auto-repeated presses while the key is held
    QTest::addColumn<int>("presses");
    const Qt::KeyboardModifiers none;
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << 0 << 1;
    QTest::newRow("Enter held") << int(Qt::Key_Return) << none << 3 << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0 << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << 0 << 1;
    QTest::newRow("Space held") << int(Qt::Key_Space) << none << 3 << 1;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << none << 0 << 0;
  }
  void keysOnTheFocusedButton() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, repeats);
    QFETCH(int, presses);
    Fixture f;
    f.Ready();
    f.window.cmd_Run->setFocus();
    QCOMPARE(QApplication::focusWidget(), f.window.cmd_Run);
    QVERIFY(!f.window.cmd_Run->isDefault());
    QSignalSpy clicks(f.window.cmd_Run, &QPushButton::clicked);

    for (int i = 0; i <= repeats; ++i) {
      QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), i > 0);
      QApplication::sendEvent(f.window.cmd_Run, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(f.window.cmd_Run, &release);

    QCOMPARE(clicks.count(), presses);
    QCOMPARE(Lines(*f.window.txt_OutPut).size(), presses ? 16 : 1);  // the snippet, or the box left empty
    QVERIFY(!f.window.cmd_Run->isDefault());
    QVERIFY(f.errors.empty());
  }

  // A screen reader tells the controls apart: each has a name and a
  // description in Japanese, the box's saying what it holds.
  void eachControlHasItsName_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("described");  // a part of its description
    QTest::newRow("txt_OutPut") << "txt_OutPut" << QStringLiteral("投票の記法") << QStringLiteral("投票用のウィキ記法");
    QTest::newRow("web_Event") << "web_Event" << QStringLiteral("イベントページ") << QStringLiteral("隠れます");
    QTest::newRow("cmd_Run") << "cmd_Run" << QStringLiteral("作成") << QStringLiteral("投票用の記法を作ります");
  }
  void eachControlHasItsName() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, described);
    Fixture f;
    QWidget* widget = f.window.findChild<QWidget*>(control, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QVERIFY2(accessible->text(QAccessible::Description).contains(described),
             qPrintable(accessible->text(QAccessible::Description)));
  }

  void theNoticeLineIsAStatus() {
    Fixture f;
    f.Ready();
    f.browser->document = std::make_shared<MemoryDocument>(std::vector<TableData>{});
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(f.window.lbl_Notice);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::StatusBar);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("作成についてのお知らせ"));
    QVERIFY2(accessible->text(QAccessible::Description).startsWith(QStringLiteral("選択肢がありません")),
             qPrintable(accessible->text(QAccessible::Description)));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
