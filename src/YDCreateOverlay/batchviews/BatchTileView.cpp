#include "YDCreateOverlay/batchviews/BatchTileView.h"

#include "YDCreateOverlay/style/ActivityIndicator.h"
#include "YDCreateOverlay/style/CheckerboardView.h"
#include "YDCreateOverlay/style/Localized.h"
#include "YDCreateOverlay/style/SheetText.h"
#include "platform/ui/FocusVisibility.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/controls/LongPressGestureRecognizer.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace YDCreateOverlay {

namespace {

using DraftState = OverlayDraft::State;

// The picture's share of the tile.
constexpr double pictureFraction = 0.84;
// The selection mark: size, distance from the top and trailing edges, its check.
constexpr double markSide = 24;
constexpr double markInset = 5;
constexpr double checkPoints = 11;
constexpr double unpickedMarkAlpha = 0.85;
constexpr double pickedMarkBorder = 2;
constexpr double unpickedMarkBorder = 1.5;
constexpr double pickedTileBorder = 2.5;
// The Saved badge.
constexpr double badgeInset = 5;
constexpr ui::EdgeInsets badgeMargins{2, 5, 2, 7};
constexpr double badgeCheckPoints = 9;
constexpr double badgeSpacing = 3;
constexpr double badgeRadius = 9;
constexpr double badgeTextSize = 11;
constexpr double badgeTextMaximum = 13;
constexpr double badgeMinimumScale = 0.7;
// The glyphs.
constexpr double quietGlyphPoints = 18;
constexpr double failureGlyphPoints = 22;
// The sweep: from (0, 0.35) to (1, 0.65) of the tile, the band's positions moving from
// the first set to the second over one cycle.
constexpr QPointF sweepStart{0, 0.35};
constexpr QPointF sweepEnd{1, 0.65};
constexpr std::array<double, 3> sweepFrom{-0.6, -0.3, 0.0};
constexpr std::array<double, 3> sweepTo{1.0, 1.3, 1.6};
constexpr double tileHighlightedAlpha = 0.7;

QString glyphFor(const BatchTile& tile)
{
    switch (tile.state) {
    case DraftState::waiting:
        return QStringLiteral("clock");
    case DraftState::generating:
        return {};
    case DraftState::ready:
        return tile.isPictureMissing ? QStringLiteral("photo") : QString();
    case DraftState::failed:
        return QStringLiteral("exclamationmark.circle.fill");
    }
    return {};
}

} // namespace

BatchTileView::BatchTileView(const CreateOverlayStyle& style, double phase, std::function<void()> open, QWidget* parent)
    : YDControl(parent), style_(style), phase_(phase), open_(std::move(open)),
      reading_(new ActivityIndicator(ActivityIndicator::Size::medium, this)),
      sweep_(new ui::DisplayLink(this, [this](const ui::FrameTick&) { update(); })),
      hold_(new ui::LongPressGestureRecognizer(this, [this](ui::GestureRecognizer& recognizer) {
          if (recognizer.state() == ui::GestureRecognizer::State::began)
              held();
      }))
{
    hold_->setMinimumPressDuration(holdSeconds);
    behaveAsButton();
    reading_->setColor(style_.colors.secondaryText);
    setIsAccessibilityElement(true);
    setHeightFollowsWidth();
    bind(ui::systemSettingsChanges(), [this](const ui::SystemSettings&) { updateSweep(); });
    ui::registerForTraitChanges(this, ui::Trait::userInterfaceStyle | ui::Trait::accessibilityContrast,
                                [](QWidget* view, const ui::TraitCollection&) { view->update(); });
}

void BatchTileView::show(const BatchTile& tile, const QString& label)
{
    const std::optional<BatchTile> previous = std::move(shown_);
    shown_ = tile;
    const bool ready = tile.state == DraftState::ready;
    if (ready && !tile.picture && !tile.isPictureMissing)
        reading_->startAnimating();
    else
        reading_->stopAnimating();
    updateSweep();
    setAccessibilityLabel(label);
    if (!previous || previous->state != tile.state) {
        std::vector<ui::AccessibilityCustomAction> actions;
        if (ready)
            actions.push_back({localized("Open"), [this] {
                                   if (open_)
                                       open_();
                                   return true;
                               }});
        setAccessibilityCustomActions(std::move(actions));
        refreshFocusability();
    }
    if (!previous || !(*previous == tile))
        update();
}

bool BatchTileView::looksPicked() const
{
    return shown_ && shown_->isPicked && shown_->state == DraftState::ready && shown_->url && !shown_->isSaved;
}

