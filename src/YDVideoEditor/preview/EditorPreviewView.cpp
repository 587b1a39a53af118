#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/screen/EditorStatusViews.h"
#include "YDVideoEditor/screen/EditorTextView.h"
#include "YDVideoEditor/captions/InlineCaptionViews.h"
#include "YDVideoEditor/captions/PreviewCaptionViews.h"
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"
#include "platform/ui/StackView.h"

#include "YDVideoEditor/timeline-gestures/EditorGestureLog.h"
#include "platform/player/Player.h"
#include "platform/ui/Animator.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/ScrollPhysics.h"
#include "platform/ui/Traits.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTextLayout>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

namespace {

constexpr double kKnobReach = 22;
constexpr double kHudQuiet = 0.7;
constexpr double kWheelQuiet = 0.15;

QColor qcolor(const ui::Color& color, double alpha = 1)
{
    QColor c = color.resolved().components().value_or(QColor(Qt::white));
    c.setAlphaF(c.alphaF() * alpha);
    return c;
}

double clampTo(double value, double low, double high) { return std::max(low, std::min(value, high)); }

ui::Shadow shadowOf(const ui::Color& color, double opacity, double radius, QPointF offset)
{
    ui::Shadow shadow;
    shadow.color = qcolor(color);
    shadow.opacity = opacity;
    shadow.radius = radius;
    shadow.offset = offset;
    return shadow;
}

// The ring a node's border paints inside its bounds: a box with a clear middle casts
// its shadow from the border alone, not from the area it encloses.
QPainterPath borderRing(const QRectF& bounds, double radius, double width)
{
    QPainterPath ring = ui::roundedRect(bounds, radius);
    ring.addPath(ui::roundedRect(bounds.adjusted(width, width, -width, -width), std::max(0.0, radius - width)));
    ring.setFillRule(Qt::OddEvenFill);
    return ring;
}

} // namespace

// A one-line or wrapped text on a rounded background (pills, hud, labels).
class EditorPreviewView::TextNode : public ui::Node {
public:
    QString text;
    QFont font;
    QColor color = Qt::white;
    int maximumLines = 1;
    // Cast by the glyphs themselves (the node's background, if any, casts none).
    std::optional<ui::Shadow> textShadow;

    QSizeF intrinsicSize() const
    {
        const QFontMetricsF metrics(font);
        return {std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height())};
    }
    double fittingHeight(double width) const
    {
        const QFontMetricsF metrics(font);
        const QRectF r = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignHCenter, text);
        return std::min(std::ceil(r.height()), std::ceil(metrics.lineSpacing() * maximumLines));
    }

protected:
    void draw(QPainter& painter) override
    {
        if (textShadow && !text.isEmpty())
            ui::paintShadow(painter, glyphOutline(), *textShadow);
        painter.setFont(font);
        painter.setPen(color);
        const int flags = Qt::AlignCenter | (maximumLines > 1 ? Qt::TextWordWrap : 0);
        painter.drawText(bounds(), flags, text);
    }

private:
    // The glyphs' outline where drawText puts them: lines wrapped at the width, each
    // centred, the block centred vertically. Kept until the text or size changes.
    const QPainterPath& glyphOutline()
    {
        const QSizeF size = bounds().size();
        if (outlineText_ == text && outlineSize_ == size && outlineFont_ == font)
            return outline_;
        outlineText_ = text;
        outlineSize_ = size;
        outlineFont_ = font;
        QTextLayout layout(text, font);
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(maximumLines > 1 ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        double height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(size.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        const double top = (size.height() - height) / 2;
        outline_ = QPainterPath();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const double x = (size.width() - line.naturalTextWidth()) / 2;
            outline_.addText(x, top + line.y() + line.ascent(), font, text.mid(line.textStart(), line.textLength()));
        }
        return outline_;
    }

    QString outlineText_;
    QSizeF outlineSize_;
    QFont outlineFont_;
    QPainterPath outline_;
};

// The dotted path through an item's keyframe positions with a diamond on each but one.
class EditorPreviewView::MotionPathNode : public ui::Node {
public:
    std::vector<QPointF> points;
    std::optional<int> skipped;
    QColor line, fill, stroke;
    std::optional<ui::Shadow> lineShadow;

protected:
    void draw(QPainter& painter) override
    {
        const QRectF b = bounds();
        std::vector<QPointF> at;
        for (const QPointF& p : points)
            at.emplace_back(p.x() * b.width(), p.y() * b.height());
        painter.setRenderHint(QPainter::Antialiasing);
        if (at.size() >= 2) {
            QPen pen(line, 1.5, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
            pen.setDashPattern({1 / 1.5, 5 / 1.5});
            if (lineShadow) {
                // The dots cast it, not the line they sit on.
                QPainterPath polyline(at.front());
                for (std::size_t i = 1; i < at.size(); ++i)
                    polyline.lineTo(at[i]);
                QPainterPathStroker stroker(pen);
                ui::paintShadow(painter, stroker.createStroke(polyline), *lineShadow);
            }
            painter.setPen(pen);
            painter.drawPolyline(at.data(), int(at.size()));
        }
        const double r = 5 * std::sqrt(2.0);
        painter.setPen(QPen(stroke, 1.5));
        painter.setBrush(fill);
        for (std::size_t i = 0; i < at.size(); ++i) {
            if (skipped && *skipped == int(i))
                continue;
            const QPointF c = at[i];
            const QPointF diamond[4] = {{c.x(), c.y() - r}, {c.x() + r, c.y()}, {c.x(), c.y() + r}, {c.x() - r, c.y()}};
            painter.drawPolygon(diamond, 4);
        }
    }
};

// A template image tinted and fitted into the node.
class EditorPreviewView::IconNode : public ui::Node {
public:
    QImage image;
    QColor tint;

protected:
    void draw(QPainter& painter) override
    {
        if (image.isNull())
            return;
        QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), tint);
        p.end();
        const QSizeF size = QSizeF(image.size()).scaled(bounds().size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(bounds().center() - QPointF(size.width(), size.height()) / 2, size), tinted);
    }
};

