/*
 * Builds the views laid over the preview for a caption: a bar of tool buttons, a hint bubble, a
 * pulsing dashed ring and an element that carries the caption's words for accessibility. The bar
 * and the bubble are callouts with a tip: place measures one, has the preview choose its frame and
 * side, and stores pointsDown and pointX, which their layout and drawing then read. Content
 * therefore has to be set before place is called, because the size it measures comes from that
 * content. The views start hidden.
 */
#include "YDVideoEditor/preview/PreviewCaptionViews.h"

#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/Traits.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

namespace {

// Both the height of the tip and half the width of its base; layouts shift their content by it
// when the tip is on top.
constexpr double pointer = 6;

// A callout's shadow: the shape again, lower and faint (no blur on this canvas).
void drawCalloutShadow(QPainter& painter, const QPainterPath& shape, QColor colour, double opacity)
{
    colour.setAlphaF(colour.alphaF() * opacity * 0.35);
    painter.fillPath(shape.translated(0, 8), colour);
}

} // namespace

// MARK: - PointingCallout

QPainterPath PointingCallout::path(const QRectF& bounds, double radius, bool down, double pointX)
{
    // The tip takes its height out of the bounds, so the whole outline stays inside them whichever
    // side it is on.
    const QRectF body = down ? QRectF(bounds.x(), bounds.y(), bounds.width(), bounds.height() - pointer)
                             : QRectF(bounds.x(), bounds.y() + pointer, bounds.width(), bounds.height() - pointer);
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    // Keeps the tip's base on the straight part of the edge, clear of the rounded corners. With a
    // body from 0 to 100 and radius 10 the tip may sit from 16 to 84, so a pointX of 5 becomes 16.
    // A body too narrow for that has low above high, which std::clamp does not allow, and gets its
    // tip in the middle.
    const double low = body.left() + radius + pointer, high = body.right() - radius - pointer;
    const double x = low <= high ? std::clamp(pointX, low, high) : body.center().x();
    QPainterPath tip;
    if (down) {
        tip.moveTo(x - pointer, body.bottom());
        tip.lineTo(x, body.bottom() + pointer);
        tip.lineTo(x + pointer, body.bottom());
    } else {
        tip.moveTo(x - pointer, body.top());
        tip.lineTo(x, body.top() - pointer);
        tip.lineTo(x + pointer, body.top());
    }
    tip.closeSubpath();
    // United into one outline, so that a stroke does not draw the body's edge across the base of
    // the tip.
    return shape.united(tip);
}

void PointingCallout::place(PointingCallout* callout, const QRectF& target, const QSizeF& previewSize,
                            const QRectF& badge)
{
    ui::View* view = callout->calloutView();
    // The preview's own bubble rule: above when it fits clear of the badge, else below.
    const QSizeF size = view->sizeThatFits(QSizeF(previewSize.width() - 16, 1e6));
    const PreviewBubblePlacement placed = EditorPreviewView::placeBubble(target, size, previewSize, badge);
    const bool down = placed.pointsDown;
    const double pointX = placed.pointX;
    const bool changed = callout->pointsDown != down || callout->pointX != pointX;
    ui::setFrame(view, placed.frame);
    callout->pointsDown = down;
    callout->pointX = pointX;
    // A flipped side moves the content by the tip's height and a new pointX moves the tip, even
    // where the frame's size is the same, so both layout and painting are asked for.
    if (changed) {
        view->setNeedsLayout();
        view->update();
    }
}

// MARK: - PreviewSelectionBar

PreviewSelectionBar::PreviewSelectionBar(EditorTheme theme, QWidget* parent) : ui::View(parent), theme_(std::move(theme))
{
    setAccessibilityLabel(QStringLiteral("Caption"));
    setAccessibilityContainerType(ui::AccessibilityContainerType::semanticGroup);
    hide();
}

std::vector<QString> PreviewSelectionBar::toolIDs() const
{
    std::vector<QString> ids;
    for (const auto& tool : tools_)
        ids.push_back(tool.id);
    return ids;
}

