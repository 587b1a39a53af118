/*
 * Stacks row views in a rounded card, with hairlines between neighbours and an optional lead on
 * top. The stack sits in a masked clip view, and layout gives both the group's full bounds.
 * setRows() re-applies rows to the existing views or, when their count or the lead changes, has
 * rebuild() empty and refill the stack. rows_ and lead_ must stay in step with the stack's
 * content, since setRow() works out a view's place from them.
 */
#include "PelloraUI/lists/PelloraGroupView.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "design-system/YDDesignSystem/Metrics.h"

#include <QPainter>

namespace PelloraUI {

namespace {

// Clips the rows to the group's rounded corners (a widget clips only to a rectangle).
class GroupClip : public ui::View {
public:
    using View::View;

protected:
    // The mask is a fixed region: without a new one at each resize, rows added to a growing group
    // would be cut off.
    void resizeEvent(QResizeEvent* event) override
    {
        View::resizeEvent(event);
        setMask(QRegion(backgroundShape().toFillPolygon().toPolygon()));
    }
};

} // namespace

// Members are initialised in declared order: clip_ must come before stack_, which takes it as
// parent.
PelloraGroupView::PelloraGroupView(const ComponentTheme& theme, const std::vector<PelloraRow>& rows)
    : theme_(theme), clip_(new GroupClip(this)), stack_(new ui::StackView(clip_)), colors_(theme.state().colors)
{
    setHeightFollowsWidth();
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    clip_->setCornerRadius(cornerRadius);
    clip_->setContinuousCorners(true);
    stack_->setAxis(ui::StackView::Axis::vertical);
    rows_ = rows;
    rebuild(nullptr);
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

std::vector<PelloraRowView*> PelloraGroupView::rowViews() const
{
    std::vector<PelloraRowView*> views;
    for (QWidget* view : stack_->arrangedSubviews()) {
        if (auto* row = dynamic_cast<PelloraRowView*>(view))
            views.push_back(row);
    }
    return views;
}

void PelloraGroupView::setRows(const std::vector<PelloraRow>& rows) { setRows(rows, lead_); }

void PelloraGroupView::setRows(const std::vector<PelloraRow>& rows, QWidget* lead)
{
    rows_ = rows;
    const std::vector<PelloraRowView*> shown = rowViews();
    if (shown.size() == rows.size() && lead == lead_.data()) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            shown[i]->apply(rows[i]);
        return;
    }
    // Kept aside because rebuild() sees only the new lead_ and would otherwise delete the old lead
    // like a row.
    QWidget* former = lead_;
    lead_ = lead;
    rebuild(former);
}

void PelloraGroupView::setRow(std::size_t index, const PelloraRow& row)
{
    if (index >= rows_.size())
        return;
    rows_[index] = row;
    // The stack holds the lead, then the rows with a hairline before each but a first
    // row without a lead.
    const std::size_t position = (lead_ ? 2 : 0) + 2 * index;
    // Index 1 gives position 2 without a lead (row, hairline, row) and 4 with one (lead, hairline,
    // row, hairline, row).
    const std::vector<QWidget*>& arranged = stack_->arrangedSubviews();
    if (position < arranged.size())
        if (auto* view = dynamic_cast<PelloraRowView*>(arranged[position]))
            view->apply(row);
}

void PelloraGroupView::rebuild(QWidget* formerLead)
{
    // Walks a copy, since removing a view changes the stack's own list.
    for (QWidget* view : std::vector<QWidget*>(stack_->arrangedSubviews())) {
        stack_->removeArrangedSubview(view);
        if (view == lead_.data())
            continue;
        view->hide();
        if (view == formerLead) {
            view->setParent(nullptr); // the caller's view: taken out of the group, not destroyed
            continue;
        }
        // Deletion waits for the event loop, so a row whose own handler led here outlives that
        // handler.
        view->deleteLater();
    }
    // These point at views now due for deletion, which applyLook() must not reach.
    hairlines_.clear();
    if (lead_)
        stack_->addArrangedSubview(lead_);
    const double border = YDDesignSystem::spacing().border;
    for (const PelloraRow& row : rows_) {
        if (!stack_->arrangedSubviews().empty()) {
            auto* hairline = new ui::View;
            hairline->setBackgroundColor(colors_.border);
            hairline->setFixedHeight(int(border));
            hairlines_.push_back(hairline);
            stack_->addArrangedSubview(hairline);
        }
        auto* view = new PelloraRowView(theme_);
        view->apply(row);
        // False for the first row under a lead: the lead and a hairline are already in the stack.
        const bool first = stack_->arrangedSubviews().empty();
        // Compares addresses, so rows with equal content are told apart; the loop must go by
        // reference for this.
        const bool last = &row == &rows_.back();
        view->setRoundedEnds(cornerRadius, first, last);
        stack_->addArrangedSubview(view);
    }
    updateGeometry();
    setNeedsLayout();
}

void PelloraGroupView::applyLook()
{
    setBackgroundColor(colors_.surfaceBg);
    YDDesignSystem::applyShadow(*this, PelloraElevation::card(colors_), traitCollection());
    for (ui::View* hairline : hairlines_)
        hairline->setBackgroundColor(colors_.border);
    setNeedsLayout();
}

QSizeF PelloraGroupView::sizeThatFits(const QSizeF& size) const
{
    // A width of 0 or less is measured as 343.
    const double width = size.width() > 0 ? size.width() : 343;
    return QSizeF(width, stack_->sizeThatFits(QSizeF(width, -1)).height());
}

void PelloraGroupView::layoutSubviews()
{
    ui::setFrame(clip_, bounds());
    ui::setFrame(stack_, bounds());
    // The shadow follows the group's current size.
    ui::Shadow shadow = layerShadow();
    // Only the path is replaced in the copy; the rest of the shadow stays as applyLook() set it.
    QPainterPath path;
    path.addRoundedRect(bounds(), cornerRadius, cornerRadius);
    shadow.path = path;
    setLayerShadow(shadow);
}

} // namespace PelloraUI