// The shadow a clear box's border casts, framed `margin` beyond the box on every side.
// It is one small rendered ring stretched nine ways (corners kept, edges stretched), so a
// box that changes size on every step of a pinch costs no new blur; a box too small to
// slice casts its ring's shadow directly.
class EditorPreviewView::BorderShadowNode : public ui::Node {
public:
    static constexpr double margin = 8;
    ui::Shadow shadow;
    double radius = 0;
    double borderWidth = 1.5;

protected:
    void draw(QPainter& painter) override
    {
        const QRectF b = bounds();
        // Slices are cut at whole pixels, far enough in that the middle holds no shadow.
        const double corner = std::ceil(margin + std::max(radius, 8.0) + 2);
        if (b.width() < 2 * corner + 1 || b.height() < 2 * corner + 1) {
            ui::paintShadow(painter, borderRing(b.adjusted(margin, margin, -margin, -margin), radius, borderWidth),
                            shadow);
            return;
        }
        const double side = 2 * corner + 1;
        if (slices_.isNull() || slicedRadius_ != radius || slicedShadow_ != shadow) {
            slices_ = QImage(int(side), int(side), QImage::Format_ARGB32_Premultiplied);
            slices_.fill(Qt::transparent);
            QPainter p(&slices_);
            ui::paintShadow(p, borderRing(QRectF(margin, margin, side - 2 * margin, side - 2 * margin), radius,
                                          borderWidth),
                            shadow);
            slicedRadius_ = radius;
            slicedShadow_ = shadow;
        }
        const double to[2][4] = {{0, corner, b.width() - corner, b.width()},
                                 {0, corner, b.height() - corner, b.height()}};
        const double from[4] = {0, corner, corner + 1, side};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (row == 1 && column == 1)
                    continue; // the clear middle
                painter.drawImage(QRectF(to[0][column], to[1][row], to[0][column + 1] - to[0][column],
                                         to[1][row + 1] - to[1][row]),
                                  slices_,
                                  QRectF(from[column], from[row], from[column + 1] - from[column],
                                         from[row + 1] - from[row]));
            }
        }
    }

private:
    QImage slices_;
    double slicedRadius_ = -1;
    ui::Shadow slicedShadow_;
};

// The picture area: the player's frame, then the overlays; the marks are its children.
class EditorPreviewView::CanvasNode : public ui::Node {
public:
    explicit CanvasNode(EditorPreviewView* owner) : owner_(owner) {}

protected:
    void draw(QPainter& painter) override { owner_->paintCanvas(painter); }

private:
    EditorPreviewView* owner_;
};

EditorPreviewView::EditorPreviewView(EditorTheme theme, QWidget* parent)
    : ui::NodeView(parent), theme_(std::move(theme)), overlayClock_([this] { return now(); })
{
    const auto& colors = theme_.colors();
    const auto& radii = theme_.appearance.radii;
    const double pillRadius = radii.pill.value_or(12);

    canvas_ = rootNode()->add<CanvasNode>(this);
    canvas_->setBackgroundColor(colors.canvas);
    canvas_->setCornerRadius(radii.canvas);
    canvas_->setClipsToBounds(true);
    canvas_->setAccessibilityLabel(QStringLiteral("Preview"));
    canvas_->setAccessibilityHint(QStringLiteral("Double-tap to play or pause"));

    auto makeText = [&](ui::Node* parentNode, QFont font, QColor color, std::optional<double> radius,
                         ui::Color background) {
        auto* node = parentNode->add<TextNode>();
        node->font = font;
        node->color = color;
        if (radius)
            node->setCornerRadius(*radius);
        node->setBackgroundColor(background);
        node->setClipsToBounds(true);
        node->setUserInteractionEnabled(false);
        node->setHidden(true);
        return node;
    };

    emptyLabel_ = makeText(canvas_, theme_.uiFont(15, QFont::Medium), qcolor(colors.textTertiary), std::nullopt,
                           ui::Color::clear());
    emptyLabel_->text = QStringLiteral("Add clips to start editing");
    emptyLabel_->maximumLines = 20;

    motionPath_ = canvas_->add<MotionPathNode>();
    motionPath_->line = qcolor(colors.textPrimary, 0.75);
    motionPath_->fill = qcolor(colors.handle);
    motionPath_->stroke = qcolor(colors.background);
    motionPath_->lineShadow = shadowOf(colors.shadow, 0.5, 1.5, QPointF(0, 0));
    motionPath_->setUserInteractionEnabled(false);
    motionPath_->setHidden(true);

    selectionBox_ = canvas_->add<ui::Node>();
    selectionBox_->setUserInteractionEnabled(false);
    selectionBox_->setBorder({colors.handle, 1.5, {}});
    selectionBox_->setCornerRadius(radii.small);
    selectionBox_->setHidden(true);
    // Painted among the box's children, so under its border.
    boxShadow_ = selectionBox_->add<BorderShadowNode>();
    boxShadow_->shadow = shadowOf(colors.shadow, 0.4, 3, QPointF(0, 0));
    boxShadow_->radius = radii.small;
    boxShadow_->setUserInteractionEnabled(false);

    keyframeDiamond_ = canvas_->add<ui::Node>();
    keyframeDiamond_->setUserInteractionEnabled(false);
    keyframeDiamond_->setBackgroundColor(colors.accent);
    keyframeDiamond_->setBorder({colors.background, 1.5, {}});
    keyframeDiamond_->setFrame(QRectF(0, 0, 14, 14));
    keyframeDiamond_->setTransform(QTransform().rotate(45));
    keyframeDiamond_->setHidden(true);

    for (int i = 0; i < 4; ++i) {
        auto* knob = canvas_->add<ui::Node>();
        knob->setUserInteractionEnabled(false);
        knob->setBackgroundColor(colors.handle);
        knob->setFrame(QRectF(0, 0, 12, 12));
        knob->setCornerRadius(6);
        knob->setShadow(shadowOf(colors.shadow, 0.6, 1.5, QPointF(0, 1)));
        knob->setHidden(true);
        knobs_.push_back(knob);
    }
    sizePill_ = makeText(canvas_, theme_.monospacedDigitsFont(11, QFont::DemiBold), qcolor(colors.textPrimary),
                         radii.medium, ui::Color(qcolor(colors.surface, 0.9)));
    canvasHint_ = makeText(canvas_, theme_.uiFont(11, QFont::DemiBold), qcolor(colors.textPrimary, 0.62),
                           std::nullopt, ui::Color::clear());
    canvasHint_->maximumLines = 2;
    canvasHint_->textShadow = shadowOf(colors.shadow, 0.5, 2, QPointF(0, 0));
    badge_ = makeText(canvas_, theme_.uiFont(12, QFont::DemiBold), qcolor(colors.textPrimary), pillRadius,
                      colors.floating);
    status_ = makeText(canvas_, theme_.uiFont(12, QFont::DemiBold), qcolor(colors.textPrimary), pillRadius,
                       colors.floating);
    pill_ = makeText(canvas_, theme_.uiFont(12, QFont::DemiBold), qcolor(colors.textPrimary), pillRadius,
                     colors.floating);
    keyframePill_ = makeText(canvas_, theme_.uiFont(12, QFont::Medium), qcolor(colors.textPrimary),
                             radii.pill.value_or(15), colors.floating);

    spotPlaceholder_ = canvas_->add<ui::Node>();
    spotPlaceholder_->setUserInteractionEnabled(false);
    spotPlaceholder_->setBackgroundColor(ui::Color(qcolor(colors.emptySpot, 0.12)));
    spotPlaceholder_->setBorder({colors.emptySpot, 2, {6, 4}});
    spotPlaceholder_->setCornerRadius(radii.large);
    spotPlaceholder_->setHidden(true);
    spotLabel_ = makeText(spotPlaceholder_, theme_.uiFont(12, QFont::DemiBold), qcolor(colors.emptySpot), std::nullopt,
                          ui::Color::clear());
    spotLabel_->text = QStringLiteral("Your overlay goes here");
    spotLabel_->maximumLines = 20;
    spotLabel_->textShadow = shadowOf(colors.shadow, 0.6, 2, QPointF(0, 0));
    spotLabel_->setHidden(false);

    noMatchChip_ = makeText(canvas_, theme_.uiFont(11, QFont::DemiBold), qcolor(colors.onEmptySpot), 8,
                            colors.emptySpot);
    noMatchChip_->text = QStringLiteral("No match");

    playBadge_ = canvas_->add<ui::Node>();
    playBadge_->setUserInteractionEnabled(false);
    playBadge_->setBackgroundColor(ui::Color(qcolor(colors.scrim, 0.42)));
    playBadge_->setCornerRadius(30);
    playBadge_->setHidden(true);
    playIcon_ = playBadge_->add<IconNode>();
    playIcon_->image = theme_.image(EditorIcon::play, 24, QStringLiteral("play.fill"), ui::SymbolWeight::semibold, 2);
    playIcon_->tint = qcolor(colors.textPrimary);
    playIcon_->setUserInteractionEnabled(false);
    for (auto* knob : knobs_)
        knob->bringToFront();
    sizePill_->bringToFront();
    canvasHint_->bringToFront();

    // The host's background work: its title beside a spinning ring, above the picture.
    workPill_ = new EditorWorkPill(theme_, this);
    workPill_->setUp();
    workPill_->setHidden(true);
    hud_ = makeText(rootNode(), theme_.monospacedDigitsFont(15, QFont::DemiBold), qcolor(colors.textPrimary),
                    radii.pill.value_or(15), colors.hud);
    hud_->setBorder({ui::Color(qcolor(colors.textPrimary, 0.12)), 1, {}});
    hud_->setHidden(false);
    hud_->setAlpha(0);

    auto* tap = canvas_->addRecognizer<ui::NodeTapRecognizer>([this](ui::NodeGestureRecognizer& r) { handleTap(r); });
    tap->setName(QStringLiteral("preview tap"));
    pan_ = canvas_->addRecognizer<ui::NodePanRecognizer>([this](ui::NodeGestureRecognizer& r) { handlePan(r); });
    pan_->setMaximumNumberOfTouches(1);
    pan_->setDelegate(this);
    pinch_ = canvas_->addRecognizer<ui::NodePinchRecognizer>([this](ui::NodeGestureRecognizer& r) { handlePinch(r); });
    pinch_->setDelegate(this);

    // The platform mock lies over the canvas; it takes no input, so presses reach the
    // canvas's recognizers under it.
    safeZoneView_ = new YDVideoEditorCore::SafeZoneOverlayView(this);
    safeZoneView_->setUp();
    struct Host : SafeZoneOverlay {
        QPointer<YDVideoEditorCore::SafeZoneOverlayView> view;
        void setPlatform(std::optional<YDVideoEditModel::SafeZone::Platform> platform) override
        {
            if (view)
                view->setPlatform(platform);
        }
    };
    auto host = std::make_unique<Host>();
    host->view = safeZoneView_;
    safeZone_ = host.get();
    safeZoneHost_ = std::move(host);
}

