#include "YDCreateOverlay/batchviews/BatchCardView.h"

#include "YDCreateOverlay/batchviews/PillLabel.h"
#include "YDCreateOverlay/batchviews/RunView.h"
#include "YDCreateOverlay/model/CreateOverlayWords.h"
#include "YDCreateOverlay/style/Localized.h"
#include "YDCreateOverlay/style/SheetText.h"
#include "platform/ui/parts/StackView.h"

#include <QSet>

namespace YDCreateOverlay {

namespace {
constexpr double titleSize = 16;
constexpr double titleMaximum = 32;
constexpr double rowSpacing = 8;
constexpr double runSpacing = 12;
} // namespace

BatchCardView::BatchCardView(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style,
                             QWidget* parent)
    : View(parent), viewModel_(std::move(viewModel)), style_(style), stack_(new ui::StackView(this)),
      title_(wrappingLabel(style.fonts.headline, style.colors.text)), pill_(new PillLabel(style)),
      stillCreating_(wrappingLabel(style.fonts.footnote, style.colors.secondaryText)), runs_(new ui::StackView)
{
    setScaledFootnoteFont(title_, style_.fonts.headline, titleSize, titleMaximum);
    setHeightFollowsWidth();
}

void BatchCardView::setUp()
{
    setBackgroundColor(style_.colors.surface);
    setCornerRadius(style_.cornerRadius);
    setContinuousCorners(true);
    title_->setNumberOfLines(1);
    title_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    pill_->setUp();
    auto* header = new ui::StackView;
    header->setAxis(ui::StackView::Axis::horizontal);
    header->setSpacing(rowSpacing);
    header->setAlignment(ui::StackView::Alignment::center);
    header->addArrangedSubview(title_);
    header->addArrangedSubview(pill_);
    header->setFlexibleView(title_);
    stillCreating_->setText(localized("Still creating. It will show in Recent."));
    runs_->setSpacing(runSpacing);
    stack_->setSpacing(rowSpacing);
    stack_->addArrangedSubview(header);
    stack_->addArrangedSubview(stillCreating_);
    stack_->addArrangedSubview(runs_);
}

void BatchCardView::show(const BatchCard& card, bool isSaving)
{
    title_->setText(localized("\u201C%1\u201D").arg(card.words));
    const BatchCardSummary summary = BatchDescribeState::cardSummary(card);
    pill_->show(CreateOverlayWords::cardPill(summary), summary.isWorking && summary.count == 0);
    stillCreating_->setVisible(card.isStillCreating);

    QSet<QUuid> ids;
    for (const BatchRun& run : card.runs)
        ids.insert(run.id);
    for (auto it = runViews_.begin(); it != runViews_.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        runs_->removeArrangedSubview(it.value());
        it.value()->hide();
        it.value()->deleteLater();
        it = runViews_.erase(it);
    }
    for (std::size_t i = 0; i < card.runs.size(); ++i) {
        const BatchRun& run = card.runs[i];
        RunView* view = runViews_.value(run.id);
        if (!view) {
            view = new RunView(viewModel_, style_);
            view->setUp(run.id);
            runViews_.insert(run.id, view);
        }
        const auto& arranged = runs_->arrangedSubviews();
        if (i >= arranged.size() || arranged[i] != view)
            runs_->insertArrangedSubview(view, int(i));
        view->show(run, BatchDescribeState::runStatus(run, !summary.isWorking), isSaving);
    }
}

QSizeF BatchCardView::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : 320;
    const QSizeF inner = stack_->sizeThatFits(QSizeF(std::max(0.0, width - insets.left - insets.right), 0));
    return QSizeF(width, inner.height() + insets.top + insets.bottom);
}

void BatchCardView::layoutSubviews() { ui::setFrame(stack_, insets.inset(bounds())); }

} // namespace YDCreateOverlay
