#pragma once
// One line of a script card: the words to say (a `WavyTextView`, underlined with a wave
// while the line carries a promise or a health claim), the overlay cue button under it
// when the line has a cue, and, while the line is picked, what its flags mean. Outside
// edit mode a click anywhere on the line but the cue picks it; in edit mode the text is
// typed into, Return ends the editing, a change past 240 characters is refused whole, and
// every kept change is reported at once with the whole text. A cell of the card's list of
// lines: shown with another part, it stands for that part from then on.
//
//   auto* line = new ScriptLineView(style, part.id, actions);
//   line->show(part, picked, editing, draft);
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/deck/ScriptCardActions.h"
#include "YDScripts/model/Script.h"
#include "YDScripts/views/ScriptsStack.h"
#include "platform/ui/collections/CollectionViewCell.h"
#include "platform/ui/parts/Label.h"

#include <optional>

namespace YDScripts {

class ScriptsButton;
class WavyTextView;

class ScriptLineView : public ui::CollectionViewCell {
public:
    static constexpr double spacing = 2;
    static constexpr double bottomMargin = 4;
    static constexpr double explanationInset = 6;
    static constexpr double cueGap = 4;

    ScriptLineView(const ScriptsStyle& style, QString partId, ScriptCardActions actions);

    // The part's words (or, in edit mode, the draft when there is one); the field the
    // user types in is never overwritten.
    void show(const ScriptPart& part, bool picked, bool editing, const std::optional<QString>& draft);

    const QString& partId() const { return partId_; }
    bool isEditing() const { return editing_; }
    bool isPicked() const { return picked_; }
    WavyTextView* text() const { return text_; }
    ScriptsButton* cue() const { return cue_; }
    ui::View* cueRow() const { return cueRow_; }
    ui::Label* explanation() const { return explanation_; }
    // Shows while the explanation does.
    ui::View* explanationRow() const { return explanationRow_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    bool isAccessibilityElement() const override { return !editing_; }
    QWidget* hitTest(const QPointF& point) override;

protected:
    void layoutSubviews() override;

private:
    void tapped();
    void standFor(const QString& partId);

    ScriptsStyle style_;
    QString partId_;
    ScriptCardActions actions_;
    WavyTextView* text_;
    ScriptsButton* cue_;
    ScriptsStack* cueRow_;
    ui::Label* explanation_;
    ScriptsStack* explanationRow_;
    ScriptsStack* stack_;
    bool editing_ = false;
    bool picked_ = false;
    std::optional<QString> overlay_;
};

} // namespace YDScripts
