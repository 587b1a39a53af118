#pragma once
// The capsule in a batch card's header that sums the card up ("Waiting", "Creating",
// "3 images", "Didn't work"): quiet (secondary text on `batch.faint`) while the card
// only waits, otherwise `batch.tint` on `batch.wash`. The overlay's look of the one
// ui::Pill. Main thread.
//
//   auto* pill = new PillLabel(style);
//   pill->setUp();
//   pill->show(tr("Waiting"), /*isQuiet*/ true);

#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "platform/ui/controls/Pill.h"

namespace ui {
class Label;
}

namespace YDCreateOverlay {

class PillLabel : public ui::Pill {
public:
    static constexpr ui::EdgeInsets insets{3, 9, 3, 9};
    // The pill's look: the insets, continuous capsule corners.
    static ui::PillStyle pillStyle();

    explicit PillLabel(const CreateOverlayStyle& style, QWidget* parent = nullptr);

    void setUp();
    void show(const QString& text, bool isQuiet);

    ui::Label* label() const { return label_; }
    bool isQuiet() const { return isQuiet_; }

    QSize sizeHint() const override;

protected:
    QSizeF contentSize(double width) const override;

private:
    CreateOverlayStyle style_;
    ui::Label* label_;
    bool isQuiet_ = false;
    bool looked_ = false;
};

} // namespace YDCreateOverlay
