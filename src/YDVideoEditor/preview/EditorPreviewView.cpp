#include "YDVideoEditor/preview/EditorPreviewView.h"

#include "YDVideoEditor/preview/EditorPreviewViewInternal.h"
#include "YDVideoEditor/store/look/EditorStatusViews.h"
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"

#include "platform/player/Player.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/ScrollPhysics.h"
#include "platform/ui/Traits.h"

#include <QDataStream>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace YDVideoEditor {

namespace {

QColor qcolor(const ui::Color& color, double alpha = 1)
{
    QColor c = color.resolved().components().value_or(QColor(Qt::white));
    c.setAlphaF(c.alphaF() * alpha);
    return c;
}

ui::Shadow shadowOf(const ui::Color& color, double opacity, double radius, QPointF offset)
{
    ui::Shadow shadow;
    shadow.color = qcolor(color);
    shadow.opacity = opacity;
    shadow.radius = radius;
    shadow.offset = offset;
    return shadow;
}

// TOVO_PREVIEW_TIMING=1 logs, for each picture the preview shows, when its display frame
// read the player's clock, when it was painted and when the paint had been handed to the
// window system (the next turn of the loop): where a picture's time goes on its way out.
bool timingTraced()
{
    static const bool traced = qEnvironmentVariableIntValue("TOVO_PREVIEW_TIMING") != 0;
    return traced;
}

const runtime::Logger& timingLog()
{
    static const runtime::Logger log("YDVideoEditor", "preview.timing");
    return log;
}

double steadyMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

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
    tellShownSize();
    frameWatch_ = player_ ? player_->videoOutput()->frameChanges().sink([this](const media::MediaTime&) {
        if (!takePlayer_)
            canvas_->setNeedsDisplay();
    })
                          : runtime::AnyCancellable();
    if (!link_) {
        // One repaint per display frame at most: only when a new picture is due, or
        // while the overlays run with the playing item.
        link_ = new ui::DisplayLink(this, [this](const ui::FrameTick& frame) { tick(frame); });
        link_->start();
    }
}

void EditorPreviewView::tick(const ui::FrameTick& frame)
{
    bool changed = false;
    shownLead_ = 0;
    if (const auto& shown = takePlayer_ ? takePlayer_ : player_) {
        // The picture chosen now is painted for the display frame being prepared, a
        // frame later: the one due then. The overlays are painted for that moment too.
        const double lead = std::clamp(frame.targetTimestamp - frame.timestamp, 0.0, 1.0 / 30);
        shownLead_ = lead;
        changed = shown->videoOutput()->tick(media::MediaTime::fromSeconds(lead, 60'000));
        if (changed && timingTraced())
            if (const auto reading = shown->videoOutput()->lastReading(); reading && reading->playing)
                timingLog().info("tick {} clock {} lead {} picture {}", steadyMilliseconds(), reading->time.seconds(),
                                 lead, shown->videoOutput()->currentFrame()->time.seconds());
    }
    // A clock detached from the player (a test setting its time) keeps what it was set to.
    if (overlayClock_.isFollowing())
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
    const bool overlaysShow = !overlayElements_.empty() || (captionTrack_ && captionTrack_->lineCount() > 0);
    if (changed || (player_ && player_->rate() != 0 && overlaysShow))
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
    tellShownSize();
    canvas_->setNeedsDisplay();
}

void EditorPreviewView::tellShownSize()
{
    // Rounded up: a picture a pixel short of the canvas would be stretched.
    const QSizeF points = canvas_->frame().size();
    const double ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(points.width() * ratio - 1e-6)),
                       static_cast<int>(std::ceil(points.height() * ratio - 1e-6)));
    if (player_)
        player_->setShownSize(pixels);
    if (takePlayer_)
        takePlayer_->setShownSize(pixels);
}

