#include "PelloraUI/intro/PelloraPhoneView.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/controls/Shapes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <cstring>

namespace PelloraUI {

namespace {

constexpr double timeLeft = 42;
constexpr double timeCentreY = 30;
constexpr double timePoints = 17;
constexpr double islandRadius = 18;
constexpr double homeIndicatorRadius = 2.5;
constexpr double rimAlpha = 0.4;

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Rows that differ between two pictures of one size, as bands (each as wide as its
// changed columns); a run of unchanged rows up to `gap` long stays inside a band.
QRegion changedBands(const QImage& a, const QImage& b)
{
    constexpr int gap = 12;
    const int width = a.width();
    const auto bytes = std::size_t(width) * sizeof(QRgb);
    QRegion region;
    int top = -1, bottom = -1, left = width, right = -1;
    auto close = [&] {
        if (top >= 0)
            region += QRect(left, top, right - left + 1, bottom - top + 1);
        top = -1;
        left = width;
        right = -1;
    };
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        if (std::memcmp(rowA, rowB, bytes) == 0) {
            if (top >= 0 && y - bottom > gap)
                close();
            continue;
        }
        int first = 0, last = width - 1;
        while (rowA[first] == rowB[first])
            ++first;
        while (rowA[last] == rowB[last])
            --last;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    close();
    return region;
}

QEvent::Type redrawEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

const QColor& PelloraPhoneView::bodyInk()
{
    static const QColor ink(11, 11, 16);
    return ink;
}

const QColor& PelloraPhoneView::rimColour()
{
    static const QColor rim(42, 45, 56);
    return rim;
}

PelloraPhoneView::PelloraPhoneView(const ComponentTheme& theme, StatusBar statusBar)
    : screen_(new ui::View(this)), statusBar_(statusBar), colors_(theme.state().colors)
{
    screen_->resize(screenSize.toSize());
    // The screen is drawn scaled by the phone, never by itself.
    screen_->hide();
    setUserInteractionEnabled(false);
    setAccessibilityElementsHidden(true);
    followTheme(this, theme, colors_, [this] {
        YDDesignSystem::applyShadow(*this, PelloraElevation::floating(colors_), traitCollection());
        // The chrome follows the look too, so the whole phone is painted again.
        refresh();
        update();
    });
}

void PelloraPhoneView::refresh()
{
    screenDirty_ = true;
    // Before the first drawing, or while nothing shows it, the next paint draws it all.
    if (screenPicture_.isNull() || !isVisible()) {
        update();
        return;
    }
    // At the paint's own low priority: what the screen's views are still to be told
    // this turn (a model's state delivered on the main queue) reaches them first.
    if (!redrawPosted_) {
        redrawPosted_ = true;
        QCoreApplication::postEvent(this, new QEvent(redrawEvent()), Qt::LowEventPriority);
    }
}

bool PelloraPhoneView::event(QEvent* event)
{
    if (event->type() == redrawEvent()) {
        redrawPosted_ = false;
        redrawChanged();
        return true;
    }
    return View::event(event);
}

QRectF PelloraPhoneView::pictureFrame(QSize pixels, double ratio) const
{
    // Pixel for pixel on whole device pixels, so that a paint of a part of the glass
    // gives the same pixels as a paint of all of it.
    const QPointF origin = screenHostFrame().topLeft();
    return {QPointF(std::round(origin.x() * ratio) / ratio, std::round(origin.y() * ratio) / ratio),
            QSizeF(pixels) / ratio};
}

QSize PelloraPhoneView::picturePixels(double ratio) const
{
    const QRectF host = screenHostFrame();
    return {int(std::ceil(host.width() * ratio)), int(std::ceil(host.height() * ratio))};
}

void PelloraPhoneView::drawPicture(QImage& picture, QSize pixels, double ratio)
{
    ++pictureDrawings_;
    if (picture.size() != pixels)
        picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter content(&picture);
    content.setRenderHint(QPainter::Antialiasing);
    content.setRenderHint(QPainter::SmoothPixmapTransform);
    const double sx = pixels.width() / screenSize.width(), sy = pixels.height() / screenSize.height();
    content.scale(sx, sy);
    screen_->render(&content, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    // The glass's rounded corners cut here, so painting the picture needs no clip; their
    // outline is worked out once per size.
    content.resetTransform();
    const double radius = screenRadius * scale() * ratio;
    if (cornersPixels_ != pixels || cornersRadius_ != radius) {
        const QRectF whole(QPointF(0, 0), QSizeF(pixels));
        QPainterPath corners;
        corners.addRect(whole);
        corners_ = corners.subtracted(ui::continuousRoundedRect(whole, radius));
        cornersPixels_ = pixels;
        cornersRadius_ = radius;
    }
    content.setCompositionMode(QPainter::CompositionMode_Clear);
    content.fillPath(corners_, Qt::transparent);
}

void PelloraPhoneView::redrawChanged()
{
    if (!screenDirty_)
        return; // a paint drew it already, and asked for what it changed
    const double ratio = devicePixelRatioF();
    const QSize pixels = picturePixels(ratio);
    if (scale() <= 0 || !isVisible() || pixels.isEmpty() || screenPicture_.size() != pixels) {
        update();
        return;
    }
    const QRegion area = redrawPicture(pixels, ratio);
    if (!area.isEmpty())
        update(area);
}

QRegion PelloraPhoneView::redrawPicture(QSize pixels, double ratio)
{
    screenDirty_ = false;
    if (screenPicture_.size() != pixels) {
        // A first or resized picture: the paint that asks for it covers the whole phone.
        drawPicture(screenPicture_, pixels, ratio);
        lastChange_ = QRegion(rect());
        return {};
    }
    drawPicture(spare_, pixels, ratio);
    const QRegion changed = changedBands(spare_, screenPicture_);
    std::swap(screenPicture_, spare_);
    const QRectF glass = pictureFrame(pixels, ratio);
    QRegion area;
    for (const QRect& band : changed)
        area += QRectF(glass.left() + band.left() / ratio, glass.top() + band.top() / ratio, band.width() / ratio,
                       band.height() / ratio)
                    .toAlignedRect();
    lastChange_ = area;
    return area;
}

void PelloraPhoneView::setStatusBar(StatusBar statusBar)
{
    if (statusBar == statusBar_)
        return;
    statusBar_ = statusBar;
    update();
}

double PelloraPhoneView::scale() const
{
    const double a = width() / designWidth;
    return std::isfinite(a) && a > 0 ? a : 0;
}

QRectF PelloraPhoneView::screenHostFrame() const
{
    const double a = scale();
    return bounds().adjusted(bezel * a, bezel * a, -bezel * a, -bezel * a);
}

QColor PelloraPhoneView::statusBarColor() const
{
    const ui::TraitCollection traits = traitCollection();
    return (statusBar_ == StatusBar::dark ? colors_.textPrimary : colors_.textOnDark).qColor(traits);
}

QPainterPath PelloraPhoneView::glyphsPath()
{
    QPainterPath path;
    // Signal bars.
    path.addPath(rounded(QRectF(0, 9, 3, 4), 1));
    path.addPath(rounded(QRectF(4.6, 6, 3, 7), 1));
    path.addPath(rounded(QRectF(9.2, 3, 3, 10), 1));
    path.addPath(rounded(QRectF(13.8, 0, 3, 13), 1));
    // Wifi: three bands opening upwards.
    for (const double outer : {12.0, 8.0, 4.0})
        path.addPath(ui::ringSegment(QPointF(31, 12.5), outer, 2.4, -135, -45));
    // Battery level and cap.
    path.addPath(rounded(QRectF(50.5, 2.5, 20, 8), 2));
    path.addPath(rounded(QRectF(74, 4.5, 1.6, 4), 0.8));
    return path;
}

QPainterPath PelloraPhoneView::batteryRimPath() { return rounded(QRectF(48.5, 0.5, 24, 12), 3.6); }

void PelloraPhoneView::layoutSubviews()
{
    const double a = scale();
    if (a <= 0)
        return;
    setCornerRadius(bodyRadius * a);
    setContinuousCorners(true);
    setBackgroundColor(bodyInk());
    ui::Shadow shadow = layerShadow();
    shadow.path = ui::continuousRoundedRect(bounds(), bodyRadius * a);
    setLayerShadow(shadow);
}

void PelloraPhoneView::draw(QPainter& painter)
{
    const double a = scale();
    if (a <= 0)
        return;
    // The rim.
    painter.setPen(QPen(rimColour(), rimWidth * a));
    painter.setBrush(Qt::NoBrush);
    const double half = rimWidth * a / 2;
    painter.drawPath(ui::continuousRoundedRect(bounds().adjusted(half, half, -half, -half), bodyRadius * a - half));
    // The screen glass: the content scaled, clipped to the rounded screen.
    const QRectF host = screenHostFrame();
    // Widgets drawn straight through a painter ignore its clip, so the content is drawn
    // into a picture first (again only after refresh() or a new size), and the picture
    // fills the rounded glass.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QSize pixels = picturePixels(ratio);
    const QImage* picture = &screenPicture_;
    QImage elsewhere;
    if (ratio != devicePixelRatioF()) {
        // Drawn for another pixel ratio (a sharper picture of the phone): a picture of
        // its own, so the kept one stays what the window shows.
        drawPicture(elsewhere, pixels, ratio);
        picture = &elsewhere;
    } else if (screenDirty_ || screenPicture_.size() != pixels) {
        // A refresh not yet drawn: what changed outside this paint is painted next.
        const QRegion area = redrawPicture(pixels, ratio);
        if (!area.isEmpty())
            update(area);
    }
    painter.save();
    painter.drawImage(pictureFrame(pixels, ratio), *picture);
    painter.translate(host.center());
    painter.scale(a, a);
    painter.translate(-screenSize.width() / 2, -screenSize.height() / 2);
    drawChrome(painter);
    painter.restore();
}

void PelloraPhoneView::drawChrome(QPainter& painter) const
{
    const QColor c = statusBarColor();
    painter.setPen(Qt::NoPen);
    painter.fillPath(ui::continuousRoundedRect(islandFrame, islandRadius), bodyInk());
    painter.fillPath(rounded(homeIndicatorFrame, homeIndicatorRadius), c);
    if (statusBar_ == StatusBar::hidden)
        return;
    const QFont font = ui::systemFont(timePoints, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QString time = QStringLiteral("9:41");
    painter.setFont(font);
    painter.setPen(c);
    const QRectF timeBox(timeLeft, timeCentreY - metrics.height() / 2, metrics.horizontalAdvance(time),
                         metrics.height());
    painter.drawText(timeBox, Qt::AlignCenter, time);
    painter.save();
    painter.translate(glyphsFrame.topLeft());
    painter.fillPath(glyphsPath(), c);
    QColor rim = c;
    rim.setAlphaF(float(rim.alphaF() * rimAlpha));
    painter.setPen(QPen(rim, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(batteryRimPath());
    painter.restore();
}

} // namespace PelloraUI