EditorPreviewView::~EditorPreviewView()
{
    overlayClock_.detach();
    cancelDeadline(hudHide_);
    cancelDeadline(hudFadeEnd_);
    cancelDeadline(wheelQuiet_);
    cancelDeadline(workFadeEnd_);
    cancelDeadline(badgeFadeEnd_);
    cancelDeadline(workRiseEnd_);
    cancelDeadline(workDissolveEnd_);
    cancelDeadline(rowMoveEnd_);
}

void EditorPreviewView::configure(std::shared_ptr<player::Player> player)
{
    player_ = std::move(player);
    overlayClock_.follow(player_);
    frameWatch_ = player_ ? player_->videoOutput()->frameChanges().sink([this](const media::MediaTime&) {
        if (!takePlayer_)
            canvas_->setNeedsDisplay();
    })
                          : runtime::AnyCancellable();
    if (!link_) {
        // One repaint per display frame at most: only when a new picture is due, or
        // while the overlays run with the playing item.
        link_ = new ui::DisplayLink(this, [this](const ui::FrameTick&) { tick(); });
        link_->start();
    }
}

void EditorPreviewView::tick()
{
    bool changed = false;
    if (const auto& shown = takePlayer_ ? takePlayer_ : player_)
        changed = shown->videoOutput()->tick();
    overlayClock_.syncFromPlayer();
    // Fades are painted as they run.
    if (hudFade_)
        hud_->setAlpha(hudAlpha());
    if (workFade_)
        workPill_->setAlpha(workPillAlpha());
    if (workDissolve_)
        workPill_->setTitleDissolve(workTitleDissolve());
    if (workRise_ || rowMove_)
        placeStatusRow();
    if (badgeFade_)
        playBadge_->setAlpha(badgeFade_->at(now()));
    if (changed || (player_ && player_->rate() != 0 && !overlayElements_.empty()))
        canvas_->setNeedsDisplay();
}

void EditorPreviewView::setDelegate(std::weak_ptr<EditorPreviewViewDelegate> delegate) { delegate_ = std::move(delegate); }

void EditorPreviewView::setAspect(double aspect)
{
    if (!(aspect > 0) || aspect == aspect_)
        return;
    aspect_ = aspect;
    layoutCanvas();
}

QRectF EditorPreviewView::canvasFrame() const { return canvas_->frame(); }

bool EditorPreviewView::reducesMotion() const { return reduceMotion_.value_or(ui::isReduceMotionEnabled()); }

void EditorPreviewView::resizeEvent(QResizeEvent* event)
{
    ui::NodeView::resizeEvent(event);
    layoutCanvas();
    layoutCaptionViews();
}

void EditorPreviewView::setAccessories(std::vector<QWidget*> buttons)
{
    for (QWidget* old : accessories_)
        if (std::find(buttons.begin(), buttons.end(), old) == buttons.end())
            old->deleteLater();
    accessories_ = std::move(buttons);
    for (QWidget* button : accessories_) {
        button->setParent(this);
        button->show();
        button->raise();
    }
    layoutAccessories();
    layoutStatusRow();
    layoutHud();
}

void EditorPreviewView::layoutAccessories()
{
    // One row from the picture's top-left corner, 8 pt in, 6 pt apart, each at least
    // 28 pt high; the top pill, the hud and the work pill go below it.
    accessoryRowHeight_ = 0;
    const QRectF picture = canvas_->frame();
    double x = 0;
    for (QWidget* button : accessories_) {
        // Measured without a width limit, 30 pt high.
        const auto* view = dynamic_cast<const ui::View*>(button);
        const QSizeF size = view ? view->sizeThatFits(QSizeF(QWIDGETSIZE_MAX, 30)) : QSizeF(button->sizeHint());
        const double height = std::max(size.height(), 28.0);
        ui::setFrame(button, QRectF(picture.left() + 8 + x, picture.top() + 8, size.width(), height));
        x += size.width() + 6;
        accessoryRowHeight_ = std::max(accessoryRowHeight_, height);
    }
}

double EditorPreviewView::topRowBottom() const
{
    // The accessory row's bottom in canvas points, or the canvas's top edge without one.
    return accessories_.empty() ? 0 : 8 + accessoryRowHeight_;
}

