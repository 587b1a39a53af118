#include "YDScripts/deck/ScriptCardView.h"

#include "YDScripts/ScriptsWords.h"
#include "YDScripts/deck/ScriptLineView.h"
#include "YDScripts/views/CardSurface.h"
#include "YDScripts/views/PaddedLabel.h"
#include "YDScripts/views/ScriptsButton.h"
#include "YDScripts/views/ScriptsLayout.h"
#include "YDScripts/views/ScriptsScrollView.h"
#include "YDScripts/views/ScriptsStack.h"
#include "platform/ui/LifeToken.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

namespace YDScripts {

ScriptCardView::ScriptCardView(const ScriptsStyle& style, Actions actions)
    : style_(style),
      actions_(std::move(actions)),
      name_(new ui::Label),
      best_(new PaddedLabel(style_, style_.colors.badge, style_.colors.onBadge)),
      used_(new PaddedLabel(style_, style_.colors.surface, style_.colors.link)),
      header_(ScriptsStack::horizontal(headerSpacing)),
      lines_(ScriptsStack::vertical(lineSpacing)),
      checks_(new ui::Label),
      undo_(style_.plainButton(style_.fonts.footnote)),
      scroll_(nullptr),
      surface_(new CardSurface(style_))
{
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
    undo_->setPrimaryAction([this, alive = ui::watch(this)] {
        if (alive && actions_.undo)
            actions_.undo();
    });

    auto* footer = ScriptsStack::vertical(footerSpacing);
    footer->setAlignment(ui::StackView::Alignment::leading);
    footer->addArrangedSubview(checks_);
    footer->addArrangedSubview(undo_);
    content_ = ScriptsStack::vertical(contentSpacing);
    content_->addArrangedSubview(lines_);
    content_->addArrangedSubview(footer);
    scroll_ = embedInScroll(content_, contentMargin);
    scroll_->setAlwaysBounceVertical(false);
    ui::addSubview(this, scroll_);
}

void ScriptCardView::layoutSubviews()
{
    ui::setFrame(surface_, bounds());
    const double width = std::max(0.0, bounds().width() - 2 * inset);
    const double headerHeight = ui::fittingSize(header_, width).height();
    ui::setFrame(header_, QRectF(inset, inset, width, headerHeight));
    const double top = inset + headerHeight + scrollGap;
    ui::setFrame(scroll_, QRectF(0, top, bounds().width(), std::max(0.0, bounds().height() - top - bottomGap)));
}

std::vector<ScriptLineView*> ScriptCardView::orderedLines() const
{
    std::vector<ScriptLineView*> ordered;
    for (QWidget* view : lines_->arrangedSubviews())
        if (auto* line = dynamic_cast<ScriptLineView*>(view))
            ordered.push_back(line);
    return ordered;
}

void ScriptCardView::show(const std::vector<Script>& lineage, int shownIndex, int position,
                          const ScriptSetViewModel::State& state)
{
    if (lineage.empty() || shownIndex < 0 || shownIndex >= int(lineage.size()))
        return;
    const Script& script = lineage[std::size_t(shownIndex)];
    const QString base = script.origin == ScriptOrigin::remixed ? ScriptsWords::remix() : script.framework.name;
    const QString title = script.estimatedSeconds
                              ? base + QStringLiteral(" · ") + ScriptsWords::clock(*script.estimatedSeconds)
                              : base;
    if (name_->text() != title)
        name_->setText(title);
    const bool bestShown = script.best && state.cards.size() >= 2;
    best_->setHidden(!bestShown);
    used_->setHidden(state.usedScriptId() != std::optional<QUuid>(script.id));
    header_->setAccessibilityLabel(
        ScriptsWords::cardLabel(position, qsizetype(state.cards.size()), base, script.estimatedSeconds, bestShown));

    const bool current = position == state.page;
    const bool editing = state.drafts.has_value() && current;
    if (!built_ || *built_ != std::make_tuple(script.id, script.revision, editing))
        rebuildLines(script, editing);

    picked_.clear();
    if (current)
        for (const QString& id : state.picked)
            picked_.insert(id);
    editing_ = editing;
    drafts_ = editing ? *state.drafts : std::map<QString, QString>();
    for (const ScriptPart& part : script.parts) {
        const auto line = lineViews_.find(part.id);
        if (line != lineViews_.end())
            showLine(part, line->second);
    }

    QStringList checks;
    for (const ScriptCheck& check : script.checks)
        checks.push_back(check.code == ScriptCheckCode::tooLong ? ScriptsWords::tooLong() : ScriptsWords::paidPost());
    const QString checkText = checks.join(QLatin1Char(' '));
    if (checks_->text() != checkText)
        checks_->setText(checkText);
    checks_->setHidden(checks.isEmpty() || editing);

    const ScriptSetCard card{lineage, shownIndex};
    undo_->setHidden(editing || !card.canUndo());
    undo_->setEnabled(state.canAct());
}

void ScriptCardView::rebuildLines(const Script& script, bool editing)
{
    // The lines shown so far leave with their stack, at once, and are destroyed a slice
    // a turn: a long script's views would take as long to go as to come.
    ScriptsStack* former = lines_;
    lines_ = ScriptsStack::vertical(lineSpacing);
    content_->insertArrangedSubview(lines_, 0);
    content_->removeArrangedSubview(former);
    former->hide();
    retireLines(former);
    lineViews_.clear();
    toBuild_ = script.parts;
    nextLine_ = 0;
    built_ = std::make_tuple(script.id, script.revision, editing);
    ++builds_;
    buildLines();
}

void ScriptCardView::buildLines()
{
    const std::size_t end = std::min(toBuild_.size(), nextLine_ + linesPerTurn);
    for (; nextLine_ < end; ++nextLine_) {
        const ScriptPart& part = toBuild_[nextLine_];
        auto* line = new ScriptLineView(style_, part.id, actions_);
        lineViews_[part.id] = line;
        lines_->addArrangedSubview(line);
        showLine(part, line);
    }
    if (nextLine_ < toBuild_.size()) {
        // A later rebuild starts its own slices; this one's turn then finds it done.
        QTimer::singleShot(0, this, [this, builds = builds_] {
            if (builds == builds_)
                buildLines();
        });
    } else {
        toBuild_.clear();
        nextLine_ = 0;
    }
}

void ScriptCardView::retireLines(ScriptsStack* former)
{
    const std::vector<QWidget*> lines = former->arrangedSubviews();
    const std::size_t count = std::min(lines.size(), linesPerTurn);
    for (std::size_t index = 0; index < count; ++index) {
        former->removeArrangedSubview(lines[index]);
        delete lines[index];
    }
    if (lines.size() <= linesPerTurn) {
        former->deleteLater();
        return;
    }
    QTimer::singleShot(0, former, [this, former] { retireLines(former); });
}

void ScriptCardView::showLine(const ScriptPart& part, ScriptLineView* line) const
{
    std::optional<QString> draft;
    if (editing_)
        if (const auto found = drafts_.find(part.id); found != drafts_.end())
            draft = found->second;
    line->show(part, picked_.contains(part.id), editing_, draft);
}

} // namespace YDScripts
