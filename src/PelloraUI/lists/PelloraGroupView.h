#pragma once
// PelloraGroupView: the kit's grouped list container: a softly shadowed card with
// 10-point continuous corners stacking row views one under another, a one-point
// hairline between neighbours, under an optional lead view. A screen hands it a fresh
// array of rows on every state change; while the number of rows and the lead stay the
// same, the row views are kept and only re-configured. Main thread.
//
//     group->setRows({accountRow, plansRow});
//     group->setRows(rows, screenshotView);   // a lead above the rows

#include "PelloraUI/lists/PelloraRowView.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/parts/StackView.h"

#include <QPointer>
#include <vector>

namespace PelloraUI {

class PelloraGroupView : public ui::View {
public:
    static constexpr double cornerRadius = PelloraRadius::card;

    PelloraGroupView(const ComponentTheme& theme, const std::vector<PelloraRow>& rows);

    void setRows(const std::vector<PelloraRow>& rows, QWidget* lead);
    // Keeps the current lead.
    void setRows(const std::vector<PelloraRow>& rows);
    // Replaces the row at `index` (an existing one) and applies it to that row's view
    // alone: a screen that knows which rows changed leaves the others as they are.
    void setRow(std::size_t index, const PelloraRow& row);

    QWidget* lead() const { return lead_; }
    const std::vector<PelloraRow>& rows() const { return rows_; }
    const std::vector<ui::View*>& hairlines() const { return hairlines_; }
    std::vector<PelloraRowView*> rowViews() const;
    ui::View* clip() const { return clip_; }
    ui::StackView* stack() const { return stack_; }
    QPainterPath shadowPath() const { return layerShadow().path.value_or(QPainterPath()); }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    void rebuild(QWidget* formerLead);
    void applyLook();

    ComponentTheme theme_;
    ui::View* clip_;
    ui::StackView* stack_;
    std::vector<ui::View*> hairlines_;
    std::vector<PelloraRow> rows_;
    QPointer<QWidget> lead_;
    ColorTokens colors_;
};

} // namespace PelloraUI
