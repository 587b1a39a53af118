/*
 * Builds the controls of one script field and turns what the user does in them into reported
 * values. The constructor builds everything once, by the field's kind, and the pointers of
 * controls that kind does not use stay null. Typing, a chip, a menu item or the switch ends in
 * report, which calls onChange and changes nothing here. The owner's answer comes back through
 * update, which stores it in value_ and brings the controls in line with it. Choices start from
 * value_, so a pick that is not answered by an update leaves the next one working from the old
 * value.
 */
#include "YDScripts/setup/ScriptFieldEditor.h"

#include "YDControls/text/InsetTextField.h"
#include "YDControls/text/TextLimit.h"
#include "YDScripts/ScriptsWords.h"
#include "YDScripts/views/ScriptsButton.h"
#include "YDScripts/views/ScriptsLayout.h"
#include "YDScripts/views/ScriptsStack.h"
#include "PelloraUI/forms/ScriptsTextView.h"
#include "YDScripts/views/WrappingChipsView.h"
#include "edit-model/YDVideoEditModel/Text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QPlainTextEdit>

#include <charconv>
#include <cmath>

namespace YDScripts {

namespace {

QString editorWords(const char* text) { return QCoreApplication::translate("ScriptFieldEditor", text); }

// The label is returned without a parent. It gets one when a stack takes it in, or from the last
// loop of build.
ui::Label* footnoteLabel(const ScriptsStyle& style, const ui::Color& color)
{
    auto* label = new ui::Label;
    label->setFont(style.fonts.footnote);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    label->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    return label;
}

// For the key "name" this gives "scripts.field.name"; list rows and the Add button append their
// own suffix to it.
QString fieldIdentifier(const ScriptField& field) { return QStringLiteral("scripts.field.") + field.key; }

} // namespace

// The labels and the button are made from the member style_, because the parameter has been moved
// from by then. This relies on style_ being declared before them in the class, since members are
// initialized in declaration order.
ScriptFieldEditor::ScriptFieldEditor(ScriptField field, ScriptsStyle style, bool isRequired, OnChange onChange,
                                     std::function<void()> onUseSuggestion)
    : field_(std::move(field)),
      style_(std::move(style)),
      isRequired_(isRequired),
      onChange_(std::move(onChange)),
      onUseSuggestion_(std::move(onUseSuggestion)),
      stack_(ScriptsStack::vertical(spacing)),
      title_(footnoteLabel(style_, style_.colors.secondaryText)),
      requiredMark_(footnoteLabel(style_, style_.colors.secondaryText)),
      origin_(footnoteLabel(style_, style_.colors.link)),
      suggestionRow_(ScriptsStack::horizontal(suggestionSpacing)),
      suggestionWords_(footnoteLabel(style_, style_.colors.secondaryText)),
      useButton_(style_.plainButton(style_.fonts.footnote))
{
    // The labels wrap, so a narrower editor can need more height; sizeThatFits measures the stack
    // for the width it is given.
    setHeightFollowsWidth();
    build();
}

QString ScriptFieldEditor::spokenLabel() const
{
    return isRequired_ ? editorWords("%1, required").arg(field_.label) : field_.label;
}

// An empty optional means the field has no value. value_ is left alone here: it changes only when
// the owner calls update.
void ScriptFieldEditor::report(std::optional<ScriptFieldValue> value)
{
    if (onChange_)
        onChange_(std::move(value));
}

// Judges the edit before it is made: the current text, the range to be replaced and the
// replacement together decide whether the field's length limit still holds.
bool ScriptFieldEditor::fits(const QString& text, int location, int length, const QString& replacement) const
{
    return YDControls::TextLimit::fits(text, ui::TextRange{location, length}, replacement, field_.lengthLimit());
}

// MARK: Building

void ScriptFieldEditor::build()
{
    pinEdges(stack_, this);
    title_->setText(field_.label);
    // A toggle gets no title row, as its switch row carries the label.
    if (field_.kind != ScriptFieldKind::toggle) {
        requiredMark_->setText(ScriptsWords::required());
        requiredMark_->setNumberOfLines(1);
        requiredMark_->setHidden(!isRequired_);
        // Kept from assistive technology because spokenLabel already puts "required" into the
        // control's own name.
        requiredMark_->setAccessibilityElementsHidden(true);
        auto* titleRow = ScriptsStack::horizontal(titleSpacing);
        titleRow->setAlignment(ui::StackView::Alignment::leading);
        titleRow->addArrangedSubview(title_);
        titleRow->addArrangedSubview(requiredMark_);
        titleRow->setFlexibleView(title_);
        stack_->addArrangedSubview(titleRow);
    }
    switch (field_.kind) {
    case ScriptFieldKind::text:
    case ScriptFieldKind::number:
        buildTextField();
        break;
    case ScriptFieldKind::paragraph:
        buildParagraph();
        break;
    case ScriptFieldKind::list:
        buildList();
        break;
    case ScriptFieldKind::choice:
    case ScriptFieldKind::multiChoice:
        buildChoices();
        break;
    case ScriptFieldKind::toggle:
        buildToggle();
        break;
    }
    origin_->setNumberOfLines(0);
    origin_->hide();
    stack_->addArrangedSubview(origin_);

    useButton_->setTitle(ScriptsWords::use());
    useButton_->setPrimaryAction([this] {
        if (onUseSuggestion_)
            onUseSuggestion_();
    });
    suggestionRow_->setAlignment(ui::StackView::Alignment::center);
    suggestionRow_->addArrangedSubview(suggestionWords_);
    suggestionRow_->addArrangedSubview(useButton_);
    suggestionRow_->setFlexibleView(suggestionWords_);
    suggestionRow_->hide();
    stack_->addArrangedSubview(suggestionRow_);
    // Only a list has this button by now. It is added last, so it stands below the origin line and
    // the suggestion rather than directly under the rows.
    if (addButton_)
        stack_->addArrangedSubview(addButton_);
    // A toggle shows its label in its own row: the title row's labels stay with the
    // editor, hidden, so they go with it.
    for (QWidget* unused : {static_cast<QWidget*>(title_), static_cast<QWidget*>(requiredMark_)}) {
        // Labels that went into a title row have a parent already and are skipped, so the required
        // mark keeps the visibility set above.
        if (!unused->parentWidget()) {
            unused->setParent(this);
            unused->hide();
        }
    }
}

void ScriptFieldEditor::buildTextField()
{
    textField_ = style_.textField(field_.placeholder.value_or(QString()));
    textField_->setObjectName(fieldIdentifier(field_));
    textField_->setAccessibleName(spokenLabel());
    if (field_.kind == ScriptFieldKind::number)
        textField_->setAutocapitalizationType(ui::TextAutocapitalization::none);
    textField_->shouldChangeCharacters = [this](const QString& text, ui::TextRange range, const QString& with) {
        return fits(text, range.location, range.length, with);
    };
    // Giving up the focus also lets the next update write into the field, which it does not do
    // while the field has focus.
    textField_->shouldReturn = [field = textField_] {
        field->clearFocus();
        return false;
    };
    textField_->addEditingChangedAction([this] { textChanged(); });
    stack_->addArrangedSubview(textField_);
}

void ScriptFieldEditor::buildParagraph()
{
    textView_ = style_.textView(field_.placeholder.value_or(QString()));
    textView_->setAccessibilityIdentifier(fieldIdentifier(field_));
    textView_->textView()->setAccessibleName(spokenLabel());
    textView_->shouldChange = [this](const QString& text, ui::TextRange range, const QString& with) {
        return fits(text, range.location, range.length, with);
    };
    textView_->didChange = [this] { paragraphChanged(); };
    stack_->addArrangedSubview(textView_);
}

// The Add button has to exist before syncList runs, because syncList sets its visibility. With no
// rows yet, that first call creates the single empty row an empty list is shown as.
void ScriptFieldEditor::buildList()
{
    listStack_ = ScriptsStack::vertical(listSpacing);
    stack_->addArrangedSubview(listStack_);
    addButton_ = style_.plainButton(style_.fonts.footnote);
    addButton_->setTitle(ScriptsWords::add());
    addButton_->setAccessibilityIdentifier(fieldIdentifier(field_) + QStringLiteral(".add"));
    addButton_->setPrimaryAction([this] { addItem(); });
    syncList(std::nullopt);
}

// The menu is used only for a single choice whose display asks for it; a multiple choice gets
// chips whatever its display says. menuButton_ stays null in the chips case, and syncChoices uses
// that to tell the two apart.
void ScriptFieldEditor::buildChoices()
{
    if (field_.kind == ScriptFieldKind::choice && field_.display() == ScriptField::Display::menu) {
        ScriptsButton::Configuration look;
        look.kind = ScriptsButton::Kind::filled;
        look.background = style_.colors.surface;
        look.foreground = style_.colors.text;
        look.image = style_.icons.menu;
        look.imagePlacement = ScriptsButton::ImagePlacement::trailing;
        look.imagePadding = 6;
        look.alignment = Qt::AlignLeft;
        look.cornerRadius = style_.cornerRadius;
        look.font = style_.fonts.body;
        look.textStyle = ui::TextStyle::body;
        menuButton_ = new ScriptsButton(std::move(look));
        menuButton_->setAccessibilityLabel(spokenLabel());
        menuButton_->setShowsMenuAsPrimaryAction(true);
        stack_->addArrangedSubview(menuButton_);
    } else {
        chips_ = new WrappingChipsView;
        std::vector<QWidget*> chips;
        for (const ScriptFieldOption& option : field_.options) {
            ScriptsButton* chip = style_.filledButton(option.label, false);
            chip->setPrimaryAction([this, value = option.value] { choose(value); });
            // Kept by option value so that syncChoices can repaint the chip when the owner's value
            // changes.
            chipButtons_[option.value] = chip;
            chips.push_back(chip);
        }
        chips_->setChips(std::move(chips));
        stack_->addArrangedSubview(chips_);
    }
    syncChoices(std::nullopt);
}

// The switch reports true or false, so once the user has touched it the field has a value even
// when it is off. Before that, a missing value also shows as off.
void ScriptFieldEditor::buildToggle()
{
    toggle_ = new YDControls::SoftSwitchRow(field_.label, style_.controls, style_.controlFeedback, false);
    toggle_->titleLabel()->setFont(style_.fonts.body);
    toggle_->titleLabel()->setTextColor(style_.colors.text);
    toggle_->titleLabel()->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::body);
    toggle_->toggle()->addAction(ui::ControlEvent::valueChanged,
                                 [this] { report(ScriptFieldValue(toggle_->toggle()->isOn())); });
    stack_->addArrangedSubview(toggle_);
}

