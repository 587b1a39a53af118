/*
 * Turns one state of the deck into one card. show() derives the header, badges, checks and Undo,
 * stores the picks and drafts, and then either rebuilds the list of lines or refreshes it. Both
 * ways end in applyLines(), which hands the list a snapshot of item names; the list calls back to
 * configure a cell, and showLine() fills it from the stored parts, picks and drafts. Those fields
 * must therefore be up to date before a snapshot is applied.
 */
#include "YDScripts/deck/ScriptCardView.h"

#include "YDScripts/ScriptsWords.h"
#include "YDScripts/deck/ScriptLineView.h"
#include "YDScripts/deck/WavyTextView.h"
#include "YDScripts/views/CardSurface.h"
#include "YDScripts/views/PaddedLabel.h"
#include "YDScripts/views/ScriptsButton.h"
#include "YDScripts/views/ScriptsStack.h"
#include "platform/ui/LifeToken.h"

#include <QPlainTextEdit>

namespace YDScripts {

namespace {

// The items of the lines' view: each line by its part id, then the footer.
const QString kFooterItem = QStringLiteral("footer");
const QString kLinesSection = QStringLiteral("lines");
const QString kFooterSection = QStringLiteral("footer");
const QString kLineCell = QStringLiteral("line");

// The prefix keeps a part whose id happens to be "footer" from sharing an item name with the
// footer cell.
QString lineItem(const QString& partId) { return QStringLiteral("line/") + partId; }

// The checks and Undo under the lines, as tall as they are at the list's width.
class FooterCell final : public ui::CollectionViewCell {
public:
    explicit FooterCell(ScriptsStack* stack) : stack_(stack) { ui::addSubview(this, stack_); }
    QSizeF sizeThatFits(const QSizeF& size) const override { return stack_->sizeThatFits(size); }

protected:
    void layoutSubviews() override { ui::setFrame(stack_, bounds()); }

private:
    ScriptsStack* stack_;
};

} // namespace

ScriptCardView::ScriptCardView(const ScriptsStyle& style, Actions actions)
    : style_(style),
      actions_(std::move(actions)),
      name_(new ui::Label),
      best_(new PaddedLabel(style_, style_.colors.badge, style_.colors.onBadge)),
      used_(new PaddedLabel(style_, style_.colors.surface, style_.colors.link)),
      header_(ScriptsStack::horizontal(headerSpacing)),
      checks_(new ui::Label),
      undo_(style_.plainButton(style_.fonts.footnote)),
      footer_(nullptr),
      lines_(new ui::CollectionView),
      surface_(new CardSurface(style_))
{
    // Added first, so the header and the lines, added later, are stacked above it.
    ui::addSubview(this, surface_);

    name_->setFont(style_.fonts.headline);
    name_->setTextColor(style_.colors.secondaryText);
    name_->setNumberOfLines(2);
    name_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::headline);
    best_->setText(ScriptsWords::bestPick());
    used_->setText(ScriptsWords::used());
    header_->setAlignment(ui::StackView::Alignment::center);
    header_->addArrangedSubview(name_);
    header_->addArrangedSubview(best_);
    header_->addArrangedSubview(used_);
    // The title gives way first; the badges keep their width.
    header_->setFlexibleView(name_);
    header_->setIsAccessibilityElement(true);
    header_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    header_->setAccessibilityIdentifier(QStringLiteral("scripts.card.header"));
    ui::addSubview(this, header_);

    checks_->setFont(style_.fonts.footnote);
    checks_->setTextColor(style_.colors.flag);
    checks_->setNumberOfLines(0);
    checks_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    undo_->setTitle(ScriptsWords::undo());
    undo_->setAccessibilityIdentifier(QStringLiteral("scripts.card.undo"));
    // The token is tested before any member is read, so a press that arrives after the card is
    // gone does nothing.
    undo_->setPrimaryAction([this, alive = ui::watch(this)] {
        if (alive && actions_.undo)
            actions_.undo();
    });

    auto* footer = ScriptsStack::vertical(footerSpacing);
    footer->setAlignment(ui::StackView::Alignment::leading);
    footer->addArrangedSubview(checks_);
    footer->addArrangedSubview(undo_);
    // The cell wraps the finished stack, which is why footer_ starts as null in the initializer
    // list. It stays hidden here until the list takes it as a cell.
    footer_ = new FooterCell(footer);
    footer_->hide();

