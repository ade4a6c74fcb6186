#include "window/output_box.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <algorithm>

namespace quorvane {
namespace {

// Stands in origins_ for a line break made of "\r\n". Only line breaks are
// looked up there, and none is ever made of U+0000.
constexpr QChar kCrLf = QChar(0);

// What the document holds at each of its positions, a line break as U+2029.
QString DocumentCharacters(const QTextDocument& document, int from, int to) {
  QTextCursor cursor(const_cast<QTextDocument*>(&document));
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  return cursor.selectedText();
}

int DocumentLength(const QTextDocument& document) { return document.characterCount() - 1; }

// The longest line that wraps at word boundaries in little time.
constexpr qsizetype kLongLine = 10000;

// The length of the longest of the lines that `text` makes in the document.
qsizetype LongestLine(const QString& text) {
  qsizetype longest = 0, line = 0;
  for (const QChar c : text) {
    if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) {
      longest = std::max(longest, line);
      line = 0;
    } else {
      ++line;
    }
  }
  return std::max(longest, line);
}

QColor Halfway(const QColor& one, const QColor& other) {
  return QColor::fromRgbF((one.redF() + other.redF()) / 2, (one.greenF() + other.greenF()) / 2,
                          (one.blueF() + other.blueF()) / 2);
}

// One character for each position that `text` takes in the document, which
// turns each of these into one line break as QTextCursor::insertText does.
QString Origins(const QString& text) {
  QString origins;
  origins.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      origins += kCrLf;
      ++i;
    } else {
      origins += text[i];
    }
  }
  return origins;
}

}  // namespace

OutputBox::OutputBox(QWidget* parent) : QPlainTextEdit(parent) {
  connect(document(), &QTextDocument::contentsChange, this, &OutputBox::OnContentsChange);
  TintPlaceholder();
}

void OutputBox::SetText(const QString& text) {
  // The box's own font, without the shaping that only looks nicer (kerning,
  // Latin ligatures); a script that needs shaping to be read still gets it.
  // A snippet of a million cells is one long line, laid out in a third less
  // time.
  QFont font = this->font();
  font.setStyleStrategy(QFont::PreferNoShaping);
  document()->setDefaultFont(font);
  replacing_ = true;
  WrapFor(LongestLine(text));
  // The document's own setPlainText lays a long line out once, the box's twice.
  document()->setPlainText(text);
  setTextCursor(QTextCursor(document()));
  replacing_ = false;
  origins_ = Origins(text);
  if (origins_.size() != DocumentLength(*document())) FollowDocument();
}

void OutputBox::SetPlaceholder(const QString& text) {
  if (text == placeholderText()) return;
  QPlainTextEdit::setPlaceholderText(text);
  viewport()->update();
}

void OutputBox::WrapFor(qsizetype longestLine) {
  const QTextOption::WrapMode mode =
      longestLine > kLongLine ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
  if (wordWrapMode() != mode) setWordWrapMode(mode);
}

void OutputBox::OnContentsChange(int position, int removed, int added) {
  if (replacing_) return;
  // A line that typing or a paste made long wraps anywhere from now on.
  if (wordWrapMode() != QTextOption::WrapAnywhere)
    for (QTextBlock block = document()->findBlock(position); block.isValid() && block.position() <= position + added;
         block = block.next())
      if (block.length() > kLongLine) WrapFor(block.length());
  // What the user typed, pasted, cut or undid: its line breaks are line feeds.
  const int length = DocumentLength(*document());
  const int before = static_cast<int>(origins_.size());
  position = qBound(0, position, before);
  removed = qBound(0, removed, before - position);
  added = qBound(0, added, length - position);
  if (before - removed + added != length) {
    FollowDocument();  // a change that the counts do not describe
    return;
  }
  QString inserted = DocumentCharacters(*document(), position, position + added);
  inserted.replace(QChar::ParagraphSeparator, u'\n');
  origins_.replace(position, removed, inserted);
}

void OutputBox::FollowDocument() {
  origins_ = DocumentCharacters(*document(), 0, DocumentLength(*document()));
  origins_.replace(QChar::ParagraphSeparator, u'\n');
}

QMimeData* OutputBox::createMimeDataFromSelection() const {
  const QTextCursor selection = textCursor();
  const QString characters = selection.selectedText();
  const int start = selection.selectionStart();
  if (origins_.size() != DocumentLength(*document()) || start + characters.size() > origins_.size())
    return QPlainTextEdit::createMimeDataFromSelection();
  QString text;
  text.reserve(characters.size());
  for (qsizetype i = 0; i < characters.size(); ++i) {
    if (characters[i] != QChar::ParagraphSeparator) {
      text += characters[i];
    } else if (const QChar origin = origins_[start + i]; origin == kCrLf) {
      text += QStringLiteral("\r\n");
    } else {
      text += origin;
    }
  }
  auto* data = new QMimeData;
  data->setText(text);
  return data;
}

void OutputBox::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) TintPlaceholder();
}

void OutputBox::TintPlaceholder() {
  // The placeholder's colour alone is the box's own: every other one still
  // follows the window's and the application's palettes.
  QPalette tinted = palette();
  tinted.setResolveMask(0);
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    tinted.setColor(group, QPalette::PlaceholderText,
                    Halfway(tinted.color(group, QPalette::Text), tinted.color(group, QPalette::Base)));
  // Setting it changes the palette again, which then needs no change.
  if (tinted != palette()) setPalette(tinted);
}

void OutputBox::keyPressEvent(QKeyEvent* event) {
  // With Alt, Ctrl or Super held a key is a command (copy, select all, a
  // menu's letter, the desktop's), never text, though X11 gives Alt+A and
  // Super+A the text "a".
  if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier) && !event->text().isEmpty()) {
    QKeyEvent command(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
                      event->count(), event->device());
    QPlainTextEdit::keyPressEvent(&command);
    event->setAccepted(command.isAccepted());
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace quorvane
