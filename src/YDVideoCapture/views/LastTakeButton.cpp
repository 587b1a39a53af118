/*
 * A button made of two stacked IconViews, a poster that fills the square and a play mark at its
 * own size, with a white border stroked along the edge. setUp() supplies the look from the theme,
 * and the poster is set from outside through picture().
 */
#include "YDVideoCapture/views/LastTakeButton.h"

#include "platform/ui/Geometry.h"

#include <QPainter>

namespace YDVideoCapture {

LastTakeButton::LastTakeButton(QWidget* parent)
    : ui::ButtonControl(parent), picture_(new IconView(this)), play_(new IconView(this))
{
    setIsAccessibilityElement(true);
    setAccessibilityLabel(QStringLiteral("Watch the last take"));
    setAccessibilityIdentifier(QStringLiteral("recording.lastTake"));
}

void LastTakeButton::setUp(const RecordingTheme& theme)
{
    // Until a poster is set the picture view paints nothing, so this grey is what shows behind the
    // play mark.
    setBackgroundColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1));
    setCornerRadius(10);
    setContinuousCorners(true);
    picture_->setMode(IconView::Mode::fill);
    play_->setImage(theme.icon(RecordingIcon::play, 13, ui::SymbolWeight::bold), true);
    play_->setTint(Qt::white);
}

void LastTakeButton::layoutSubviews()
{
    ui::setFrame(picture_, bounds());
    // The play view covers the whole button, and its default center mode keeps the small symbol in
    // the middle.
    ui::setFrame(play_, bounds());
}

void LastTakeButton::stateDidChange()
{
    setAlpha(isHighlighted() ? 0.7 : 1);
}

void LastTakeButton::paintEvent(QPaintEvent* event)
{
    ui::ButtonControl::paintEvent(event);
    // The white border over the clipped picture.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    // The 2 point pen straddles its path, so an inset of 1 puts the stroke's outer edge on the
    // bounds, and radius 9 plus that 1 matches the corner radius of 10.
    painter.drawPath(ui::continuousRoundedRect(bounds().adjusted(1, 1, -1, -1), 9));
}

} // namespace YDVideoCapture