BatchTileView::Look BatchTileView::look() const
{
    Look look;
    if (!shown_)
        return look;
    const BatchTile& tile = *shown_;
    const bool ready = tile.state == DraftState::ready;
    look.picture = ready;
    look.glyph = glyphFor(tile);
    look.reading = reading_->isAnimating();
    look.sweeping = sweeping_;
    look.selection = ready && tile.url && !tile.isSaved;
    look.check = look.selection && tile.isPicked;
    look.saved = tile.isSaved;
    look.picked = looksPicked();
    return look;
}

ui::AccessibilityTraits BatchTileView::accessibilityTraits() const
{
    if (!shown_ || shown_->state != DraftState::ready || !shown_->url || shown_->isSaved)
        return ui::AccessibilityTrait::image;
    ui::AccessibilityTraits traits = ui::AccessibilityTrait::button;
    if (shown_->isPicked)
        traits |= ui::AccessibilityTrait::selected;
    return traits;
}

// Only a ready tile does anything: one still waiting or being made is passed by.
bool BatchTileView::canBecomeFocused() const
{
    return YDControl::canBecomeFocused() && shown_ && shown_->state == DraftState::ready;
}

QPainterPath BatchTileView::focusHaloShape() const
{
    if (!(focusPolicy() & Qt::TabFocus))
        return {};
    return ui::focusRingShape(bounds(), cornerRadius, true);
}

void BatchTileView::updateSweep()
{
    const bool runs = shown_ && shown_->state == DraftState::generating && !ui::isReduceMotionEnabled();
    if (runs == sweeping_)
        return;
    sweeping_ = runs;
    if (runs)
        sweep_->start();
    else
        sweep_->invalidate();
    update();
}

double BatchTileView::sweepProgress() const
{
    const double cycle = std::fmod(ui::FrameClock::shared().now() + phase_, sweepSeconds);
    return (cycle < 0 ? cycle + sweepSeconds : cycle) / sweepSeconds;
}

std::array<double, 3> BatchTileView::sweepLocations(double progress)
{
    std::array<double, 3> locations{};
    for (std::size_t i = 0; i < locations.size(); ++i)
        locations[i] = sweepFrom[i] + (sweepTo[i] - sweepFrom[i]) * progress;
    return locations;
}

void BatchTileView::held()
{
    // The hold opens the tile instead of the tap: the press no longer counts as one.
    cancelCurrentTracking();
    if (open_)
        open_();
}

bool BatchTileView::event(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        event->accept();
        if (open_)
            open_();
        return true;
    }
    return YDControl::event(event);
}

QSizeF BatchTileView::sizeThatFits(const QSizeF& size) const
{
    const double side = size.width() > 0 ? size.width() : 76;
    return QSizeF(side, side);
}

void BatchTileView::layoutSubviews()
{
    const double side = reading_->side();
    ui::setFrame(reading_, QRectF((width() - side) / 2, (height() - side) / 2, side, side));
}

void BatchTileView::stateDidChange()
{
    setAlpha(isHighlighted() ? tileHighlightedAlpha : 1.0);
    update();
}

void BatchTileView::drawSweep(QPainter& painter, const QRectF& area) const
{
    const auto locations = sweepLocations(sweepProgress());
    const QPointF a(area.left() + sweepStart.x() * area.width(), area.top() + sweepStart.y() * area.height());
    const QPointF b(area.left() + sweepEnd.x() * area.width(), area.top() + sweepEnd.y() * area.height());
    const QPointF from = a + (b - a) * locations[0];
    const QPointF to = a + (b - a) * locations[2];
    QLinearGradient band(from, to);
    const QColor shimmer = style_.batch.shimmer.qColor(traitCollection());
    QColor clear = shimmer;
    clear.setAlphaF(0);
    band.setColorAt(0, clear);
    band.setColorAt((locations[1] - locations[0]) / (locations[2] - locations[0]), shimmer);
    band.setColorAt(1, clear);
    band.setSpread(QGradient::PadSpread);
    painter.fillRect(area, band);
}

