#pragma once
// Chips laid out left to right in rows that wrap at the view's width, 8 points apart
// within a row and between rows. A chip is as wide as it asks to be at the row's width,
// never wider than the row, and at least 44 points tall; the chips of a row share their
// top edge and keep their own heights; rows start at the left edge. The view is as tall
// as its rows (0 without chips) and asks its parent to measure it again when a layout
// finds another height.
//
//   auto* chips = new WrappingChipsView;
//   chips->setChips({under18, from18To22});
//
// The chips' looks and actions are the caller's; the view never changes a chip. Main
// thread only.

#include "platform/ui/View.h"

#include <vector>

namespace YDScripts {

class WrappingChipsView : public ui::View {
public:
    static constexpr double spacing = 8;
    static constexpr double minimumChipHeight = 44;

    explicit WrappingChipsView(QWidget* parent = nullptr);

    // Removes every current chip (even one passed again), then adds these in order.
    void setChips(std::vector<QWidget*> chips);
    const std::vector<QWidget*>& chips() const { return chips_; }
    // The height of the last layout pass.
    double measuredHeight() const { return measuredHeight_; }

    // The height the rows take at a width; with `frames`, each chip's frame.
    double wrap(double width, std::vector<QRectF>* frames) const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void layoutSubviews() override;

private:
    std::vector<QWidget*> chips_;
    double measuredHeight_ = 0;
};

} // namespace YDScripts
