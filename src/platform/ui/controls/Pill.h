#pragma once
// ui::Pill: the one pill label, a short text on a rounded wash. Its look is a PillStyle
// value: the insets around its content, capsule corners (half the height, up to a most)
// or a fixed radius, continuous corners or not, and whether the text wraps to the width
// offered. The content is the label view the feature makes (its font and colours are
// the feature's); the pill sizes itself to it plus the insets, each length rounded up
// to whole points, and places it inside the insets. Main thread.
//
//     ui::PillStyle look{.insets = {3, 9, 3, 9}, .continuousCorners = true};
//     auto* pill = new ui::Pill(look, parent);
//     pill->setContent(new ui::Label(QStringLiteral("Waiting")));
//     pill->setBackgroundColor(wash);

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <limits>

namespace ui {

struct PillStyle {
    EdgeInsets insets;
    // Capsule: the corner radius is half the height, at most `mostRadius`; otherwise
    // it is `cornerRadius`.
    bool capsule = true;
    double mostRadius = std::numeric_limits<double>::infinity();
    double cornerRadius = 0;
    bool continuousCorners = false;
    // The text wraps to the width offered (less the insets); otherwise it is measured
    // as wide as it wants.
    bool fitsOfferedWidth = false;
};

class Pill : public View {
public:
    explicit Pill(PillStyle style, QWidget* parent = nullptr);

    const PillStyle& style() const { return style_; }
    void setInsets(const EdgeInsets& insets);
    // The view inside the insets; the pill takes it as a child.
    View* content() const { return content_; }
    void setContent(View* content);

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    // The content's size at a width (negative: as wide as it wants).
    virtual QSizeF contentSize(double width) const;
    void layoutSubviews() override;

private:
    PillStyle style_;
    View* content_ = nullptr;
};

} // namespace ui