void BatchTileView::drawSelection(QPainter& painter) const
{
    const ui::TraitCollection traits = traitCollection();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const double x = rightToLeft ? markInset : width() - markInset - markSide;
    const QRectF mark(x, markInset, markSide, markSide);
    const bool picked = looksPicked();
    QColor fill = picked ? style_.colors.accent.qColor(traits) : QColor(255, 255, 255);
    if (!picked)
        fill.setAlphaF(float(unpickedMarkAlpha));
    const double border = picked ? pickedMarkBorder : unpickedMarkBorder;
    const QColor ring = picked ? style_.colors.surface.qColor(traits) : style_.batch.ring.qColor(traits);
    painter.setBrush(fill);
    painter.setPen(QPen(ring, border));
    painter.drawEllipse(mark.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    if (shown_ && shown_->isPicked) {
        const QImage check = ui::systemSymbolImage(QStringLiteral("checkmark"), checkPoints, ui::SymbolWeight::heavy,
                                                   devicePixelRatioF());
        if (!check.isNull())
            painter.drawImage(QRectF(mark.center().x() - checkPoints / 2, mark.center().y() - checkPoints / 2, checkPoints,
                                     checkPoints),
                              ui::tintedMask(check, style_.colors.onAccent.qColor(traits)));
    }
}

void BatchTileView::drawSaved(QPainter& painter) const
{
    const ui::TraitCollection traits = traitCollection();
    QFont font = scaledFootnoteFont(style_.fonts.headline, badgeTextSize, badgeTextMaximum, traits);
    const QString text = localized("Saved");
    const double room = width() - 2 * badgeInset - badgeMargins.left - badgeMargins.right - badgeCheckPoints - badgeSpacing;
    QFontMetricsF metrics(font);
    // The word shrinks to fit a small tile, down to 0.7 of its size.
    if (metrics.horizontalAdvance(text) > room && room > 0) {
        const double scale = std::max(badgeMinimumScale, room / metrics.horizontalAdvance(text));
        font.setPixelSize(std::max(1, int(std::floor(ui::pointSize(font) * scale))));
        metrics = QFontMetricsF(font);
    }
    const double textWidth = std::min(metrics.horizontalAdvance(text), std::max(0.0, room));
    const double contentHeight = std::max(metrics.height(), badgeCheckPoints);
    const double badgeWidth = badgeMargins.left + badgeCheckPoints + badgeSpacing + textWidth + badgeMargins.right;
    const double badgeHeight = badgeMargins.top + contentHeight + badgeMargins.bottom;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const double x = rightToLeft ? width() - badgeInset - badgeWidth : badgeInset;
    const QRectF badge(x, height() - badgeInset - badgeHeight, badgeWidth, badgeHeight);
    painter.fillPath(ui::continuousRoundedRect(badge, badgeRadius), style_.batch.wash.brush(traits));
    const QColor tint = style_.batch.tint.qColor(traits);
    const QImage check = ui::systemSymbolImage(QStringLiteral("checkmark"), badgeCheckPoints, ui::SymbolWeight::heavy,
                                               devicePixelRatioF());
    const double midY = badge.center().y();
    if (!check.isNull())
        painter.drawImage(QRectF(badge.left() + badgeMargins.left, midY - badgeCheckPoints / 2, badgeCheckPoints,
                                 badgeCheckPoints),
                          ui::tintedMask(check, tint));
    painter.setFont(font);
    painter.setPen(tint);
    const QRectF textArea(badge.left() + badgeMargins.left + badgeCheckPoints + badgeSpacing, badge.top(), textWidth,
                          badge.height());
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeading, metrics.elidedText(text, Qt::ElideRight, textWidth));
}

void BatchTileView::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    const QRectF area = bounds();
    const QPainterPath shape = ui::continuousRoundedRect(area, cornerRadius);
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(area, style_.batch.faint.qColor(traits));
    if (!shown_) {
        painter.restore();
        return;
    }
    const BatchTile& tile = *shown_;
    if (tile.state == DraftState::ready) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(area, style_.colors.checkerLight.qColor(traits));
        const QColor dark = style_.colors.checkerDark.qColor(traits);
        for (const QRectF& cell : CheckerboardView::darkSquares(area.size()))
            painter.fillRect(cell, dark);
        painter.restore();
        if (tile.picture && !tile.picture->isNull()) {
            const QSizeF room = area.size() * pictureFraction;
            QSizeF size = QSizeF(tile.picture->size()) / tile.picture->devicePixelRatio();
            size.scale(room, Qt::KeepAspectRatio);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
                                     size.width(), size.height()),
                              *tile.picture);
        }
    }
    if (sweeping_)
        drawSweep(painter, area);
    if (const QString glyph = glyphFor(tile); !glyph.isEmpty()) {
        const bool failed = tile.state == DraftState::failed;
        const double points = failed ? failureGlyphPoints : quietGlyphPoints;
        const QColor tint = failed ? style_.colors.problem.qColor(traits) : style_.batch.quiet.qColor(traits);
        const QImage mask = ui::systemSymbolImage(glyph, points, ui::SymbolWeight::semibold, devicePixelRatioF());
        if (!mask.isNull())
            painter.drawImage(QRectF(area.center().x() - points / 2, area.center().y() - points / 2, points, points),
                              ui::tintedMask(mask, tint));
    }
    if (tile.state == DraftState::ready && tile.url && !tile.isSaved)
        drawSelection(painter);
    if (tile.isSaved)
        drawSaved(painter);
    painter.restore();
    if (looksPicked()) {
        painter.setPen(QPen(style_.colors.accent.qColor(traits), pickedTileBorder));
        painter.setBrush(Qt::NoBrush);
        const double half = pickedTileBorder / 2;
        painter.drawPath(ui::continuousRoundedRect(area.adjusted(half, half, -half, -half), cornerRadius - half));
    }
}

} // namespace YDCreateOverlay
