/*
 * Turns a QLineEdit into a field that can question and rewrite an edit before it lands. A
 * validator owned by the field compares the proposed text with committed_, the text after the last
 * change, to find what was replaced, capitalizes the new part and then asks
 * shouldChangeCharacters. Once the line edit takes the text, textChanged brings committed_ up to
 * date and textEdited runs the editing-changed actions. setText() raises programmatic_ around the
 * same path, which skips both the question and the capitals. The palette follows the traits, the
 * margins follow textRect(), and the focus ring is painted over the finished line edit.
 */
#include "platform/ui/controls/TextField.h"

#include "platform/ui/Color.h"
#include "platform/ui/FocusVisibility.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Traits.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QToolButton>
#include <QValidator>
#include <cmath>
#include <vector>

namespace ui {

// Asks the field's question before every change; the changed range is where the old
// and the new text differ.
class TextFieldValidator : public QValidator {
public:
    explicit TextFieldValidator(TextField* field) : QValidator(field), field_(field) {}

    // Works the edit out from two whole texts, since a validator is handed the result and not the
    // keystroke. It may rewrite `input`, which the line edit then takes as its text; Invalid makes
    // the line edit keep the old one.
    State validate(QString& input, int& position) const override
    {
        const QString before = field_->committed_;
        if (input == before || field_->programmatic_)
            return Acceptable;
        qsizetype prefix = 0;
        const qsizetype shorter = std::min(before.size(), input.size());
        while (prefix < shorter && before[prefix] == input[prefix])
            ++prefix;
        // The bound keeps the suffix from running into the prefix when letters repeat: "aa" to
        // "aaa" has prefix 2 and suffix 0, so the range is {2, 0} and the replacement "a". An
        // unbounded suffix of 2 would give a length of -2.
        qsizetype suffix = 0;
        while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == input[input.size() - 1 - suffix])
            ++suffix;
        const TextRange range{int(prefix), int(before.size() - prefix - suffix)};
        QString replacement = input.mid(prefix, input.size() - prefix - suffix);
        // Capitals come before the question, so that the owner judges the text that would really
        // go in.
        const QString adjusted = field_->capitalized(before, input, range, replacement);
        if (adjusted != replacement) {
            input = before.left(prefix) + adjusted + before.mid(prefix + range.length);
            replacement = adjusted;
        }
        if (field_->shouldChangeCharacters && !field_->shouldChangeCharacters(before, range, replacement)) {
            position = int(std::min<qsizetype>(position, before.size()));
            return Invalid;
        }
        return Acceptable;
    }

private:
    TextField* field_;
};

TextField::TextField(QWidget* parent) : QLineEdit(parent)
{
    setFont(systemFont(17));
    setValidator(new TextFieldValidator(this));
    // The program's changes arrive here too, so the next edit is compared with what the field
    // holds.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { committed_ = text; });
    registerForTraitChanges(this, Trait::userInterfaceStyle | Trait::accessibilityContrast,
                            [](QWidget* view, const TraitCollection&) { static_cast<TextField*>(view)->applyTraits(); });
    applyTraits();
    connect(this, &QLineEdit::textEdited, this, [this](const QString&) {
        // A copy, so that an action may add or remove actions while they run; one removed during
        // the round still runs in it.
        std::vector<std::function<void()>> due;
        for (const auto& [id, action] : editingChanged_)
            due.push_back(action);
        for (const auto& action : due)
            action();
    });
}

TextField::~TextField() = default;

int TextField::addEditingChangedAction(std::function<void()> action)
{
    const int id = nextId_++;
    editingChanged_[id] = std::move(action);
    return id;
}