void EditorPreviewView::paintCanvas(QPainter& painter)
{
    const QRectF b = canvas_->bounds();
    // The editor's player keeps its last picture after its item goes (an edit left without
    // clips): with no item there is nothing to show but the canvas.
    const auto& shown = takePlayer_ ? takePlayer_ : (hasItem_ ? player_ : nullptr);
    if (shown) {
        if (const auto frame = shown->videoOutput()->currentFrame(); frame && !frame->image.isNull()) {
            if (timingTraced() && shown->rate() != 0) {
                const double picture = frame->time.seconds();
                timingLog().info("paint {} picture {}", steadyMilliseconds(), picture);
                QTimer::singleShot(0, this, [picture] {
                    timingLog().info("handed {} picture {}", steadyMilliseconds(), picture);
                });
            }
            // Aspect-fit into the canvas.
            const QSizeF size = QSizeF(frame->image.size()).scaled(b.size(), Qt::KeepAspectRatio);
            const QRectF target(b.center().x() - size.width() / 2, b.center().y() - size.height() / 2,
                                size.width(), size.height());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            QByteArray key;
            QDataStream what(&key, QIODevice::WriteOnly);
            what << frame->image.cacheKey() << target;
            framePicture_.paint(painter, target, key, [&](QPainter& into) { into.drawImage(target, frame->image); },
                                ui::DevicePicture::Overlap::none);
        }
    }
    // At the moment the picture beside them was chosen for.
    const double time = overlayClock_.time(shownLead_);
    // The lines stay held while they are painted, whatever the track gives up meanwhile.
    std::vector<std::shared_ptr<const YDVideoEditorCore::CaptionTrack::Line>> lines;
    const std::vector<layers::VisibleElement> visible = visibleOverlays(time, lines);
    // What a paint of the whole canvas shows is known; a paint of a part of it keeps that
    // only when it shows the same.
    const QRect canvasArea = canvas_->transformToView().mapRect(b).toAlignedRect();
    const OverlayPicture picture = overlayPicture(visible);
    if ((QRegion(canvasArea) - paintedRegion_).isEmpty())
        shownOverlays_ = picture;
    else if (shownOverlays_ && !(*shownOverlays_ == picture))
        shownOverlays_.reset();
    if (captionTrack_ && !takePlayer_ && renderSize_.width() > 0)
        captionTrack_->prefetch(time);
    if (visible.empty())
        return;
    painter.save();
    const double scale = b.width() / renderSize_.width();
    painter.scale(scale, scale);
    layers::paint(painter, visible);
    painter.restore();
}

std::vector<layers::VisibleElement> EditorPreviewView::visibleOverlays(
    double time, std::vector<std::shared_ptr<const YDVideoEditorCore::CaptionTrack::Line>>& lines) const
{
    if (takePlayer_ || (overlayElements_.empty() && !captionTrack_) || !(renderSize_.width() > 0))
        return {};
    std::vector<layers::VisibleElement> visible = layers::visibleElements(overlayElements_, time);
    if (captionTrack_) {
        // A line not drawn yet is left to the track's job: it shows on the paint after it
        // lands. A line the inline caption field types in is the field's to show.
        for (const int index : captionTrack_->linesAt(time)) {
            if (fieldStandsFor(index))
                continue;
            auto line = captionTrack_->keptLine(index);
            if (!line)
                continue;
            const auto shown = layers::visibleElements(line->elements, time);
            visible.insert(visible.end(), shown.begin(), shown.end());
            lines.push_back(std::move(line));
        }
    }
    return visible;
}

EditorPreviewView::OverlayPicture EditorPreviewView::overlayPicture(const std::vector<layers::VisibleElement>& visible) const
{
    OverlayPicture picture;
    picture.scale = renderSize_.width() > 0 ? canvas_->bounds().width() / renderSize_.width() : 0;
    picture.items.reserve(visible.size());
    for (const layers::VisibleElement& item : visible)
        picture.items.push_back({item.element->image.cacheKey(), item.rect, item.opacity, item.element->gravity});
    return picture;
}

void EditorPreviewView::redrawOverlaysIfChanged()
{
    if (shownOverlays_) {
        std::vector<std::shared_ptr<const YDVideoEditorCore::CaptionTrack::Line>> lines;
        if (overlayPicture(visibleOverlays(overlayClock_.time(shownLead_), lines)) == *shownOverlays_)
            return;
    }
    canvas_->setNeedsDisplay();
}

