#pragma once
// A box for stack views that fixes its content's width, its height, or both (the
// variations control 124 points wide, the waiting square 280 points), and holds its one
// content view in its middle; a dimension left open follows the content (its height at
// the box's width). Main thread.
//
//   auto* box = new SizedBox(variations, {.width = 124});
//   row->addArrangedSubview(box);

#include "platform/ui/View.h"

#include <QPointer>

#include <optional>

namespace YDCreateOverlay {

class SizedBox : public ui::View {
public:
    struct Size {
        std::optional<double> width;
        std::optional<double> height;
        // The height is the width (a square), when no height is set.
        bool square = false;
    };

    SizedBox(QWidget* content, Size size, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    const Size& size() const { return size_; }
    void setSize(Size size);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    QPointer<QWidget> content_;
    Size size_;
};

} // namespace YDCreateOverlay
