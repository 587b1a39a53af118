#pragma once
// One script of a deck, as one page: the header (the framework's name, or "Remix", with
// the length; "Best pick" when the set has two cards or more; "Used" on the script used
// last), the lines, the checks the service raised and Undo (back to the version this one
// was rewritten or remixed from). A passive view: the deck hands it every state with the
// card's lineage, the shown version and the card's position, and it reports gestures
// through its actions. The lines and, after them, the checks and Undo are the items of a
// collection view: only the lines on screen and near it have a view, and a line scrolled
// away lends its view to the line scrolled in, so a script of hundreds of lines costs a
// screenful of views. Lines are laid out anew only when the shown script, its revision or
// the edit mode changes; otherwise the lines that have views are shown again in place, so
// a line being typed in keeps its text and caret across states.
//
//   auto* card = new ScriptCardView(style, actions);
//   card->show(deckCard.lineage, deckCard.shownIndex, position, state);
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/deck/ScriptCardActions.h"
#include "YDScripts/deck/ScriptSetViewModel.h"
#include "YDScripts/views/ScriptsStack.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/View.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace YDScripts {

class PaddedLabel;
class ScriptLineView;
class ScriptsButton;

class ScriptCardView : public ui::View {
public:
    using Actions = ScriptCardActions;

    static constexpr double inset = 16;
    static constexpr double headerSpacing = 8;
    static constexpr double scrollGap = 10;
    static constexpr double bottomGap = 8;
    static constexpr double contentMargin = 10;
    static constexpr double lineSpacing = 4;
    static constexpr double footerSpacing = 2;
    static constexpr double contentSpacing = 12;
    // What a line is laid out at until its view has measured it.
    static constexpr double estimatedLineHeight = 64;

    ScriptCardView(const ScriptsStyle& style, Actions actions);

    void show(const std::vector<Script>& lineage, int shownIndex, int position, const ScriptSetViewModel::State& state);

    ui::Label* name() const { return name_; }
    PaddedLabel* best() const { return best_; }
    PaddedLabel* used() const { return used_; }
    ui::View* header() const { return header_; }
    ui::Label* checks() const { return checks_; }
    ScriptsButton* undoButton() const { return undo_; }
    // The lines' scroll view.
    ui::CollectionView* scroll() const { return lines_; }
    // The line views there are now (the lines on screen and near it), by part id.
    std::map<QString, ScriptLineView*> lineViews() const;
    // The same in line order.
    std::vector<ScriptLineView*> orderedLines() const;
    // How many times the lines were laid out anew (tests and benchmarks: a redraw lays
    // out none).
    int builds() const { return builds_; }

protected:
    void layoutSubviews() override;

private:
    void rebuildLines(const Script& script, bool editing);
    // Shows the lines anew; `reconfigure` shows again the lines that have views.
    void applyLines(bool reconfigure);
    void showLine(const ScriptPart& part, ScriptLineView* line) const;

    ScriptsStyle style_;
    Actions actions_;
    ui::Label* name_;
    PaddedLabel* best_;
    PaddedLabel* used_;
    ScriptsStack* header_;
    ui::Label* checks_;
    ScriptsButton* undo_;
    // The checks and Undo, the last item of the lines' view: one view, made here.
    ui::CollectionViewCell* footer_;
    ui::CollectionView* lines_;
    ui::View* surface_;
    std::optional<std::tuple<QUuid, std::int64_t, bool>> built_;
    int position_ = -1;
    int builds_ = 0;
    // The shown script's lines, the item of each, and what the latest state says of each
    // line (its pick and draft while editing).
    std::vector<ScriptPart> parts_;
    QHash<QString, std::size_t> partIndex_;
    QSet<QString> picked_;
    bool editing_ = false;
    std::map<QString, QString> drafts_;
};

} // namespace YDScripts