void EditorPreviewView::layoutCanvas()
{
    const double bw = width();
    const double bh = height();
    if (!(bw > 0 && bh > 0))
        return;
    double w = bw;
    double h = w / aspect_;
    if (h > bh) {
        h = bh;
        w = h * aspect_;
    }
    canvas_->setFrame(QRectF((bw - w) / 2, (bh - h) / 2, w, h));
    ui::setFrame(safeZoneView_, canvas_->frame());
    emptyLabel_->setFrame(QRectF(16, 16, std::max(0.0, w - 32), std::max(0.0, h - 32)));
    playBadge_->setFrame(QRectF(w / 2 - 30, h / 2 - 30, 60, 60));
    playIcon_->setFrame(QRectF(19, 17, 26, 26)); // the badge's bounds inset by 17, 2 to the right
    layoutSelection();
    if (spotPlaceholderRect_)
        setSpotPlaceholderRect(spotPlaceholderRect_);
    // The row's frames move with the canvas: a move toward the old places would jump.
    cancelDeadline(rowMoveEnd_);
    rowMoveEnd_ = -1;
    rowMove_.reset();
    layoutAccessories();
    layoutStatusRow();
    layoutHud();
    canvas_->setNeedsDisplay();
}

void EditorPreviewView::paintCanvas(QPainter& painter)
{
    const QRectF b = canvas_->bounds();
    const auto& shown = takePlayer_ ? takePlayer_ : player_;
    if (shown) {
        if (const auto frame = shown->videoOutput()->currentFrame(); frame && !frame->image.isNull()) {
            // Aspect-fit into the canvas.
            const QSizeF size = QSizeF(frame->image.size()).scaled(b.size(), Qt::KeepAspectRatio);
            const QRectF target(b.center().x() - size.width() / 2, b.center().y() - size.height() / 2,
                                size.width(), size.height());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, frame->image);
        }
    }
    if (takePlayer_ || overlayElements_.empty() || !(renderSize_.width() > 0))
        return;
    painter.save();
    const double scale = b.width() / renderSize_.width();
    painter.scale(scale, scale);
    layers::paint(painter, layers::visibleElements(overlayElements_, overlayClock_.time()));
    painter.restore();
}

bool EditorPreviewView::isPlayBadgeShown() const { return !playBadge_->isHidden() && badgeAlpha_ > 0; }

double EditorPreviewView::playBadgeAlpha() const
{
    if (playBadge_->isHidden())
        return 0;
    return badgeFade_ ? badgeFade_->at(now()) : playBadge_->alpha();
}

double EditorPreviewView::AlphaFade::at(double time) const
{
    const double progress = clampTo((time - start) / duration, 0, 1);
    return from + (to - from) * progress;
}
bool EditorPreviewView::isEmptyLabelShown() const { return !emptyLabel_->isHidden(); }

void EditorPreviewView::setHasPlayerItem(bool hasItem)
{
    hasItem_ = hasItem;
    emptyLabel_->setHidden(hasItem);
    playBadge_->setHidden(!hasItem || badgeAlpha_ == 0);
}

void EditorPreviewView::installOverlayRoot(layers::LayerPtr root, QSizeF renderSize)
{
    overlayRoot_ = std::move(root);
    renderSize_ = renderSize;
    overlaysChanged();
    layoutCaptionParts();
}

layers::LayerPtr EditorPreviewView::overlayLayer(const QString& name) const
{
    if (!overlayRoot_)
        return {};
    for (const auto& layer : overlayRoot_->sublayers())
        if (layer && layer->name == name)
            return layer;
    return {};
}

void EditorPreviewView::overlaysChanged()
{
    overlayElements_ = overlayRoot_ ? layers::flatten(*overlayRoot_) : std::vector<layers::FlatElement>{};
    canvas_->setNeedsDisplay();
}

void EditorPreviewView::detachOverlayClock() { overlayClock_.detach(); }

void EditorPreviewView::playTake(std::shared_ptr<player::Player> player)
{
    takePlayer_ = std::move(player);
    takeFrameWatch_ = takePlayer_ ? takePlayer_->videoOutput()->frameChanges().sink(
                                        [this](const media::MediaTime&) { canvas_->setNeedsDisplay(); })
                                  : runtime::AnyCancellable();
    playBadge_->setHidden(true);
    canvas_->setNeedsDisplay();
}

void EditorPreviewView::stopTake()
{
    takePlayer_.reset();
    takeFrameWatch_ = runtime::AnyCancellable();
    playBadge_->setHidden(!hasItem_ || badgeAlpha_ == 0);
    canvas_->setNeedsDisplay();
}

void EditorPreviewView::setPlaying(bool playing)
{
    playing_ = playing;
    // The badge's alpha is its target at once; the picture fades to it.
    const double from = badgeFade_ ? badgeFade_->at(now()) : playBadge_->alpha();
    badgeAlpha_ = playing ? 0 : 1;
    cancelDeadline(badgeFadeEnd_);
    const double duration = reducesMotion() ? 0.15 : 0.18;
    badgeFade_ = AlphaFade{now(), duration, from, badgeAlpha_};
    badgeFadeEnd_ = scheduleDeadline(duration, [this] {
        badgeFadeEnd_ = -1;
        badgeFade_.reset();
        playBadge_->setAlpha(badgeAlpha_);
    });
    if (link_)
        link_->start();
    if (hasItem_ && !takePlayer_)
        playBadge_->setHidden(false);
    canvas_->setAccessibilityValue(playing ? QStringLiteral("Playing") : QStringLiteral("Paused"));
}

namespace {
std::optional<QString> padded(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return QStringLiteral("  ") + *text + QStringLiteral("  ");
}
} // namespace

void EditorPreviewView::setStatus(std::optional<QString> text)
{
    status_->text = padded(text).value_or(QString());
    status_->setHidden(!text);
    layoutStatusRow();
}

void EditorPreviewView::setBadge(std::optional<QString> text)
{
    badge_->text = padded(text).value_or(QString());
    badge_->setHidden(!text);
    layoutStatusRow();
}

void EditorPreviewView::setPill(std::optional<QString> text)
{
    const QString shown = padded(text).value_or(QString());
    if (shown == pill_->text && pill_->isHidden() == !text)
        return;
    pill_->text = shown;
    pill_->setAccessibilityLabel(text.value_or(QString()));
    pill_->setHidden(!text);
    layoutStatusRow();
}

