#pragma once
// EarningsQRCardView: the portrait card a creator posts or prints so others can scan
// their link: the product's mark and name, "Tovo like me." over the bonus line, an
// invitation, a large QR code of the https link, "USE CODE" over the code, and the link
// in small type at the bottom. Laid out at 360 × 640 points in its own dark theme on the
// kit's midnight colour, whatever the application's look, with type that never grows
// past the default size; it exists to be drawn into an opaque 1080 × 1920 image.
//
//   const QImage card = EarningsQRCardView::renderImage("MAYA", 20, icon, domain);
//
// Main thread only (views and their drawing).

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/earnings/PelloraQRCodeView.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/View.h"

#include <QImage>

namespace Pellora {

class EarningsQRCardView final : public ui::View {
public:
    static constexpr QSize size{360, 640};
    static constexpr int scale = 3;
    static constexpr double codeCornerRadius = 25;

    EarningsQRCardView(const YDDesignSystem::ComponentTheme& theme, QImage icon, QString webDomain);

    void show(const QString& code, std::int64_t bonusPercent);

    // The card as an opaque image of 1080 × 1920 pixels.
    static QImage renderImage(const QString& code, std::int64_t bonusPercent, const QImage& icon,
                              const QString& webDomain);
    // `code` drawn at `scale` times its size, on a clear picture.
    static QImage codePicture(const PelloraUI::PelloraQRCodeView& code, double scale);
    // The theme every card is drawn in: the kit's palette, dark.
    static YDDesignSystem::ComponentTheme cardTheme();

    PelloraUI::PelloraLabel* headline() const { return headline_; }
    PelloraUI::PelloraLabel* subline() const { return subline_; }
    PelloraUI::PelloraLabel* codeLabel() const { return codeLabel_; }
    PelloraUI::PelloraLabel* link() const { return link_; }
    PelloraUI::PelloraQRCodeView* code() const { return code_; }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    void buildLayout();

    QString webDomain_;
    QImage icon_;
    PelloraUI::PelloraLabel* name_;
    PelloraUI::PelloraLabel* headline_;
    PelloraUI::PelloraLabel* subline_;
    PelloraUI::PelloraQRCodeView* code_;
    PelloraUI::PelloraLabel* useCode_;
    PelloraUI::PelloraLabel* codeLabel_;
    PelloraUI::PelloraLabel* link_;
    QColor background_;
    QRectF logoFrame_;
    runtime::AnyCancellable themeSubscription_;
};

} // namespace Pellora
