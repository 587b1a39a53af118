#pragma once
// EarningsInsetView: one content view inside insets, as tall as the content needs at the
// given width. The earnings cards that are not kit cards lay themselves out with it.
//
//   auto* host = new EarningsInsetView(stack, ui::EdgeInsets{16, 16, 16, 16});
//
// Main thread only.

#include "platform/ui/View.h"

namespace Pellora {

class EarningsInsetView : public ui::View {
public:
    EarningsInsetView(QWidget* content, ui::EdgeInsets insets);

    QWidget* content() const { return content_; }
    const ui::EdgeInsets& insets() const { return insets_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void layoutSubviews() override;

private:
    QWidget* content_;
    ui::EdgeInsets insets_;
};

} // namespace Pellora
