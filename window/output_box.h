// The output box: a plain text box whose copy, cut and drag carry its text
// exactly as it was given, and in which a key held with Alt, Ctrl or Super
// types nothing.
#pragma once

#include <QPlainTextEdit>

namespace quorvane {

class OutputBox final : public QPlainTextEdit {
 public:
  explicit OutputBox(QWidget* parent = nullptr);

  // Replaces the whole text, as QPlainTextEdit::setPlainText does (the cursor
  // at the start, no undo), and keeps which characters made each of its line
  // breaks. Its own name, so that no call through QPlainTextEdit can mean it:
  // QPlainTextEdit::setPlainText still works, its line breaks copied as the
  // document's own.
  void SetText(const QString& text);

  // Sets the placeholder as QPlainTextEdit::setPlaceholderText does, and
  // shows the new one at once: QPlainTextEdit repaints only when the
  // placeholder comes or goes.
  void SetPlaceholder(const QString& text);

  // The selection as text/plain: every character as the box was given it.
  // The document keeps a no-break space, a line separator and the like as
  // they are, but turns "\r\n", "\r", "\n", U+2029 and the frame marks
  // U+FDD0 and U+FDD1 alike into its own line breaks, and its copy would
  // give a space for U+00A0 and "\n" for U+2028 and for each line break.
  QMimeData* createMimeDataFromSelection() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The placeholder takes the colour halfway between the text's and the
  // background's, whatever the palette gives it: a dark style may give it
  // the text's own colour, and the hint would read as content.
  void TintPlaceholder();
  void OnContentsChange(int position, int removed, int added);
  // Lines are wrapped at word boundaries, as text reads best, until one is
  // so long that this costs too much: a vote line of a million characters
  // with no space in it would take seconds of the window's time for each
  // press and each keystroke, as the layout looks for a word boundary again
  // and again. From then on lines are wrapped anywhere, which costs little
  // at any length; the text stays as it is.
  void WrapFor(qsizetype longestLine);
  void FollowDocument();

  // One character for each position of the document: at a line break, what
  // made it (kCrLf for "\r\n"); elsewhere the document's own character.
  QString origins_;
  bool replacing_ = false;
};

}  // namespace quorvane