// MARK: The user's changes

std::optional<double> ScriptFieldEditor::number(const QString& text)
{
    // A comma counts as a decimal point, so "1,5" gives 1.5. Group separators are not understood:
    // "1,234.5" becomes "1.234.5", parsing stops at the second point, and the result is none.
    QByteArray bytes = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toUtf8();
    // C syntax allows a sign; the parser below takes only the minus.
    qsizetype start = 0;
    // "+5" skips the plus and gives 5. "+-5" and a lone "+" keep it, and the parser then rejects
    // them.
    if (bytes.startsWith('+') && bytes.size() > 1 && bytes[1] != '-' && bytes[1] != '+')
        start = 1;
    const char* first = bytes.constData() + start;
    const char* last = bytes.constData() + bytes.size();
    if (first == last)
        return std::nullopt;
    double value = 0;
    // from_chars ignores the locale and skips no leading spaces, so " 5" is no number. Comparing
    // end with last below turns down text with anything left over, such as "5 kg".
    const auto [end, error] = std::from_chars(first, last, value);
    // A value that cannot be written as JSON (infinity, NaN, an overflow) is no value.
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The value reported is cut to the length limit whatever the field holds.
void ScriptFieldEditor::textChanged()
{
    const QString cut = YDVideoEditModel::leadingGraphemes(textField_->text(), field_.lengthLimit());
    // Half-typed numbers such as "-" report no value, yet the text stays in place, since update
    // leaves a focused field alone. Once the focus is gone, the next update replaces it with the
    // text of the owner's value.
    if (field_.kind == ScriptFieldKind::number) {
        const std::optional<double> value = number(cut);
        report(value ? std::optional<ScriptFieldValue>(ScriptFieldValue(*value)) : std::nullopt);
        return;
    }
    report(cut.isEmpty() ? std::nullopt : std::optional<ScriptFieldValue>(ScriptFieldValue(cut)));
}

void ScriptFieldEditor::paragraphChanged()
{
    const QString text = textView_->text();
    report(text.isEmpty() ? std::nullopt : std::optional<ScriptFieldValue>(ScriptFieldValue(text)));
}

// Reports all rows together, blank ones included, so positions match the rows on screen: "a" and
// an empty row give a list of two items. Only when every row is empty is the value none.
void ScriptFieldEditor::listChanged()
{
    QStringList items;
    bool any = false;
    for (YDControls::InsetTextField* row : listFields_) {
        items.push_back(YDVideoEditModel::leadingGraphemes(row->text(), field_.lengthLimit()));
        any = any || !items.back().isEmpty();
    }
    report(any ? std::optional<ScriptFieldValue>(ScriptFieldValue(items)) : std::nullopt);
}

// Adds a row without reporting, since an empty row changes nothing until something is typed in it.
// Focusing it matters: syncList would otherwise see one row more than the owner's list has and
// rebuild without it.
void ScriptFieldEditor::addItem()
{
    if (int(listFields_.size()) >= field_.itemLimit())
        return;
    addListField(QString())->setFocus(Qt::OtherFocusReason);
    addButton_->setHidden(int(listFields_.size()) >= field_.itemLimit());
}

// Appends a row and leaves reporting to the caller's side. The position is read before the row is
// stored, so the first row is 0 and its name ends in ".0"; syncList clears listFields_ before
// refilling so that numbering starts over.
YDControls::InsetTextField* ScriptFieldEditor::addListField(const QString& text)
{
    const int position = int(listFields_.size());
    // Only the first row shows the placeholder.
    auto* row = style_.textField(position == 0 ? field_.placeholder.value_or(QString()) : QString());
    row->setText(text);
    row->setAccessibleName(spokenLabel());
    row->setObjectName(fieldIdentifier(field_) + QLatin1Char('.') + QString::number(position));
    row->shouldChangeCharacters = [this](const QString& current, ui::TextRange range, const QString& with) {
        return fits(current, range.location, range.length, with);
    };
    // Captures this row itself, because listFields_ may hold other rows by the time Return is
    // pressed.
    row->shouldReturn = [row] {
        row->clearFocus();
        return false;
    };
    row->addEditingChangedAction([this] { listChanged(); });
    listFields_.push_back(row);
    listStack_->addArrangedSubview(row);
    return row;
}

// Works out the new value from value_ and reports it; the chips and the menu are repainted only
// when update brings the answer. Picking the chosen option of a single choice again clears it.
void ScriptFieldEditor::choose(const QString& optionValue)
{
    if (field_.kind == ScriptFieldKind::choice) {
        const auto* chosen = value_ ? std::get_if<QString>(&*value_) : nullptr;
        if (chosen && *chosen == optionValue)
            report(std::nullopt);
        else
            report(ScriptFieldValue(optionValue));
        return;
    }
    if (field_.kind != ScriptFieldKind::multiChoice)
        return;
    QStringList items;
    if (const auto* list = value_ ? std::get_if<QStringList>(&*value_) : nullptr)
        items = *list;
    // With a limit of 3 and a, b, c chosen, picking b reports a, c, while picking d reports a, b,
    // c unchanged. Removing comes before the limit check, so a full selection can still be
    // reduced.
    if (const qsizetype at = items.indexOf(optionValue); at >= 0)
        items.removeAt(at);
    else if (items.size() < field_.itemLimit())
        items.push_back(optionValue);
    report(items.isEmpty() ? std::nullopt : std::optional<ScriptFieldValue>(ScriptFieldValue(items)));
}

// MARK: Showing the owner's value

QString ScriptFieldEditor::editorText(const ScriptFieldValue& value)
{
    if (const auto* number = std::get_if<double>(&value)) {
        // Group separators are left out because number() would take them for decimal points: 1234
        // shown as "1,234" would be read back as 1.234.
        QLocale locale;
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        return locale.toString(*number, 'f', QLocale::FloatingPointShortest);
    }
    // Texts as they are, lists joined by ", ", toggles as "On" or "Off".
    return ScriptsWords::fieldValue(value);
}

// Relies on the control for the field's kind having been built, as it uses those pointers
// unchecked. The origin line shows only for a filled value, so it goes once the owner marks the
// value otherwise.
void ScriptFieldEditor::update(const std::optional<ScriptFieldValue>& value, const ScriptFieldOrigin& origin,
                               const std::optional<ScriptFieldProposal>& suggestion)
{
    // Stored before the controls are touched, and even while the user is typing, so choose works
    // from the latest accepted value.
    value_ = value;
    const QString text = value ? editorText(*value) : QString();
    switch (field_.kind) {
    case ScriptFieldKind::text:
    case ScriptFieldKind::number:
        // Text equal to what is shown is not set again, and a field being typed in is left alone
        // even if the owner's value differs.
        if (!textField_->hasFocus() && textField_->text() != text)
            textField_->setText(text);
        break;
    case ScriptFieldKind::paragraph:
        if (!textView_->isFirstResponder())
            textView_->setText(text);
        break;
    case ScriptFieldKind::list:
        syncList(value);
        break;
    case ScriptFieldKind::choice:
    case ScriptFieldKind::multiChoice:
        syncChoices(value);
        break;
    case ScriptFieldKind::toggle: {
        // A missing value, or one that is not a bool, shows as off.
        const auto* on = value ? std::get_if<bool>(&*value) : nullptr;
        toggle_->toggle()->setOn(on && *on, true);
        break;
    }
    }
    if (origin.kind == ScriptFieldOrigin::Kind::filled) {
        origin_->setText(ScriptsWords::fillSource(origin.source));
        origin_->show();
    } else {
        origin_->hide();
    }
    if (suggestion) {
        suggestionWords_->setText(ScriptsWords::suggestion(*suggestion));
        suggestionRow_->show();
    } else {
        suggestionRow_->hide();
    }
}

// Rebuilds all rows when their texts differ from the owner's items, unless one of the rows has the
// focus. A value that is not a list counts as no items.
void ScriptFieldEditor::syncList(const std::optional<ScriptFieldValue>& value)
{
    QStringList wanted;
    if (const auto* list = value ? std::get_if<QStringList>(&*value) : nullptr)
        wanted = *list;
    QStringList rows;
    bool editing = false;
    for (YDControls::InsetTextField* row : listFields_) {
        rows.push_back(row->text());
        editing = editing || row->hasFocus();
    }
    // One empty row is what no items show as.
    const bool same = wanted.isEmpty() ? rows == QStringList{QString()} : rows == wanted;
    if (!same && !editing) {
        for (YDControls::InsetTextField* row : listFields_) {
            listStack_->removeArrangedSubview(row);
            // deleteLater waits for the event loop, so a row whose own handler is still running
            // stays valid; hiding it takes it off the screen until then.
            row->deleteLater();
            row->hide();
        }
        listFields_.clear();
        if (wanted.isEmpty())
            addListField(QString());
        for (const QString& item : wanted)
            addListField(item);
    }
    // Runs even when the rows were kept, so the button disappears at the item limit in either
    // case.
    addButton_->setHidden(int(listFields_.size()) >= field_.itemLimit());
}

// Reads a single text or a list into one set of chosen values, so chips serve both kinds of
// choice. Any other type of value chooses nothing.
void ScriptFieldEditor::syncChoices(const std::optional<ScriptFieldValue>& value)
{
    QStringList chosen;
    if (value) {
        if (const auto* text = std::get_if<QString>(&*value))
            chosen = {*text};
        else if (const auto* list = std::get_if<QStringList>(&*value))
            chosen = *list;
    }
    if (!menuButton_) {
        for (const auto& [optionValue, chip] : chipButtons_)
            style_.paintChip(chip, chosen.contains(optionValue));
        return;
    }
    // The menu button shows the first chosen option's label. With nothing chosen, or a value that
    // matches no option, it falls back to the placeholder, then to the field's label.
    QString title = field_.placeholder.value_or(field_.label);
    std::vector<ScriptsButton::MenuItem> items;
    bool titled = false;
    for (const ScriptFieldOption& option : field_.options) {
        const bool on = chosen.contains(option.value);
        if (on && !titled) {
            title = option.label;
            titled = true;
        }
        // The items carry their check marks, so the menu is built again on each update. The
        // option's value is copied into the action.
        items.push_back({option.label, on, [this, optionValue = option.value] { choose(optionValue); }});
    }
    menuButton_->setTitle(title);
    menuButton_->setMenu(std::move(items));
}

// Chips, menus and toggles have no text control to focus, so for them this does nothing.
void ScriptFieldEditor::focus()
{
    if (textField_)
        textField_->setFocus(Qt::OtherFocusReason);
    else if (textView_)
        textView_->textView()->setFocus(Qt::OtherFocusReason);
    else if (!listFields_.empty())
        listFields_.front()->setFocus(Qt::OtherFocusReason);
}

// MARK: Layout

QSizeF ScriptFieldEditor::sizeThatFits(const QSizeF& size) const { return ui::fittingSize(stack_, size.width()); }

// Nothing is placed by hand: build pins the stack to the editor's edges.
void ScriptFieldEditor::layoutSubviews() {}

// The base class handles the event first, and its answer is returned unchanged.
bool ScriptFieldEditor::event(QEvent* event)
{
    const bool handled = ui::View::event(event);
    // The stack inside grew or shrank: the owner measures the editor again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return handled;
}

} // namespace YDScripts
