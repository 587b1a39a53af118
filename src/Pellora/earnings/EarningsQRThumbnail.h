#pragma once
// EarningsQRThumbnail: the 96-point QR square of the link card, a button that opens the
// QR card ("Open your QR card"). The card sets its code; it dims to the pressed opacity
// while held.
//
//   auto* qr = new EarningsQRThumbnail(theme, icon, [weak] { ... });
//   qr->code()->show(PelloraUI::PelloraQRMatrix::make(link), icon);
//
// Main thread only.

#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/earnings/PelloraQRCodeView.h"

#include <functional>

namespace Pellora {

class EarningsQRThumbnail final : public PelloraUI::PelloraPressable {
public:
    struct Metrics {
        double side = 96;
        double cornerRadius = 16;
        double padding = 8;
        double border = 1;
        double pressedOpacity = 0.9;
    };

    EarningsQRThumbnail(const PelloraUI::ComponentTheme& theme, QImage icon, std::function<void()> action);

    PelloraUI::PelloraQRCodeView* code() const { return code_; }
    const QImage& icon() const { return icon_; }

    bool isAccessibilityElement() const override { return true; }
    QString accessibilityLabel() const override;
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(metrics_.side, metrics_.side); }
    QSize sizeHint() const override { return QSize(int(metrics_.side), int(metrics_.side)); }

protected:
    void layoutSubviews() override;
    void stateDidChange() override;
    void draw(QPainter& painter) override;

private:
    Metrics metrics_;
    PelloraUI::PelloraQRCodeView* code_;
    QImage icon_;
    PelloraUI::ColorTokens colors_;
};

} // namespace Pellora