    lines_->setAlwaysBounceVertical(false);
    lines_->setKeyboardDismissMode(ui::KeyboardDismissMode::interactive);
    // A click picks a line through the line's own recognizer: the list neither
    // highlights nor selects.
    lines_->setShouldHighlight([](const ui::IndexPath&, const QString&) { return false; });
    // A line view is made with an empty part id and gets its part only when it is configured. An
    // item that is no longer in partIndex_ leaves the cell as it was.
    lines_->registerCell(kLineCell, {[this] { return new ScriptLineView(style_, QString(), actions_); },
                                     [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& item) {
                                         const auto found = partIndex_.constFind(item);
                                         if (found != partIndex_.constEnd())
                                             showLine(parts_[*found], static_cast<ScriptLineView*>(&cell));
                                     }});
    // The one footer item is served by the one footer view.
    lines_->registerCell(kFooterItem, {[this] { return footer_; }, {}});
    lines_->setReuseIdentifierProvider(
        [](const ui::IndexPath& path, const QString&) { return path.section == 0 ? kLineCell : kFooterItem; });
    ui::addSubview(this, lines_);
    // There are no parts yet, so this first snapshot holds an empty lines section and the footer,
    // with nothing to reconfigure.
    applyLines(false);
}

// The header is measured at the inset width and the list takes the height left below it, edge to
// edge. In a card 300 wide the header gets 300 - 2 * 16 = 268; if it is 20 high, the list starts
// at 16 + 20 + 10 = 46.
void ScriptCardView::layoutSubviews()
{
    ui::setFrame(surface_, bounds());
    const double width = std::max(0.0, bounds().width() - 2 * inset);
    const double headerHeight = ui::fittingSize(header_, width).height();
    ui::setFrame(header_, QRectF(inset, inset, width, headerHeight));
    const double top = inset + headerHeight + scrollGap;
    ui::setFrame(lines_, QRectF(0, top, bounds().width(), std::max(0.0, bounds().height() - top - bottomGap)));
}

std::map<QString, ScriptLineView*> ScriptCardView::lineViews() const
{
    std::map<QString, ScriptLineView*> views;
    for (ScriptLineView* line : orderedLines())
        views[line->partId()] = line;
    return views;
}

// Asks the list for the cell of each part and skips those that have none, so the result can be
// shorter than the script. The cast holds because section 0 is served by line cells alone.
std::vector<ScriptLineView*> ScriptCardView::orderedLines() const
{
    std::vector<ScriptLineView*> ordered;
    for (std::size_t index = 0; index < parts_.size(); ++index)
        if (auto* line = static_cast<ScriptLineView*>(lines_->cellForItem(ui::IndexPath{0, int(index)})))
            ordered.push_back(line);
    return ordered;
}

void ScriptCardView::show(const std::vector<Script>& lineage, int shownIndex, int position,
                          const ScriptSetViewModel::State& state)
{
    // An empty lineage or an index outside it leaves the card showing what it showed before.
    if (lineage.empty() || shownIndex < 0 || shownIndex >= int(lineage.size()))
        return;
    const Script& script = lineage[std::size_t(shownIndex)];
    const QString base = script.origin == ScriptOrigin::remixed ? ScriptsWords::remix() : script.framework.name;
    const QString title = script.estimatedSeconds
                              ? base + QStringLiteral(" · ") + ScriptsWords::clock(*script.estimatedSeconds)
                              : base;
    const bool bestShown = script.best && state.cards.size() >= 2;
    // With no used script the left side is nullopt, which never equals an id, so the badge stays
    // hidden.
    const bool usedShown = state.usedScriptId() == std::optional<QUuid>(script.id);
    // The header takes the height its title and badges need now.
    if (name_->text() != title || best_->isHidden() == bestShown || used_->isHidden() == usedShown)
        setNeedsLayout();
    if (name_->text() != title)
        name_->setText(title);
    best_->setHidden(!bestShown);
    used_->setHidden(!usedShown);
    header_->setAccessibilityLabel(
        ScriptsWords::cardLabel(position, qsizetype(state.cards.size()), base, script.estimatedSeconds, bestShown));

    // A card the deck shows at another position starts at its top.
    if (position != position_) {
        position_ = position;
        lines_->setContentOffset(lines_->minimumContentOffset(), false);
    }
    // Picks and drafts belong to the deck's current page. A neighbouring card is shown with
    // neither, and out of edit mode, even while the current one is edited.
    const bool current = position == state.page;
    const bool editing = state.drafts.has_value() && current;
    picked_.clear();
    if (current)
        for (const QString& id : state.picked)
            picked_.insert(id);
    editing_ = editing;
    drafts_ = editing ? *state.drafts : std::map<QString, QString>();

    QStringList checks;
    for (const ScriptCheck& check : script.checks)
        checks.push_back(check.code == ScriptCheckCode::tooLong ? ScriptsWords::tooLong() : ScriptsWords::paidPost());
    const QString checkText = checks.join(QLatin1Char(' '));
    if (checks_->text() != checkText)
        checks_->setText(checkText);
    // The checks and Undo both leave the footer during editing.
    checks_->setHidden(checks.isEmpty() || editing);

    const ScriptSetCard card{lineage, shownIndex};
    undo_->setHidden(editing || !card.canUndo());
    undo_->setEnabled(state.canAct());

    // built_ is empty before the first show, so that one rebuilds. Later the lines are rebuilt
    // when the id, the revision or the edit mode differs; a new pick or draft alone takes the
    // other branch.
    if (!built_ || *built_ != std::make_tuple(script.id, script.revision, editing)) {
        rebuildLines(script, editing);
    } else {
        // partIndex_ is not refilled here. This relies on the same script at the same revision
        // having the same part ids in the same order.
        parts_ = script.parts;
        applyLines(true);
    }
}