// Returns true when the buttons were rebuilt, which tells the caller that the fitted width may
// have changed. Tools count as the same when their ids and titles match in order; the existing
// buttons then stay.
bool PreviewSelectionBar::setTools(std::vector<EditorTool> tools)
{
    const bool same = tools.size() == tools_.size()
                      && std::equal(tools.begin(), tools.end(), tools_.begin(), [](const EditorTool& a, const EditorTool& b) {
                             return a.id == b.id && a.title == b.title;
                         });
    // Stored even when the buttons stay, because a press looks its action up here: the new
    // closures take effect without a rebuild.
    tools_ = std::move(tools);
    if (same)
        return false;
    qDeleteAll(buttons_);
    qDeleteAll(separators_);
    buttons_.clear();
    separators_.clear();
    double width = 0;
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        const EditorTool& tool = tools_[i];
        if (i > 0) {
            auto* separator = new ui::View(this);
            separator->setBackgroundColor(theme_.colors().hairline);
            separator->setUserInteractionEnabled(false);
            separator->show();
            separators_.push_back(separator);
            width += 1;
        }
        auto* button = new EditorButton(this);
        EditorButton::Configuration look;
        look.image = theme_.image(tool.icon, 14, ui::SymbolWeight::semibold);
        look.imagePoints = 14;
        look.imagePadding = 6;
        look.title = tool.title;
        look.titleFont = theme_.uiFont(13.5, QFont::DemiBold);
        look.insets = ui::EdgeInsets{0, 12, 0, 12};
        look.foreground = tool.look.kind == EditorTool::Look::Kind::destructive ? theme_.colors().destructive
                                                                                 : theme_.colors().textPrimary;
        button->setConfiguration(look);
        button->setAccessibilityIdentifier(QStringLiteral("editor_caption_bar_") + tool.id);
        button->setAccessibilityLabel(tool.title);
        // The button holds the tool's id rather than its action or index, so it runs whatever
        // action the current list has for that id, and nothing if there is none.
        button->setPrimaryAction(ui::guarded(this, [this, id = tool.id] {
            const auto found = std::find_if(tools_.begin(), tools_.end(),
                                            [&](const EditorTool& t) { return t.id == id; });
            if (found != tools_.end() && found->action)
                found->action();
        }));
        button->show();
        buttons_.push_back(button);
        width += std::ceil(button->sizeThatFits(QSizeF(-1, -1)).width());
    }
    // Button widths rounded up plus 1 for each separator: buttons of 60, 70 and 80 give 212.
    // layoutSubviews has to add up the same way for the row to end at this width.
    fittedWidth_ = width;
    setNeedsLayout();
    return true;
}

void PreviewSelectionBar::layoutSubviews()
{
    const double top = pointsDown ? 0 : pointer;
    double x = 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (i > 0) {
            // Separator i - 1 stands before button i. Its 24 points, starting 10 down, are centred
            // in the 44 of the row.
            ui::setFrame(separators_[i - 1], QRectF(x, top + 10, 1, 24));
            x += 1;
        }
        const double w = std::ceil(buttons_[i]->sizeThatFits(QSizeF(-1, -1)).width());
        ui::setFrame(buttons_[i], QRectF(x, top, w, 44));
        x += w;
    }
}

void PreviewSelectionBar::draw(QPainter& painter)
{
    const auto traits = traitCollection();
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the 1 wide outline, which straddles the path, is not cut off
    // at the bounds.
    const QPainterPath shape = path(bounds().adjusted(0.5, 0.5, -0.5, -0.5), theme_.appearance.radii.callout,
                                    pointsDown, pointX);
    drawCalloutShadow(painter, shape, theme_.colors().shadow.qColor(traits), 0.45);
    painter.fillPath(shape, theme_.colors().raisedHigh.withAlphaComponent(0.96).qColor(traits));
    painter.strokePath(shape, QPen(theme_.colors().hairline.qColor(traits), 1));
}

// MARK: - CaptionHintBubble

CaptionHintBubble::CaptionHintBubble(EditorTheme theme, QWidget* parent) : ui::View(parent), theme_(std::move(theme))
{
    title_ = new ui::Label(QString(), this);
    detail_ = new ui::Label(QString(), this);
    setUserInteractionEnabled(false);
    setAccessibilityElementsHidden(true);
    hide();
}

