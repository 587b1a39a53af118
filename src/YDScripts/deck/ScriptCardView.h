#pragma once
// One script of a deck, as one page: the header (the framework's name, or "Remix", with
// the length; "Best pick" when the set has two cards or more; "Used" on the script used
// last), the lines, the checks the service raised and Undo (back to the version this one
// was rewritten or remixed from). A passive view: the deck hands it every state with the
// card's lineage, the shown version and the card's position, and it reports gestures
// through its actions. Lines are rebuilt only when the shown script, its revision or the
// edit mode changes, so a line being typed in keeps its text and caret across states. A
// long script's lines are built `linesPerTurn` at a time, one slice per turn of the main
// thread, each line showing the card's latest state once built.
//
//   auto* card = new ScriptCardView(style, actions);
//   card->show(deckCard.lineage, deckCard.shownIndex, position, state);
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/deck/ScriptCardActions.h"
#include "YDScripts/deck/ScriptSetViewModel.h"
#include "YDScripts/views/ScriptsStack.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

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
class ScriptsScrollView;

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
    // Line views one turn of the main thread builds.
    static constexpr std::size_t linesPerTurn = 5;

    ScriptCardView(const ScriptsStyle& style, Actions actions);

    void show(const std::vector<Script>& lineage, int shownIndex, int position, const ScriptSetViewModel::State& state);

    ui::Label* name() const { return name_; }
    PaddedLabel* best() const { return best_; }
    PaddedLabel* used() const { return used_; }
    ui::View* header() const { return header_; }
    ui::Label* checks() const { return checks_; }
    ScriptsButton* undoButton() const { return undo_; }
    ScriptsScrollView* scroll() const { return scroll_; }
    const std::map<QString, ScriptLineView*>& lineViews() const { return lineViews_; }
    // The line views in line order.
    std::vector<ScriptLineView*> orderedLines() const;
    // How many times the lines were built (tests and benchmarks: a redraw builds none).
    int builds() const { return builds_; }
    // Whether lines of the shown script are still to be built on later turns.
    bool isBuildingLines() const { return nextLine_ < toBuild_.size(); }

protected:
    void layoutSubviews() override;

private:
    void rebuildLines(const Script& script, bool editing);
    // Builds the next slice of lines and asks a later turn for the rest.
    void buildLines();
    void showLine(const ScriptPart& part, ScriptLineView* line) const;
    // Destroys a slice of the former lines and asks a later turn for the rest.
    void retireLines(ScriptsStack* former);

    ScriptsStyle style_;
    Actions actions_;
    ui::Label* name_;
    PaddedLabel* best_;
    PaddedLabel* used_;
    ScriptsStack* header_;
    ScriptsStack* lines_;
    ScriptsStack* content_ = nullptr;
    ui::Label* checks_;
    ScriptsButton* undo_;
    ScriptsScrollView* scroll_;
    ui::View* surface_;
    std::map<QString, ScriptLineView*> lineViews_;
    std::optional<std::tuple<QUuid, std::int64_t, bool>> built_;
    int builds_ = 0;
    // The lines of the script being built, the next one to build, and what the latest
    // state says of each line (its pick and draft while editing).
    std::vector<ScriptPart> toBuild_;
    std::size_t nextLine_ = 0;
    QSet<QString> picked_;
    bool editing_ = false;
    std::map<QString, QString> drafts_;
};

} // namespace YDScripts
