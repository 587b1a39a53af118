#pragma once
// PelloraListCell: the collection view cell that shows one PelloraRow inside a grouped
// card (a PelloraGroupCell). The content view is made at the first configuration, with
// the theme of that call, and kept for the cell's life; later configurations only
// re-apply rows. The cell is one accessibility element unless the row's trailing
// element is a control of its own. Folder rows that take dropped videos expose their
// leading element's frame and pop it when the drop lands. Main thread.
//
//     registration.configure = [this](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString& id) {
//         static_cast<PelloraListCell&>(cell).configure(rowFor(id),
//             PelloraGroupPositions::of(path.item, count, PelloraListStyle::grouped), theme);
//     };

#include "PelloraUI/lists/PelloraRowContentView.h"
#include "PelloraUI/tiles/PelloraGroupCell.h"
#include "platform/ui/AnimatedValue.h"

#include <optional>

namespace PelloraUI {

class PelloraListCell : public PelloraGroupCell {
public:
    struct Metrics {
        double dimmedAlpha = 0.4;
        double popScale = 1.15;
        double popDuration = 0.3;
        double popDamping = 0.5;
    };

    explicit PelloraListCell(QWidget* parent = nullptr);

    // Shows `row` at `position`; the theme is used only by the first call.
    void configure(const PelloraRow& row, PelloraGroupPosition position, const ComponentTheme& theme);
    PelloraRowContentView* rowContent() const { return content_; }

    // The visible leading element's bounds in the cell; none without content or leading.
    std::optional<QRectF> leadingFrame() const;
    // Pops the visible leading element (1.15 and back on a spring); nothing under Reduce
    // Motion, without content or without a leading element.
    void popLeading();
    // The scale the leading element is drawn at now.
    double leadingScale() const { return pop_.value(); }

    bool isAccessibilityElement() const override { return element_; }
    ui::AccessibilityTraits accessibilityTraits() const override { return traits_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

private:
    Metrics metrics_;
    PelloraRowContentView* content_ = nullptr;
    bool element_ = false;
    ui::AccessibilityTraits traits_;
    QWidget* popping_ = nullptr;
    ui::AnimatedValue<double> pop_{1.0, [this] {
                                       if (popping_)
                                           ui::setTransformScale(popping_, pop_.value());
                                   }};
};

} // namespace PelloraUI