void EditorPreviewView::paintEvent(QPaintEvent* event)
{
    paintedRegion_ = event->region();
    ui::NodeView::paintEvent(event);
    paintedRegion_ = QRegion();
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
    if (hasItem_ != hasItem)
        canvas_->setNeedsDisplay();
    hasItem_ = hasItem;
    emptyLabel_->setHidden(hasItem);
    playBadge_->setHidden(!hasItem || badgeAlpha_ == 0);
}

void EditorPreviewView::installOverlayRoot(layers::LayerPtr root, QSizeF renderSize,
                                           std::shared_ptr<YDVideoEditorCore::CaptionTrack> captions)
{
    overlayRoot_ = std::move(root);
    // The track shown before goes on a worker: a long edit's lines, drawn and kept, took
    // milliseconds of this thread to free. Its drawn handler, which reaches this view,
    // goes here first; the drawing jobs hold it weakly, so a worker could free it already.
    if (auto shown = std::exchange(captionTrack_, std::move(captions)); shown && shown != captionTrack_) {
        shown->setDrawnHandler({});
        if (shown.use_count() == 1)
            runtime::threadPoolExecutor()->enqueue([track = std::move(shown)]() mutable { track.reset(); });
    }
    if (captionTrack_) {
        captionTrack_->setDrawnHandler([this, alive = ui::watch(this), track = std::weak_ptr(captionTrack_)](int index) {
            if (!alive || track.lock() != captionTrack_)
                return;
            // Only a line that shows now changes the picture.
            const std::vector<int> shown = captionTrack_->linesAt(overlayClock_.time());
            if (std::find(shown.begin(), shown.end(), index) != shown.end())
                redrawOverlaysIfChanged();
            if (const auto delegate = delegate_.lock())
                delegate->previewDrewCaptionLine(index);
        });
        // The lines about to show start drawing now, not at the first paint.
        captionTrack_->prefetch(overlayClock_.time());
    }
    renderSize_ = renderSize;
    // A tree made for the field's text: its lines are the ones the field stands for now.
    earlierInlineCaptions_.clear();
    overlaysChanged();
    layoutCaptionParts();
}

layers::LayerPtr EditorPreviewView::overlayLayer(const QString& name, bool drawsCaption) const
{
    static const QString captionPrefix = QStringLiteral("caption-");
    if (captionTrack_ && name.startsWith(captionPrefix)) {
        bool isNumber = false;
        const int index = QStringView(name).mid(captionPrefix.size()).toInt(&isNumber);
        if (isNumber) {
            const auto line = drawsCaption ? captionTrack_->line(index) : captionTrack_->keptLine(index);
            return line ? line->layer : nullptr;
        }
    }
    if (!overlayRoot_)
        return {};
    for (const auto& layer : overlayRoot_->sublayers())
        if (layer && layer->name == name)
            return layer;
    return {};
}

void EditorPreviewView::overlaysChanged()
{
    if (!overlayRoot_) {
        overlayElements_.clear();
    } else if (inlineEditor_ && !(inlineCaptions_.empty() && earlierInlineCaptions_.empty())) {
        // The caption lines the inline field stands for are left out of the drawing (their
        // own visibility animations would override a hidden opacity).
        static const QString captionPrefix = QStringLiteral("caption-");
        auto shown = layers::Layer::make(overlayRoot_->frame);
        for (const auto& layer : overlayRoot_->sublayers()) {
            bool typed = false;
            if (layer && layer->name.startsWith(captionPrefix)) {
                bool isNumber = false;
                const int index = QStringView(layer->name).mid(captionPrefix.size()).toInt(&isNumber);
                typed = isNumber && fieldStandsFor(index);
            }
            if (layer && !typed)
                shown->addSublayer(layer);
        }
        overlayElements_ = layers::flatten(*shown);
    } else {
        overlayElements_ = layers::flatten(*overlayRoot_);
    }
    redrawOverlaysIfChanged();
}

void EditorPreviewView::detachOverlayClock() { overlayClock_.detach(); }

void EditorPreviewView::playTake(std::shared_ptr<player::Player> player)
{
    takePlayer_ = std::move(player);
    tellShownSize();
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

} // namespace YDVideoEditor
