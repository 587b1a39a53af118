/*
 * Grows an editor's height with its content and puts each user edit to shouldChange after the
 * editor has already applied it. The document's contentsChange records the range and the
 * replacement; textChanged then weighs them against kept_, the last accepted text, and either
 * restores that text or keeps the new one and calls didChange. While programmatic_ is set both
 * handlers stand aside, so code that sets the text must bring kept_ up to date itself.
 */
#include "PelloraUI/forms/ScriptsTextView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cmath>
#include <optional>

namespace PelloraUI {

double ScriptsTextView::wrappedHeight(const QString& text, const QFont& font, double width)
{
    double height = 0;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    // An empty paragraph still yields one line, so blank lines and a trailing newline count
    // towards the height.
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A box narrower than its padding would pass a negative width here.
            line.setLineWidth(std::max(1.0, width));
            height += line.height();
        }
        layout.endLayout();
    }
    return height;
}

ScriptsTextView::ScriptsTextView(const ComponentTheme& theme, QString placeholder, double minimumHeight)
    : PelloraTextView(theme, std::move(placeholder)), minimumHeight_(minimumHeight)
{
    setHeightFollowsWidth();
    setFocusProxy(textView());
    textView()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The change to judge, between the document's report of it and the editor's.
    auto pending = std::make_shared<std::optional<std::pair<ui::TextRange, QString>>>();
    QObject::connect(textView()->document(), &QTextDocument::contentsChange, this,
                     [this, pending](int position, int removed, int added) {
                         if (programmatic_)
                             return;
                         // position and removed refer to the old text, added to the new one:
                         // typing "c" after "ab" records {2, 0} and "c".
                         const QString now = textView()->toPlainText();
                         pending->emplace(ui::TextRange{position, removed}, now.mid(position, added));
                     });
    QObject::connect(textView(), &QPlainTextEdit::textChanged, this, [this, pending] {
        if (programmatic_)
            return;
        const QString now = textView()->toPlainText();
        std::optional<std::pair<ui::TextRange, QString>> change;
        // Taking the record also empties it, so a later textChanged cannot judge a stale change.
        std::swap(change, *pending);
        if (now == kept_)
            return;
        // The document counts the end of its last block in some reports: a change whose
        // range does not rebuild the text is judged as a replacement of the whole text.
        if (!change || QString(kept_).replace(change->first.location, change->first.length, change->second) != now)
            change.emplace(ui::TextRange{0, int(kept_.size())}, now);
        if (shouldChange && !shouldChange(kept_, change->first, change->second)) {
            const int caret = std::clamp(change->first.location, 0, int(kept_.size()));
            // setPlainText() raises both signals again; the flag keeps the restoration from being
            // judged as an edit.
            programmatic_ = true;
            textView()->setPlainText(kept_);
            QTextCursor cursor = textView()->textCursor();
            cursor.setPosition(caret);
            textView()->setTextCursor(cursor);
            programmatic_ = false;
            return;
        }
        // Updated before didChange, so that a setText() made inside that callback is not
        // overwritten afterwards.
        kept_ = now;
        updateGeometry();
        if (didChange)
            didChange();
    });
}

void ScriptsTextView::setText(const QString& text)
{
    // Equal text leaves the editor untouched, which keeps the caret and selection.
    if (textView()->toPlainText() == text) {
        kept_ = text;
        return;
    }
    programmatic_ = true;
    PelloraTextView::setText(text);
    programmatic_ = false;
    kept_ = text;
    updateGeometry();
}

bool ScriptsTextView::isFirstResponder() const { return textView()->hasFocus(); }

void ScriptsTextView::setEditable(bool editable)
{
    textView()->setReadOnly(!editable);
    // Comes second because setReadOnly() sets interaction flags of its own.
    textView()->setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse);
}

bool ScriptsTextView::isEditable() const { return !textView()->isReadOnly(); }

QSizeF ScriptsTextView::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : 320;
    // At 320 wide the text wraps at 304; three lines of 20 points give 60 + 24 = 84, unless
    // minimumHeight_ is more.
    const double text = wrappedHeight(this->text(), font(), width - 2 * horizontalPadding);
    return QSizeF(width, std::max(minimumHeight_, std::ceil(text + 2 * verticalPadding)));
}

QSize ScriptsTextView::sizeHint() const
{
    const QSizeF size = sizeThatFits(QSizeF(320, 0));
    return QSize(int(size.width()), int(size.height()));
}

int ScriptsTextView::heightForWidth(int width) const { return int(sizeThatFits(QSizeF(width, 0)).height()); }

} // namespace PelloraUI
