#pragma once
// The editor of one script field (a product card field, or an extra field of a
// framework): the field's label with a "Required" mark, the control its kind takes (a
// one-line field for text and numbers, a growing text view for a paragraph, rows of
// one-line fields with "Add" for a list, chips or a menu for a choice, chips for a
// multiple choice, a switch row for a toggle), a line saying where a filled value came
// from, and a waiting suggestion with its "Use" button.
//
// The editor keeps no value of its own: every change of the user's is reported through
// `onChange` (the new value, or none when the field was emptied), and the owner hands the
// value it accepted back with `update`, which never reports. Texts are refused whole
// when they would pass the field's length limit; a list offers rows up to its item
// limit; choices are worked out from the last value handed in. Something being typed is
// never replaced by an update.
//
//   auto* editor = new ScriptFieldEditor(field, style, state.isRequired(field),
//       [this, key](std::optional<ScriptFieldValue> value) { model->setValue(value, key); },
//       [this, key] { model->useSuggestion(key); });
//   editor->update(entry.value, entry.origin, entry.suggestion);
//
// Main thread only; actions hold the editor through its children, so none outlives it.

#include "YDControls/text/SoftSwitchRow.h"
#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/model/ProductContext.h"
#include "YDScripts/model/ScriptField.h"
#include "YDScripts/model/ScriptFieldValue.h"
#include "YDScripts/views/ScriptsStack.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/View.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace YDControls {
class InsetTextField;
}

namespace PelloraUI {
class ScriptsTextView;
}

namespace YDScripts {

class ScriptsButton;
class WrappingChipsView;

class ScriptFieldEditor : public ui::View {
public:
    using OnChange = std::function<void(std::optional<ScriptFieldValue>)>;

    static constexpr double spacing = 6;
    static constexpr double titleSpacing = 8;
    static constexpr double suggestionSpacing = 8;
    static constexpr double listSpacing = 6;

    ScriptFieldEditor(ScriptField field, ScriptsStyle style, bool isRequired, OnChange onChange,
                      std::function<void()> onUseSuggestion);

    // Shows the value (unless the user is typing in the control), the origin line for a
    // filled value, and the suggestion row when there is one.
    void update(const std::optional<ScriptFieldValue>& value, const ScriptFieldOrigin& origin,
                const std::optional<ScriptFieldProposal>& suggestion);
    using ui::View::update;
    // The text field, else the text view, else the first list row takes the keyboard.
    void focus();

    // The text a field or text view shows for a value: a text as it is, list items joined
    // by ", ", "On" or "Off", a number in the current locale without group separators.
    static QString editorText(const ScriptFieldValue& value);
    // The number the typed text is ("," read as "."): C syntax, whole text, finite; none
    // otherwise.
    static std::optional<double> number(const QString& text);

    const ScriptField& field() const { return field_; }
    bool isRequired() const { return isRequired_; }
    const std::optional<ScriptFieldValue>& value() const { return value_; }
    // The label, with ", required" when required.
    QString spokenLabel() const;

    ui::Label* titleLabel() const { return title_; }
    ui::Label* requiredMark() const { return requiredMark_; }
    ui::Label* originLabel() const { return origin_; }
    QWidget* suggestionRow() const { return suggestionRow_; }
    ui::Label* suggestionWords() const { return suggestionWords_; }
    ScriptsButton* useButton() const { return useButton_; }
    YDControls::InsetTextField* textField() const { return textField_; }
    PelloraUI::ScriptsTextView* textView() const { return textView_; }
    const std::vector<YDControls::InsetTextField*>& listFields() const { return listFields_; }
    ScriptsButton* addButton() const { return addButton_; }
    WrappingChipsView* chips() const { return chips_; }
    const std::map<QString, ScriptsButton*>& chipButtons() const { return chipButtons_; }
    ScriptsButton* menuButton() const { return menuButton_; }
    YDControls::SoftSwitchRow* toggleRow() const { return toggle_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
    bool event(QEvent* event) override;

private:
    void build();
    void buildTextField();
    void buildParagraph();
    void buildList();
    void buildChoices();
    void buildToggle();
    // The length limit asked before every change of a field, row or text view.
    bool fits(const QString& text, int location, int length, const QString& replacement) const;

    void textChanged();
    void paragraphChanged();
    void listChanged();
    void addItem();
    void choose(const QString& optionValue);
    void syncList(const std::optional<ScriptFieldValue>& value);
    void syncChoices(const std::optional<ScriptFieldValue>& value);
    YDControls::InsetTextField* addListField(const QString& text);
    void report(std::optional<ScriptFieldValue> value);

    const ScriptField field_;
    const ScriptsStyle style_;
    const bool isRequired_;
    const OnChange onChange_;
    const std::function<void()> onUseSuggestion_;

    ScriptsStack* stack_;
    ui::Label* title_;
    ui::Label* requiredMark_;
    ui::Label* origin_;
    ScriptsStack* suggestionRow_;
    ui::Label* suggestionWords_;
    ScriptsButton* useButton_;
    YDControls::InsetTextField* textField_ = nullptr;
    PelloraUI::ScriptsTextView* textView_ = nullptr;
    ScriptsStack* listStack_ = nullptr;
    std::vector<YDControls::InsetTextField*> listFields_;
    ScriptsButton* addButton_ = nullptr;
    WrappingChipsView* chips_ = nullptr;
    std::map<QString, ScriptsButton*> chipButtons_;
    ScriptsButton* menuButton_ = nullptr;
    YDControls::SoftSwitchRow* toggle_ = nullptr;
    std::optional<ScriptFieldValue> value_;
};

} // namespace YDScripts