void EditorPreviewView::showWork(std::optional<QString> title, bool reduceMotion)
{
    if (title == shownWork_)
        return;
    const bool wasShown = shownWork_.has_value();
    shownWork_ = title;
    const double duration = reduceMotion ? 0.15 : 0.22;
    if (!title) {
        // Fades out, then hides unless a title came back meanwhile; the top pill moves up.
        animateWorkPill(0, 0, duration);
        animateStatusRow(duration);
        return;
    }
    const auto setTitle = [&] {
        workPill_->label()->setText(*title, theme_.uiFont(13, QFont::DemiBold), theme_.colors().textPrimary);
        workPill_->setAccessibilityLabel(*title);
    };
    if (wasShown) {
        // A new title: the old text dissolves into it while the pill takes its new width.
        const double dissolve = reduceMotion ? 0.15 : 0.2;
        workPill_->beginTitleDissolve();
        setTitle();
        cancelDeadline(workDissolveEnd_);
        workDissolve_ = AlphaFade{now(), dissolve, 0, 1};
        workDissolveEnd_ = scheduleDeadline(dissolve, [this] {
            workDissolveEnd_ = -1;
            workDissolve_.reset();
            workPill_->setTitleDissolve(1);
        });
        animateStatusRow(dissolve);
        return;
    }
    setTitle();
    // A dissolve left from an earlier title has nothing to show now.
    cancelDeadline(workDissolveEnd_);
    workDissolveEnd_ = -1;
    workDissolve_.reset();
    workPill_->setTitleDissolve(1);
    const bool appears = workPill_->isHidden();
    if (appears) {
        // Comes in from transparent, rising 8 pt into its place unless motion is reduced.
        workPill_->setAlpha(0);
        workPill_->setHidden(false);
        if (!reduceMotion) {
            cancelDeadline(workRiseEnd_);
            workRise_ = AlphaFade{now(), duration, -8, 0};
            workRiseEnd_ = scheduleDeadline(duration, [this] {
                workRiseEnd_ = -1;
                workRise_.reset();
                placeStatusRow();
            });
        }
    }
    workPill_->raise();
    workPill_->startActivity(reduceMotion);
    // Stays faded while the hud covers it.
    animateWorkPill(hudCoversWork_ ? 0 : 1, 0, duration);
    animateStatusRow(duration);
    // A pill that was hidden starts at its own place (only the top pill travels); one
    // caught fading out moves from where it is.
    if (appears) {
        rowMove_->workFrom = workPlace_;
        placeStatusRow();
    }
    workPill_->layoutIfNeeded();
}

void EditorPreviewView::animateStatusRow(double duration)
{
    // The row is laid out at once; its top pill and work pill travel there from where
    // they are shown now.
    const QRectF pillFrom = pill_->frame();
    // The rise is added as the pill is placed, so it is taken out of where it starts.
    const QRectF workFrom = ui::frame(workPill_).translated(0, -workPillRise());
    cancelDeadline(rowMoveEnd_);
    rowMove_.reset();
    layoutStatusRow();
    rowMove_ = RowMove{AlphaFade{now(), duration, 0, 1}, pillFrom, workFrom};
    placeStatusRow();
    rowMoveEnd_ = scheduleDeadline(duration, [this] {
        rowMoveEnd_ = -1;
        rowMove_.reset();
        placeStatusRow();
    });
    if (link_)
        link_->start();
}

void EditorPreviewView::placeStatusRow()
{
    const double progress = rowMove_ ? rowMove_->progress.at(now()) : 1;
    pill_->setFrame(rowMove_ ? ui::lerp(rowMove_->pillFrom, pillPlace_, progress) : pillPlace_);
    if (!shownWork_ && !workRise_)
        return; // a pill fading out stays where it was
    QRectF work = rowMove_ && !rowMove_->workFrom.isEmpty() ? ui::lerp(rowMove_->workFrom, workPlace_, progress)
                                                            : workPlace_;
    work.translate(0, workPillRise());
    ui::setFrame(workPill_, work);
}

void EditorPreviewView::animateWorkPill(double target, double delay, double duration)
{
    cancelDeadline(workFadeEnd_);
    workFade_ = AlphaFade{now() + delay, duration, workPillAlpha(), target};
    workFadeEnd_ = scheduleDeadline(delay + duration, [this, target] {
        workFadeEnd_ = -1;
        workFade_.reset();
        workPill_->setAlpha(target);
        if (target == 0 && !shownWork_) {
            workPill_->setHidden(true);
            workPill_->stopActivity();
        }
    });
    if (link_)
        link_->start();
}

double EditorPreviewView::workPillAlpha() const
{
    if (workPill_->isHidden())
        return 0;
    return workFade_ ? workFade_->at(now()) : workPill_->alpha();
}

double EditorPreviewView::workPillRise() const
{
    return workRise_ && !workPill_->isHidden() ? workRise_->at(now()) : 0;
}

double EditorPreviewView::workTitleDissolve() const { return workDissolve_ ? workDissolve_->at(now()) : 1; }

void EditorPreviewView::layoutStatusRow()
{
    const QRectF c = canvas_->bounds();
    if (!(c.width() > 0))
        return;
    auto place = [&](TextNode* node, double cx, double cy) {
        const double w = std::min(c.width() - 16, node->intrinsicSize().width());
        node->setFrame(QRectF(cx - w / 2, cy - 12, w, 24));
        return w;
    };
    const double badgeWidth = std::min(c.width() - 16, badge_->intrinsicSize().width());
    place(badge_, badgeWidth / 2 + 8, c.height() - 8 - 12);
    place(status_, c.width() / 2, badge_->isHidden() ? c.height() - 20 : c.height() - 50);
    double y = topRowBottom() + 8;
    if (shownWork_) {
        const QRectF cf = canvas_->frame();
        const double titleWidth =
            std::ceil(QFontMetricsF(theme_.uiFont(13, QFont::DemiBold)).horizontalAdvance(*shownWork_));
        const double w = std::max(0.0, std::min(width() - 16.0, titleWidth + 29 + 12));
        const double cx = clampTo(cf.center().x(), w / 2 + 8, width() - 8 - w / 2);
        workPlace_ = QRectF(cx - w / 2, cf.top() + y, w, 30);
        y += 36;
    }
    const double pillWidth = std::min(c.width() - 16, pill_->intrinsicSize().width());
    pillPlace_ = QRectF(c.width() / 2 - pillWidth / 2, y, pillWidth, 24);
    placeStatusRow();
    const double kw = std::min(c.width() - 16, keyframePill_->intrinsicSize().width() + 24);
    const double bottom = status_->isHidden() ? c.height() - 14 : status_->frame().top() - 6;
    keyframePill_->setFrame(QRectF(c.width() / 2 - kw / 2, bottom - 30, kw, 30));
}

// MARK: Hud

void EditorPreviewView::layoutHud()
{
    const QRectF cf = canvas_->frame();
    const double w = hud_->intrinsicSize().width() + 28;
    hud_->setFrame(QRectF(cf.center().x() - w / 2, cf.top() + topRowBottom() + 12, w, 30));
}

void EditorPreviewView::showHud(const QString& text)
{
    cancelDeadline(hudHide_);
    cancelDeadline(hudFadeEnd_);
    hudHide_ = hudFadeEnd_ = -1;
    hudFade_.reset();
    hudText_ = text;
    hud_->text = text;
    layoutHud();
    hud_->setAlpha(1);
    if (!hudCoversWork_) {
        hudCoversWork_ = true;
        if (shownWork_)
            animateWorkPill(0, 0, 0.15);
    }
}

void EditorPreviewView::scheduleHudHide()
{
    cancelDeadline(hudHide_);
    const double due = now() + kHudQuiet;
    hudHide_ = scheduleDeadline(kHudQuiet, [this, due] {
        hudHide_ = -1;
        startHudFade(due);
    });
}

