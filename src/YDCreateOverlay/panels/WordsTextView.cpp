/*
 * Plain text editor that puts typed, pasted and input method text through one check, mayInsert,
 * before it enters the document. A refused insertion is dropped whole. Accepted edits reach the
 * owner through `changed`, while setText skips both the check and that callback.
 */
#include "YDCreateOverlay/panels/WordsTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

#include <algorithm>

namespace YDCreateOverlay {

namespace {

// A line of typed text keeps this much room at each side, as the platform's text views
// pad their lines: the hint over the empty box is placed for it.
constexpr int linePadding = 5;

} // namespace

WordsTextView::WordsTextView(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    // With no document margin, the viewport margins are the only side padding, which is what
    // textHeight subtracts.
    document()->setDocumentMargin(0);
    setViewportMargins(linePadding, 0, linePadding, 0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QObject::connect(this, &QTextEdit::textChanged, this, [this] {
        if (!settingText_ && changed)
            changed();
    });
}

void WordsTextView::setText(const QString& text)
{
    // setPlainText emits textChanged at once, so the flag must be up around it to keep `changed`
    // quiet.
    settingText_ = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    settingText_ = false;
}

bool WordsTextView::mayInsert(const QString& replacement) const
{
    if (!shouldChangeText)
        return true;
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    // The range is the selection the new text would replace, as start and length: selecting from 2
    // to 5 gives 2 and 3, and a bare cursor gives length 0.
    const ui::TextRange range{start, cursor.selectionEnd() - start};
    return shouldChangeText(toPlainText(), range, replacement);
}

void WordsTextView::insertTextAsTyped(const QString& text)
{
    if (!mayInsert(text))
        return;
    textCursor().insertText(text);
}

double WordsTextView::textHeight(double width) const
{
    // Measures a copy, so the live document keeps its own wrapping width. A width of 300 leaves
    // 290 for the text.
    QTextDocument* measured = document()->clone();
    measured->setTextWidth(std::max(0.0, width - 2 * linePadding));
    const double height = measured->size().height();
    delete measured;
    return height;
}

void WordsTextView::keyPressEvent(QKeyEvent* event)
{
    QString inserted = event->text();
    // Return arrives as a carriage return in the event's text, but the rule should see the line
    // break that will be inserted.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        inserted = QStringLiteral("\n");
    // Backspace, arrows and shortcuts do not count as insertions, so they still work when the text
    // is full.
    const bool isInsertion = !inserted.isEmpty() && !inserted.at(0).isNull() &&
                             (inserted == QStringLiteral("\n") || inserted.at(0).isPrint()) &&
                             !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (isInsertion && !mayInsert(inserted)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void WordsTextView::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText() || !mayInsert(source->text()))
        return;
    textCursor().insertText(source->text());
}

// Only committed text is checked; text still being composed passes through.
void WordsTextView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() && !mayInsert(event->commitString())) {
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

} // namespace YDCreateOverlay
