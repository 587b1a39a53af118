#pragma once
// A box of a fixed size for stack views: it always asks for `size` and fills itself with
// its one content view (a poster, a mark, a small button), centred when the content
// asks for less.
//
//   stack->addArrangedSubview(new FixedSizeView(poster, QSizeF(40, 40)));
//
// Main thread.

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <QPointer>

namespace Pellora {

class FixedSizeView final : public ui::View {
public:
    // `fills`: the content takes the whole box; otherwise it keeps its own size, centred.
    FixedSizeView(QWidget* content, QSizeF size, bool fills = true) : content_(content), size_(size), fills_(fills)
    {
        content->setParent(this);
        resize(size.toSize());
    }

    QWidget* content() const { return content_; }
    QSizeF sizeThatFits(const QSizeF&) const override { return size_; }
    QSize sizeHint() const override { return size_.toSize(); }

protected:
    void layoutSubviews() override
    {
        if (!content_)
            return;
        if (fills_) {
            ui::setFrame(content_, QRectF(0, 0, width(), height()));
            return;
        }
        const QSizeF own = QSizeF(content_->sizeHint()).boundedTo(QSizeF(width(), height()));
        ui::setFrame(content_, QRectF((width() - own.width()) / 2, (height() - own.height()) / 2, own.width(),
                                      own.height()));
    }

private:
    QPointer<QWidget> content_;
    QSizeF size_;
    bool fills_;
};

} // namespace Pellora