void CaptionHintBubble::setUp(const QString& title, const QString& detail)
{
    const auto& colors = theme_.colors();
    title_->setText(title);
    title_->setFont(theme_.uiFont(13.5, QFont::Bold));
    title_->setTextColor(colors.onAccent);
    title_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title_->setNumberOfLines(0);
    detail_->setText(detail);
    detail_->setFont(theme_.uiFont(12, QFont::Medium));
    detail_->setTextColor(colors.onAccent.withAlphaComponent(0.72));
    detail_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

QSizeF CaptionHintBubble::sizeThatFits(const QSizeF& size) const
{
    // The text gets at most 226: a bubble is no wider than 250 and keeps 12 free on each side.
    const double m = std::min(size.width(), 250.0) - 24;
    const QSizeF t = title_->sizeThatFits(QSizeF(m, 1e6)), d = detail_->sizeThatFits(QSizeF(m, 1e6));
    // Has to match layoutSubviews: 1 between the labels, 9 above and below, 6 for the tip. A title
    // of 100 by 17 over a detail of 140 by 15 gives 164 by 57.
    return QSizeF(std::ceil(std::max(t.width(), d.width())) + 24, std::ceil(t.height() + 1 + d.height()) + 9 + 9 + 6);
}

void CaptionHintBubble::layoutSubviews()
{
    const double w = std::max(0.0, width() - 24.0);
    const double titleHeight = std::ceil(title_->sizeThatFits(QSizeF(w, 1e6)).height());
    // The 9 of padding, plus the tip's 6 when it is on top.
    const double top = pointsDown ? 9 : 15;
    ui::setFrame(title_, QRectF(12, top, w, titleHeight));
    ui::setFrame(detail_, QRectF(12, top + titleHeight + 1, w, std::ceil(detail_->sizeThatFits(QSizeF(w, 1e6)).height())));
}

void CaptionHintBubble::draw(QPainter& painter)
{
    const auto traits = traitCollection();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = path(bounds(), theme_.appearance.radii.large, pointsDown, pointX);
    drawCalloutShadow(painter, shape, theme_.colors().shadow.qColor(traits), 0.4);
    painter.fillPath(shape, theme_.colors().accent.qColor(traits));
}

// MARK: - CaptionHintRing

CaptionHintRing::CaptionHintRing(EditorTheme theme, QWidget* parent) : ui::View(parent), theme_(std::move(theme))
{
    setUserInteractionEnabled(false);
    setAccessibilityElementsHidden(true);
    pulse_ = new QVariantAnimation(this);
    // 1 to 1.05 in 0.9 s and back, for ever.
    pulse_->setDuration(1800);
    pulse_->setStartValue(1.0);
    pulse_->setKeyValueAt(0.5, 1.05);
    pulse_->setEndValue(1.0);
    pulse_->setEasingCurve(QEasingCurve::InOutSine);
    pulse_->setLoopCount(-1);
    QObject::connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Each repaint of the ring repaints the picture under it: only a step the eye can
        // see (half a pixel at the ring's edge) is drawn, a few times a second.
        const double scale = value.toDouble();
        // The comparison is with the last scale drawn, not the last tick, so small steps add up
        // until they show. A ring 100 wide has an edge of 50 and repaints after each change of
        // 0.01 in scale.
        const double edge = std::max(width(), height()) / 2.0;
        if (std::abs(scale - scale_) * edge < 0.5)
            return;
        scale_ = scale;
        update();
    });
    hide();
}

bool CaptionHintRing::isPulsing() const { return pulse_->state() == QAbstractAnimation::Running; }

void CaptionHintRing::setShown(bool shown)
{
    // A repeated call with the same state returns here, so it does not restart a running pulse.
    if (shown == !isHidden())
        return;
    setHidden(!shown);
    pulse_->stop();
    // Back to full size after the stop, so the ring begins unscaled, and stays so when reduced
    // motion keeps the pulse from starting.
    scale_ = 1;
    if (shown && !ui::isReduceMotionEnabled())
        pulse_->start();
}

void CaptionHintRing::draw(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = bounds().center();
    // Moves the origin to the centre for the scaling and back again; otherwise the ring would grow
    // away from its top left corner.
    painter.translate(centre);
    painter.scale(scale_, scale_);
    painter.translate(-centre);
    QPen pen(theme_.colors().accent.qColor(traitCollection()), 1.5);
    // Qt counts dashes in pen widths, so dividing by 1.5 gives dashes of 5 and gaps of 4.
    pen.setDashPattern({5 / 1.5, 4 / 1.5});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double radius = theme_.appearance.radii.captionBox;
    painter.drawRoundedRect(bounds().adjusted(2, 2, -2, -2), radius, radius);
}

// MARK: - PreviewCaptionElement

PreviewCaptionElement::PreviewCaptionElement(QWidget* parent) : ui::View(parent)
{
    setUserInteractionEnabled(false);
    setAccessibilityTraits(ui::AccessibilityTrait::button);
    setAccessibilityHint(QStringLiteral("Double-tap to select it"));
    hide();
}

// No words hides the element, while an empty string still shows it. The label is set before it
// appears.
void PreviewCaptionElement::show(const std::optional<QString>& words)
{
    if (!words) {
        hide();
        return;
    }
    setAccessibilityLabel(QStringLiteral("Caption, ") + *words);
    // Qualified because this class's own show hides the inherited one.
    ui::View::show();
}

} // namespace YDVideoEditor
