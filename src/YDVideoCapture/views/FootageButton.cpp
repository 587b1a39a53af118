/*
 * Stacks a front card over a back card and switches the front between a poster and a mark. The
 * picture and the mark are children of front_, so they move and dim with it.
 */
#include "YDVideoCapture/views/FootageButton.h"

namespace YDVideoCapture {

FootageButton::FootageButton(QWidget* parent)
    : YDDesignSystem::YDControl(parent),
      card_(new ui::View(this)),
      front_(new ui::View(this)),
      picture_(new IconView(front_)),
      mark_(new IconView(front_))
{
    // With touches off on both cards, taps are left to the control itself.
    card_->setUserInteractionEnabled(false);
    front_->setUserInteractionEnabled(false);
    setIsAccessibilityElement(true);
    setAccessibilityLabel(QStringLiteral("Camera roll"));
    setAccessibilityIdentifier(QStringLiteral("recording.cameraRoll"));
    behaveAsButton();
}

void FootageButton::setUp(const RecordingTheme& theme)
{
    card_->setBackgroundColor(QColor::fromRgbF(0.37f, 0.39f, 0.42f, 1));
    card_->setCornerRadius(9);
    card_->setContinuousCorners(true);
    front_->setBackgroundColor(QColor::fromRgbF(0.22f, 0.22f, 0.22f, 1));
    front_->setCornerRadius(10);
    front_->setContinuousCorners(true);
    picture_->setMode(IconView::Mode::fill);
    mark_->setImage(theme.icon(RecordingIcon::footage, 17, ui::SymbolWeight::semibold), true);
    mark_->setTint(Qt::white);
}

void FootageButton::setPoster(std::optional<QImage> poster)
{
    poster_ = std::move(poster);
    // Uses the member, as the parameter has been moved from. Passing no poster clears the picture
    // and brings the mark back.
    picture_->setImage(poster_);
    mark_->setHidden(poster_.has_value());
}

void FootageButton::layoutSubviews()
{
    // The back card spans x 10 to 50 and the front one 0 to 46, so a strip 4 wide shows at the
    // right.
    ui::setFrame(card_, QRectF(10, 4, 40, 40));
    ui::setFrame(front_, QRectF(0, 0, 46, 46));
    ui::setFrame(picture_, QRectF(0, 0, 46, 46));
    ui::setFrame(mark_, QRectF(0, 0, 46, 46));
}

void FootageButton::stateDidChange()
{
    front_->setAlpha(isHighlighted() ? 0.7 : 1);
}

} // namespace YDVideoCapture