void EditorPreviewView::startHudFade(double start)
{
    const double duration = reducesMotion() ? 0.15 : 0.25;
    // The fade runs from when the hide was due, however late the deadline fired.
    hudFade_ = std::make_pair(start, duration);
    hudFadeEnd_ = scheduleDeadline(std::max(0.0, start + duration - now()), [this] {
        hudFadeEnd_ = -1;
        hudFade_.reset();
        hud_->setAlpha(0);
    });
    // The work pill comes back as the hud has faded.
    if (hudCoversWork_) {
        hudCoversWork_ = false;
        if (shownWork_)
            animateWorkPill(1, 0.25, 0.15);
    }
    if (link_)
        link_->start();
}

double EditorPreviewView::hudAlpha() const
{
    if (hudFade_) {
        const double progress = (now() - hudFade_->first) / hudFade_->second;
        return clampTo(1 - progress, 0, 1);
    }
    return hud_->alpha();
}

void EditorPreviewView::hideHudNow()
{
    cancelDeadline(hudHide_);
    cancelDeadline(hudFadeEnd_);
    hudHide_ = hudFadeEnd_ = -1;
    hudFade_.reset();
    hud_->setAlpha(0);
    if (hudCoversWork_) {
        hudCoversWork_ = false;
        if (shownWork_)
            animateWorkPill(1, 0, 0.15);
    }
}

void EditorPreviewView::restoreWorkPillAlpha()
{
    cancelDeadline(workFadeEnd_);
    workFadeEnd_ = -1;
    workFade_.reset();
    workPill_->setAlpha(hudCoversWork_ ? 0 : 1);
}

// MARK: Selection

void EditorPreviewView::setSelectionRect(std::optional<QRectF> unitRect)
{
    selectionRect_ = unitRect;
    selectionBox_->setHidden(!unitRect);
    layoutSelection();
}

void EditorPreviewView::setShowsKnobs(bool shows)
{
    showsKnobs_ = shows;
    layoutSelection();
}

void EditorPreviewView::setSizePillText(std::optional<QString> text)
{
    sizePillText_ = std::move(text);
    sizePill_->text = sizePillText_.value_or(QString());
    layoutSelection();
}

void EditorPreviewView::setCanvasHintText(std::optional<QString> text)
{
    canvasHintText_ = std::move(text);
    canvasHint_->text = canvasHintText_.value_or(QString());
    layoutSelection();
}

void EditorPreviewView::setShowsNoMatch(bool shows)
{
    if (shows == showsNoMatch_)
        return;
    showsNoMatch_ = shows;
    layoutSelection();
}

void EditorPreviewView::setKeyframes(std::optional<PreviewKeyframes> keyframes)
{
    if (keyframes == keyframes_)
        return;
    keyframes_ = std::move(keyframes);
    motionPath_->points = keyframes_ ? keyframes_->path : std::vector<QPointF>{};
    motionPath_->skipped = keyframes_ ? keyframes_->current : std::nullopt;
    motionPath_->setHidden(!keyframes_ || keyframes_->path.empty());
    motionPath_->setNeedsDisplay();
    const auto& colors = theme_.colors();
    selectionBox_->setBorder({keyframes_ && keyframes_->isOnKeyframe ? colors.accent : colors.handle, 1.5, {}});
    const std::optional<QString> pill = keyframes_ ? keyframes_->pill : std::nullopt;
    keyframePill_->text = pill.value_or(QString());
    keyframePill_->setAccessibilityLabel(pill.value_or(QString()));
    keyframePill_->setHidden(!pill || pill->isEmpty());
    layoutStatusRow();
    layoutSelection();
}

void EditorPreviewView::setSpotPlaceholderRect(std::optional<QRectF> unitRect)
{
    spotPlaceholderRect_ = unitRect;
    spotPlaceholder_->setHidden(!unitRect);
    if (!unitRect)
        return;
    const QRectF c = canvas_->bounds();
    spotPlaceholder_->setFrame(QRectF(unitRect->x() * c.width(), unitRect->y() * c.height(),
                                      unitRect->width() * c.width(), unitRect->height() * c.height()));
    spotLabel_->setFrame(spotPlaceholder_->bounds().adjusted(8, 8, -8, -8));
}

void EditorPreviewView::layoutSelection()
{
    const bool has = selectionRect_.has_value();
    for (auto* knob : knobs_)
        knob->setHidden(!(has && showsKnobs_));
    sizePill_->setHidden(!(has && sizePillText_ && !sizePillText_->isEmpty()));
    canvasHint_->setHidden(!(has && canvasHintText_ && !canvasHintText_->isEmpty()));
    noMatchChip_->setHidden(!(has && showsNoMatch_));
    keyframeDiamond_->setHidden(!(has && keyframes_ && keyframes_->isOnKeyframe && !keyframes_->path.empty()));
    const QRectF c = canvas_->bounds();
    motionPath_->setFrame(QRectF(0, 0, c.width(), c.height()));
    if (!has) {
        layoutCaptionParts();
        return;
    }
    const double cw = c.width();
    const double ch = c.height();
    QRectF box(selectionRect_->x() * cw, selectionRect_->y() * ch, selectionRect_->width() * cw,
               selectionRect_->height() * ch);
    box.adjust(-4, -4, 4, 4);
    if (keyframes_ && keyframes_->framesCanvas)
        box = QRectF(0, 0, cw, ch);
    selectionBox_->setFrame(box);
    const double reach = BorderShadowNode::margin;
    boxShadow_->setFrame(QRectF(-reach, -reach, box.width() + 2 * reach, box.height() + 2 * reach));

    keyframeDiamond_->setFrame(QRectF(box.center().x() - 7, clampTo(box.top(), 7, ch - 7) - 7, 14, 14));

    const QSizeF chip = noMatchChip_->intrinsicSize() + QSizeF(16, 8);
    double chipX = std::max(4.0, std::min(box.left() + 8, cw - chip.width() - 4));
    double chipY = std::max(4.0, std::min(box.top() - chip.height() / 2, ch - chip.height() - 4));
    noMatchChip_->setFrame(QRectF(QPointF(chipX, chipY), chip));

    const QPointF corners[4] = {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()};
    for (int i = 0; i < 4; ++i) {
        const QPointF k(clampTo(corners[i].x(), 6, cw - 6), clampTo(corners[i].y(), 6, ch - 6));
        knobs_[std::size_t(i)]->setFrame(QRectF(k.x() - 6, k.y() - 6, 12, 12));
    }

    const double pw = std::max(sizePill_->intrinsicSize().width() + 16, 44.0);
    const double px = std::max(4.0, std::min(box.center().x() - pw / 2, cw - pw - 4));
    double py = box.bottom() + 8;
    if (py + 20 > ch - 4)
        py = box.bottom() - 30;
    sizePill_->setFrame(QRectF(px, py, pw, 20));

    const double hw = std::min(cw - 16, 260.0);
    const double hh = canvasHint_->fittingHeight(hw);
    const double hx = std::max(8.0, std::min(box.center().x() - hw / 2, cw - hw - 8));
    double hy = box.top() - 6 - hh;
    if (hy < 4)
        hy = box.top() + 10;
    QRectF hint(hx, hy, hw, hh);
    const QRectF badgeFrame = playBadge_->frame();
    if (hint.intersects(badgeFrame)) {
        const QRectF below(hx, box.bottom() + 6, hw, hh);
        if (!below.intersects(badgeFrame) && below.bottom() <= ch - 4)
            hint = below;
    }
    canvasHint_->setFrame(hint);
    layoutCaptionParts();
}