void ScriptCardView::rebuildLines(const Script& script, bool editing)
{
    // Entering or leaving edit mode takes the focus from the line that had it.
    for (ScriptLineView* line : orderedLines())
        if (line->text()->isFirstResponder())
            line->text()->textView()->clearFocus();
    // Replaced only after the loop above, since orderedLines() walks parts_ to find the cells of
    // the old lines.
    parts_ = script.parts;
    partIndex_.clear();
    // Maps each item name to its place in parts_, so configuring a cell needs no search. If two
    // parts shared an id, the later one would win.
    for (std::size_t index = 0; index < parts_.size(); ++index)
        partIndex_.insert(lineItem(parts_[index].id), index);
    built_ = std::make_tuple(script.id, script.revision, editing);
    ++builds_;
    applyLines(true);
}

// Builds the whole snapshot from parts_ each time: the lines in section 0 and the single footer
// item in section 1. The reuse provider picks the cell type by that section number, so the order
// of the two must stay.
void ScriptCardView::applyLines(bool reconfigure)
{
    // The lines and the footer `contentMargin` inside the list, `contentSpacing` apart.
    ui::CollectionLayout lines;
    lines.lineSpacing = lineSpacing;
    lines.estimatedHeight = estimatedLineHeight;
    lines.contentInsets = ui::EdgeInsets{.top = contentMargin, .left = contentMargin, .bottom = 0, .right = contentMargin};
    // Copied after the side margins are set, so the footer lines up with the lines; only its top
    // and bottom insets differ.
    ui::CollectionLayout footer = lines;
    footer.contentInsets.top = contentSpacing;
    footer.contentInsets.bottom = contentMargin;

    std::vector<QString> items;
    items.reserve(parts_.size());
    for (const ScriptPart& part : parts_)
        items.push_back(lineItem(part.id));
    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(kLinesSection, lines);
    snapshot.appendItems(items);
    snapshot.appendSection(kFooterSection, footer);
    snapshot.appendItems({kFooterItem});
    if (reconfigure) {
        // The lines that have views, and the footer, whose checks and Undo may have
        // changed their height.
        std::vector<QString> shown{kFooterItem};
        for (ScriptLineView* line : orderedLines())
            shown.push_back(lineItem(line->partId()));
        // The item names are the same for an unchanged script, so the snapshot alone would not
        // tell the list that a pick, a draft or the footer's content has changed.
        snapshot.reconfigureItems(shown);
    }
    lines_->apply(snapshot, false);
}

// Runs whenever the list configures a line, also on scrolling, so it reads the stored state rather
// than an argument of show(). Outside edit mode, or for a line without a draft, it passes nullopt.
void ScriptCardView::showLine(const ScriptPart& part, ScriptLineView* line) const
{
    std::optional<QString> draft;
    if (editing_)
        if (const auto found = drafts_.find(part.id); found != drafts_.end())
            draft = found->second;
    line->show(part, picked_.contains(part.id), editing_, draft);
}

} // namespace YDScripts