void TextField::removeEditingChangedAction(int id) { editingChanged_.erase(id); }

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    clearMode_ = mode;
    setClearButtonEnabled(mode == TextFieldViewMode::whileEditing || mode == TextFieldViewMode::always);
    // Qt's clear button has no name of its own: it takes the one screen readers give it.
    if (auto* clear = findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"), Qt::FindDirectChildrenOnly))
        for (QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (button->defaultAction() == clear)
                button->setAccessibleName(QCoreApplication::translate("ui::TextField", "Clear text"));
}

void TextField::applyTraits()
{
    // The constructor gets here before an owner can switch the system colours off, so such a field
    // keeps the system palette until its owner sets another.
    if (!systemColors_)
        return;
    const TraitCollection traits = traitCollection(this);
    QPalette colors = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Base, SystemColor::secondarySystemBackground().qColor(traits));
        colors.setColor(group, QPalette::Text, SystemColor::label().qColor(traits));
        colors.setColor(group, QPalette::PlaceholderText, SystemColor::secondaryLabel().qColor(traits));
        colors.setColor(group, QPalette::Highlight, SystemColor::systemBlue().qColor(traits));
        colors.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    setPalette(colors);
}

// The flag must be up during the call, because the line edit validates a text set by the program
// as well. QLineEdit::setText is not virtual, so only calls made through TextField raise it.
void TextField::setText(const QString& text)
{
    programmatic_ = true;
    QLineEdit::setText(text);
    programmatic_ = false;
}

// Goes through the validator, so unlike setText() the text is capitalized and may be refused; a
// selection is replaced.
void TextField::insertTextAsTyped(const QString& text) { insert(text); }

void TextField::applyTextRects()
{
    const QRectF bounds(rect());
    // Each margin is the gap between an edge of the field and the same edge of textRect(), rounded
    // to whole pixels: in a 200 x 40 field, a rectangle at (12, 4) of 176 x 32 gives 12, 4, 12 and
    // 4.
    const QRectF inner = textRect(bounds);
    setTextMargins(int(std::lround(inner.left() - bounds.left())), int(std::lround(inner.top() - bounds.top())),
                   int(std::lround(bounds.right() - inner.right())), int(std::lround(bounds.bottom() - inner.bottom())));
}

QString TextField::capitalized(const QString& before, const QString&, TextRange range, const QString& replacement) const
{
    if (capitalization_ == TextAutocapitalization::none || replacement.isEmpty())
        return replacement;
    if (capitalization_ == TextAutocapitalization::allCharacters)
        return replacement.toUpper();
    QString result = replacement;
    QString context = before.left(range.location);
    // The context grows with each letter, so a pasted text is capitalized throughout: "ok. fine"
    // in an empty field becomes "Ok. Fine" by sentences. A full stop without a space after it
    // starts nothing, so "a.b" gives "A.b".
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QString trimmed = context.trimmed();
        const bool atWordStart = context.isEmpty() || context.back().isSpace();
        const bool atSentenceStart = trimmed.isEmpty()
            || (atWordStart && (trimmed.endsWith(QLatin1Char('.')) || trimmed.endsWith(QLatin1Char('!'))
                                || trimmed.endsWith(QLatin1Char('?'))));
        const bool capital = capitalization_ == TextAutocapitalization::words ? atWordStart : atSentenceStart;
        if (capital && result[i].isLower())
            result[i] = result[i].toUpper();
        context += result[i];
    }
    return result;
}

void TextField::keyPressEvent(QKeyEvent* event)
{
    // Return stops here whatever shouldReturn answers: QLineEdit does not see the key, so
    // returnPressed() is not emitted, and accepting it keeps it from the parent widgets.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (shouldReturn)
            shouldReturn();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextField::setFocusRingRadius(double radius)
{
    ringRadius_ = radius;
    update();
}

bool TextField::showsFocusRing() const
{
    if (!hasFocus() || !isFocusVisible())
        return false;
    for (const QWidget* each = parentWidget(); each; each = each->parentWidget())
        if (each->focusProxy() == this)
            return false;
    return true;
}

void TextField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!showsFocusRing())
        return;
    QPainter painter(this);
    paintFocusRing(painter, focusRingShape(QRectF(rect()), ringRadius_, false), SystemColor::systemBlue().qColor(traitCollection(this)));
}

void TextField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    applyTextRects();
}

} // namespace ui