QRectF EditorPreviewView::selectionBoxFrame() const { return selectionBox_->frame(); }

std::vector<QRectF> EditorPreviewView::visibleKnobFrames() const
{
    std::vector<QRectF> frames;
    for (auto* knob : knobs_)
        if (!knob->isHidden())
            frames.push_back(knob->frame());
    return frames;
}

std::optional<QRectF> EditorPreviewView::sizePillFrame() const
{
    return sizePill_->isHidden() ? std::nullopt : std::optional<QRectF>(sizePill_->frame());
}

std::optional<QRectF> EditorPreviewView::canvasHintFrame() const
{
    return canvasHint_->isHidden() ? std::nullopt : std::optional<QRectF>(canvasHint_->frame());
}

std::optional<QRectF> EditorPreviewView::pillFrame() const
{
    if (pill_->isHidden())
        return std::nullopt;
    const double progress = rowMove_ ? rowMove_->progress.at(now()) : 1;
    return rowMove_ ? ui::lerp(rowMove_->pillFrom, pillPlace_, progress) : pillPlace_;
}

std::optional<QPointF> EditorPreviewView::keyframeDiamondCenter() const
{
    return keyframeDiamond_->isHidden() ? std::nullopt : std::optional<QPointF>(keyframeDiamond_->frame().center());
}

std::optional<QPointF> EditorPreviewView::knobAt(QPointF point) const
{
    const QRectF box = selectionBox_->frame();
    const double reach = box.contains(point) ? std::min({box.width() / 4, box.height() / 4, kKnobReach}) : kKnobReach;
    for (auto* knob : knobs_) {
        if (knob->isHidden())
            continue;
        const QPointF c = knob->frame().center();
        if (std::abs(c.x() - point.x()) <= reach && std::abs(c.y() - point.y()) <= reach)
            return c;
    }
    return std::nullopt;
}

// MARK: Caption aids

void EditorPreviewView::setShownCaption(std::optional<PreviewCaption> caption)
{
    if (caption == shownCaption_)
        return;
    shownCaption_ = std::move(caption);
    layoutCaptionParts();
}

void EditorPreviewView::setCaptionHintRect(std::optional<QRectF> unitRect)
{
    captionHintRect_ = unitRect;
    layoutCaptionParts();
}

void EditorPreviewView::layoutCaptionViews()
{
    const QRectF canvas = canvasFrame();
    const auto toPreview = [&](const QRectF& unit) {
        return QRectF(canvas.left() + unit.left() * canvas.width(), canvas.top() + unit.top() * canvas.height(),
                      unit.width() * canvas.width(), unit.height() * canvas.height());
    };
    if (shownCaption_ && !captionElement_) {
        captionElement_ = new PreviewCaptionElement(this);
        QPointer<EditorPreviewView> weak = this;
        captionElement_->onActivate = [weak] { return weak && weak->onActivateCaption && weak->onActivateCaption(); };
    }
    if (captionElement_) {
        captionElement_->show(shownCaption_ ? std::optional<QString>(shownCaption_->words) : std::nullopt);
        if (shownCaption_)
            ui::setFrame(captionElement_, toPreview(shownCaption_->rect));
    }
    if (captionHintRect_ && !hintRing_) {
        hintRing_ = new CaptionHintRing(theme_, this);
        hintBubble_ = new CaptionHintBubble(theme_, this);
        hintBubble_->setUp(QStringLiteral("Tap a caption to fix its words"), QStringLiteral("Shown once"));
    }
    if (!hintRing_)
        return;
    hintRing_->setShown(captionHintRect_.has_value());
    hintBubble_->setVisible(captionHintRect_.has_value());
    if (!captionHintRect_)
        return;
    const QRectF ring = toPreview(*captionHintRect_).adjusted(-4, -4, 4, 4);
    ui::setFrame(hintRing_, ring);
    hintRing_->raise();
    const QRectF badge = playBadge_ && !playBadge_->isHidden() ? playBadge_->frame().translated(canvas.topLeft()) : QRectF();
    PointingCallout::place(hintBubble_, ring, size(), badge);
    // Unlike the tool bar, the bubble is laid out on every pass.
    hintBubble_->setNeedsLayout();
    hintBubble_->raise();
}

PreviewSelectionBar* EditorPreviewView::selectionBar()
{
    if (!selectionBar_) {
        selectionBar_ = new PreviewSelectionBar(theme_, this);
        selectionBar_->hide();
    }
    return selectionBar_;
}

void EditorPreviewView::layoutSelectionBar()
{
    if (!selectionBar_)
        return;
    const bool shown = selectionRect_ && !selectionBar_->tools().empty();
    selectionBar_->setVisible(shown);
    if (!shown)
        return;
    const QPointF origin = canvasFrame().topLeft();
    const QRectF badge = playBadge_ && !playBadge_->isHidden() ? playBadge_->frame().translated(origin) : QRectF();
    PointingCallout::place(selectionBar_, selectionBoxFrame().translated(origin), size(), badge);
    selectionBar_->raise();
}

void EditorPreviewView::layoutCaptionParts()
{
    layoutCaptionViews();
    layoutSelectionBar();
    if (inlineEditor_)
        selectionBox_->setHidden(true);
    else
        selectionBox_->setHidden(!selectionRect_);
    layoutInlineCaption();
}

PreviewBubblePlacement EditorPreviewView::placeBubble(const QRectF& anchor, QSizeF size, QSizeF area,
                                                      const QRectF& badge)
{
    const double w = size.width();
    const double h = size.height();
    const double x = std::max(8.0, std::min(anchor.center().x() - w / 2, area.width() - w - 8));
    const QRectF above(x, anchor.top() - 4 - h, w, h);
    const QRectF below(x, anchor.bottom() + 4, w, h);
    const bool aboveIsGood = above.top() >= 0 && !above.intersects(badge);
    bool goesAbove = true;
    if (below.bottom() <= area.height())
        goesAbove = aboveIsGood || below.intersects(badge);
    const double y = std::max(0.0, std::min((goesAbove ? above : below).top(), area.height() - h));
    return {QRectF(x, y, w, h), goesAbove, anchor.center().x() - x};
}

void EditorPreviewView::showInlineCaption(QWidget* editor, std::vector<int> captions)
{
    if (inlineEditor_ && inlineEditor_ != editor)
        inlineEditor_->setParent(nullptr);
    for (int index : inlineCaptions_)
        if (std::find(captions.begin(), captions.end(), index) == captions.end())
            if (auto layer = overlayLayer(QStringLiteral("caption-%1").arg(index)))
                layer->opacity = 1;
    inlineEditor_ = editor;
    inlineCaptions_ = std::move(captions);
    if (editor && editor->parentWidget() != this) {
        editor->setParent(this);
        editor->show();
    }
    overlaysChanged();
    layoutCaptionParts();
}

void EditorPreviewView::layoutInlineCaption()
{
    if (!inlineEditor_)
        return;
    bool changed = false;
    QRectF united;
    for (int index : inlineCaptions_) {
        if (auto layer = overlayLayer(QStringLiteral("caption-%1").arg(index))) {
            changed = changed || layer->opacity != 0;
            layer->opacity = 0;
            united = united.united(layer->frame);
        }
    }
    if (changed)
        overlaysChanged();
    const QRectF cf = canvas_->frame();
    const double scale = renderSize_.width() > 0 ? cf.width() / renderSize_.width() : 1;
    const double largest = std::max(0.0, cf.width() - 16);
    QSizeF fit = inlineEditor_->sizeHint();
    if (auto* field = dynamic_cast<InlineCaptionTextView*>(inlineEditor_)) {
        // The field types at the caption's size on screen, which follows the canvas.
        if (field->pointsPerPixel != scale) {
            field->pointsPerPixel = scale;
            field->applyLook();
        }
        fit = field->fittingSize(largest);
    }
    // At least 60 pt, unless the canvas leaves less room than that.
    const double w = std::min(std::max(fit.width(), 60.0), largest);
    const double h = fit.height();
    QPointF centre;
    if (!united.isNull())
        centre = united.center() * scale;
    else if (inlineEditor_->geometry().isEmpty())
        centre = QPointF(cf.width() / 2, cf.height() / 2);
    else
        centre = QRectF(inlineEditor_->geometry()).center() - cf.topLeft();
    const double x = std::max(8.0, std::min(centre.x() - w / 2, cf.width() - w - 8));
    const double y = std::max(4.0, std::min(centre.y() - h / 2, cf.height() - h - 4));
    inlineEditor_->setGeometry(QRectF(cf.left() + x, cf.top() + y, w, h).toRect());
}

void EditorPreviewView::hideInlineCaption()
{
    if (!inlineEditor_)
        return;
    QWidget* editor = inlineEditor_;
    inlineEditor_ = nullptr;
    editor->setParent(nullptr);
    for (int index : inlineCaptions_)
        if (auto layer = overlayLayer(QStringLiteral("caption-%1").arg(index)))
            layer->opacity = 1;
    inlineCaptions_.clear();
    overlaysChanged();
    layoutCaptionParts();
}

// MARK: Gestures

QPointF EditorPreviewView::toUnit(QPointF p) const
{
    const QSizeF s = canvas_->frame().size();
    if (!(s.width() > 0 && s.height() > 0))
        return {};
    return {p.x() / s.width(), p.y() / s.height()};
}

QPointF EditorPreviewView::toUnitTranslation(QPointF t) const { return toUnit(t); }

void EditorPreviewView::handleTap(ui::NodeGestureRecognizer& recognizer)
{
    if (recognizer.state() != ui::NodeGestureRecognizer::State::ended)
        return;
    if (auto delegate = delegate_.lock())
        delegate->previewTapped(toUnit(recognizer.location(canvas_)));
}

void EditorPreviewView::handlePan(ui::NodeGestureRecognizer& recognizer)
{
    auto& pan = static_cast<ui::NodePanRecognizer&>(recognizer);
    const auto state = pan.state();
    const QPointF translation = pan.translation(canvas_);
    if (state == PreviewGestureState::began)
        draggedKnob_ = knobAt(pan.location(canvas_) - translation);
    if (auto delegate = delegate_.lock()) {
        if (draggedKnob_)
            delegate->previewDraggedKnob(state, toUnit(*draggedKnob_), toUnitTranslation(translation));
        else
            delegate->previewPanned(state, toUnitTranslation(translation));
    }
    if (state != PreviewGestureState::began && state != PreviewGestureState::changed)
        draggedKnob_.reset();
}

void EditorPreviewView::handlePinch(ui::NodeGestureRecognizer& recognizer)
{
    if (auto delegate = delegate_.lock())
        delegate->previewPinched(recognizer.state(), static_cast<ui::NodePinchRecognizer&>(recognizer).scale());
}

bool EditorPreviewView::gestureRecognizerShouldBegin(ui::NodeGestureRecognizer& recognizer)
{
    const bool isPan = &recognizer == pan_;
    // A pan is one pressed pointer; a pinch is two touches on the touchpad.
    const Qt::KeyboardModifiers command =
        recognizer.modifierFlags().testFlag(ui::KeyModifier::command) ? Qt::ControlModifier : Qt::NoModifier;
    const QString description = isPan ? gestureLogDescription(1, Qt::LeftButton, command)
                                      : gestureLogDescription(2, Qt::NoButton, command);
    if (isPan && knobAt(pan_->location(canvas_) - pan_->translation(canvas_))) {
        canvasGestureLog().info("{}", runtime::pub("drag begins on a corner knob, " + description));
        return true;
    }
    auto delegate = delegate_.lock();
    const bool begins = delegate && delegate->previewGestureMayBegin(toUnit(recognizer.location(canvas_)));
    canvasGestureLog().info("{}", runtime::pub(QString(isPan ? "drag " : "pinch ") +
                                               (begins ? "begins" : "refused") + ", " + description));
    return begins;
}

bool EditorPreviewView::gestureRecognizerShouldRecognizeSimultaneously(ui::NodeGestureRecognizer& a,
                                                                       ui::NodeGestureRecognizer& b)
{
    return a.node() == b.node();
}

void EditorPreviewView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        ui::NodeView::wheelEvent(event);
        return;
    }
    event->accept();
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    if (!wheelPinching_) {
        const QPointF local = event->position() - canvas_->frame().topLeft();
        const bool begins = delegate->previewGestureMayBegin(toUnit(local));
        canvasGestureLog().info(
            "{}", runtime::pub(QString("pinch ") + (begins ? "begins" : "refused") + ", " +
                               gestureLogDescription(0, event->buttons(), event->modifiers())));
        if (!begins)
            return;
        wheelPinching_ = true;
        wheelScale_ = 1;
        delegate->previewPinched(PreviewGestureState::began, wheelScale_);
    }
    const QPointF points = ui::wheelDeltaPoints(event->pixelDelta(), event->angleDelta());
    wheelScale_ *= std::pow(1.1, points.y() / 10);
    delegate->previewPinched(PreviewGestureState::changed, wheelScale_);
    cancelDeadline(wheelQuiet_);
    wheelQuiet_ = scheduleDeadline(kWheelQuiet, [this] { endWheelPinch(); });
}

void EditorPreviewView::endWheelPinch()
{
    wheelQuiet_ = -1;
    if (!wheelPinching_)
        return;
    wheelPinching_ = false;
    if (auto delegate = delegate_.lock())
        delegate->previewPinched(PreviewGestureState::ended, wheelScale_);
}

} // namespace YDVideoEditor
