#include "YDControls/SlidingSegmentedControl.h"

#include "YDControls/YDControlsBundle.h"
#include "platform/ui/Animator.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QUuid>
#include <cmath>
#include <utility>

namespace YDControls {

namespace {

double sideBySideRowHeight(const ControlSkin& skin) { return skin.trackHeight - skin.segments.sideBySideRowShrink; }

ui::Animation thumbSlide()
{
    if (ui::isReduceMotionEnabled())
        return ui::Animation::easeOut(0.15, QStringLiteral("thumb"));
    return ui::Animation::spring(0.4, 0.72, 0, QStringLiteral("thumb"));
}

} // namespace

// MARK: SlidingSegment

SlidingSegment::SlidingSegment(int index, const QString& title) : index_(index), label_(new ui::Label(title, this))
{
    setUserInteractionEnabled(false);
    label_->setAlignment(Qt::AlignCenter);
    label_->setNumberOfLines(2);
    setIsAccessibilityElement(true);
    setAccessibilityLabel(title);
}

void SlidingSegment::setThumbRadius(double radius)
{
    thumbRadius_ = radius;
    setNeedsLayout();
}

void SlidingSegment::setRowHeight(double height)
{
    rowHeight_ = height;
    updateGeometry();
}

double SlidingSegment::fittingHeight(double width, bool stacked, double sideBySideRowHeight) const
{
    const SegmentMetrics& look = metrics();
    const double labelWidth = std::max(0.0, width - 2 * look.labelInset);
    const double labelHeight = label_->textSize(labelWidth, stacked ? 0 : 2).height();
    return std::max(stacked ? look.stackedRowHeight : sideBySideRowHeight, labelHeight + 2 * look.labelInset);
}

const SegmentMetrics& SlidingSegment::metrics() const
{
    static const SegmentMetrics defaults;
    return control_ ? control_->skin().segments : defaults;
}

void SlidingSegment::setTextColor(const ui::Color& color, bool animated)
{
    if (!animated) {
        textColor_.stop();
        label_->setTextColor(color);
        return;
    }
    const ui::TraitCollection traits = traitCollection();
    textColor_.start(label_->textColor().qColor(traits), color.qColor(traits),
                     ui::Animation::easeOut(0.25, QStringLiteral("labelColor")), [this, color](bool finished) {
                         if (finished)
                             label_->setTextColor(color);
                     });
}

void SlidingSegment::setLook(double scale, double alpha, bool animated)
{
    lookFrom_ = {label_->contentScale(), label_->alpha()};
    lookTo_ = {scale, alpha};
    if (animated)
        look_.start(0, 1, ui::Animation::easeOut(0.12, QStringLiteral("pressed")));
    else
        look_.set(1);
}

void SlidingSegment::applyLook()
{
    label_->setContentScale(ui::lerp(lookFrom_.first, lookTo_.first, look_.value()));
    label_->setAlpha(ui::lerp(lookFrom_.second, lookTo_.second, look_.value()));
}

bool SlidingSegment::canBecomeFocused() const
{
    return control_ && control_->isEnabled() && control_->isAvailable(index_);
}

bool SlidingSegment::accessibilityActivate()
{
    if (!canBecomeFocused())
        return false;
    control_->selectByUser(index_);
    return true;
}

void SlidingSegment::layoutSubviews()
{
    const double labelInset = metrics().labelInset;
    const double labelWidth = std::max(0.0, width() - 2 * labelInset);
    const double labelHeight = std::min(label_->textSize(labelWidth).height(), std::max(0.0, height() - 2 * labelInset));
    ui::setFrame(label_, QRectF(labelInset, (height() - labelHeight) / 2, labelWidth, labelHeight));
    const std::pair<QSizeF, double> shape{QSizeF(size()), thumbRadius_};
    if (shape != haloShape_) {
        haloShape_ = shape;
        update();
    }
}

QPainterPath SlidingSegment::focusHaloShape() const
{
    return ui::continuousRoundedRect(bounds().adjusted(1, 1, -1, -1), haloShape_.second);
}

void SlidingSegment::keyPressEvent(QKeyEvent* event)
{
    // A set that holds an activation press is swallowed while focused.
    if (ui::Control::isActivationKey(event) && hasFocus()) {
        if (!event->isAutoRepeat())
            activationPressed_ = true;
        event->accept();
        return;
    }
    View::keyPressEvent(event);
}

void SlidingSegment::focusOutEvent(QFocusEvent* event)
{
    activationPressed_ = false;
    View::focusOutEvent(event);
}

void SlidingSegment::keyReleaseEvent(QKeyEvent* event)
{
    // Only the release of a press this segment took chooses it: one a shortcut took (the
    // editor's Space) is passed on.
    if (ui::Control::isActivationKey(event) && !event->isAutoRepeat() && !std::exchange(activationPressed_, false)) {
        View::keyReleaseEvent(event);
        return;
    }
    if (ui::Control::isActivationKey(event) && hasFocus() && control_) {
        if (!event->isAutoRepeat())
            control_->selectByUser(index_);
        event->accept();
        return;
    }
    View::keyReleaseEvent(event);
}

// MARK: SlidingSegmentedControl

SlidingSegmentedControl::SlidingSegmentedControl(ControlSkin skin, ControlFeedback feedback, std::vector<QString> titles,
                                                 std::optional<int> selectedIndex)
    : skin_(std::move(skin)), titles_(std::move(titles)), feedback_(std::move(feedback))
{
    if (selectedIndex && *selectedIndex >= 0 && *selectedIndex < int(titles_.size()))
        selectedIndex_ = selectedIndex;
    thumbIndex_ = selectedIndex_;
    thumbAlpha_.set(selectedIndex_ ? 1.0 : 0.0);
    for (int i = 0; i < int(titles_.size()); ++i) {
        auto* segment = new SlidingSegment(i, titles_[std::size_t(i)]);
        segment->setControl(this);
        segment->setParent(this);
        segments_.push_back(segment);
    }
    setContinuousCorners(true);
    setIsAccessibilityElement(false);
    setAccessibilityContainerType(ui::AccessibilityContainerType::semanticGroup);
    focusGroup_ = QStringLiteral("YDControls.SlidingSegmentedControl.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ui::registerForTraitChanges(this,
                                ui::Trait::preferredContentSizeCategory | ui::Trait::userInterfaceStyle
                                    | ui::Trait::accessibilityContrast | ui::Trait::layoutDirection,
                                [](QWidget* view, const ui::TraitCollection&) {
                                    static_cast<SlidingSegmentedControl*>(view)->applySkin();
                                });
    // Each segment is found under the control's name and its place, as "modes.1".
    QObject::connect(this, &QObject::objectNameChanged, this, [this] { updateSegmentAccessibility(); });
    applySkin();
}

bool SlidingSegmentedControl::isAvailable(int index) const
{
    return index >= 0 && index < int(titles_.size()) && !unavailable_.count(index);
}

QFont SlidingSegmentedControl::resolvedFont() const
{
    return skin_.font ? skin_.font(traitCollection()) : ui::systemFont(14, QFont::DemiBold);
}

void SlidingSegmentedControl::setSkin(ControlSkin skin)
{
    skin_ = std::move(skin);
    applySkin();
}

void SlidingSegmentedControl::setUnavailableIndices(std::set<int> indices)
{
    unavailable_ = std::move(indices);
    applyLabelColors(false);
    updateSegmentAppearance(false);
    updateSegmentAccessibility();
}

void SlidingSegmentedControl::applySkin()
{
    const ui::TraitCollection traits = traitCollection();
    setBackgroundColor(skin_.track);
    setCornerRadius(skin_.trackRadius);
    YDDesignSystem::applyShadow(*this, skin_.trackShadow, traits);
    const QFont font = resolvedFont();
    for (SlidingSegment* segment : segments_) {
        segment->label()->setFont(font);
        segment->setThumbRadius(skin_.thumbRadius);
        segment->setNeedsLayout();
    }
    applyLayoutMode();
    applyLabelColors(false);
    updateSegmentAppearance(false);
    updateSegmentAccessibility();
    updateGeometry();
    setNeedsLayout();
    update();
}

void SlidingSegmentedControl::applyLayoutMode()
{
    for (SlidingSegment* segment : segments_) {
        segment->label()->setNumberOfLines(isStacked_ ? 0 : 2);
        segment->setRowHeight(isStacked_ ? skin_.segments.stackedRowHeight : sideBySideRowHeight(skin_));
    }
}

bool SlidingSegmentedControl::titlesFit(double width) const
{
    const SegmentMetrics& look = skin_.segments;
    const double n = double(titles_.size());
    const double available = ((width - 2 * look.trackInset) - (n - 1) * look.spacing) / n - 2 * look.labelInset;
    const QFont font = resolvedFont();
    const QFontMetricsF metrics(font);
    const double lineHeight = std::ceil(metrics.lineSpacing());
    for (const QString& title : titles_) {
        if (available <= 0)
            return false;
        for (const QString& word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (std::ceil(metrics.horizontalAdvance(word)) > available)
                return false;
        }
        const QRectF laidOut = metrics.boundingRect(QRectF(0, 0, available, 1e6), Qt::TextWordWrap, title);
        if (std::ceil(laidOut.height()) > 2 * lineHeight)
            return false;
    }
    return true;
}

bool SlidingSegmentedControl::updateStacking(double width)
{
    if (width <= 0 || titles_.empty())
        return false;
    const bool stacked = !titlesFit(width);
    if (stacked == isStacked_)
        return false;
    isStacked_ = stacked;
    applyLayoutMode();
    updateGeometry();
    if (auto* parent = dynamic_cast<ui::View*>(parentWidget()))
        parent->setNeedsLayout();
    return true;
}

std::vector<QRectF> SlidingSegmentedControl::segmentFrames(double width, bool stacked) const
{
    const double inset = skin_.segments.trackInset, spacing = skin_.segments.spacing;
    std::vector<QRectF> frames;
    const int n = int(segments_.size());
    if (n == 0)
        return frames;
    const double innerWidth = std::max(0.0, width - 2 * inset);
    if (stacked) {
        double rowHeight = 0;
        for (SlidingSegment* segment : segments_)
            rowHeight = std::max(rowHeight, segment->fittingHeight(innerWidth, true, sideBySideRowHeight(skin_)));
        for (int i = 0; i < n; ++i)
            frames.emplace_back(inset, inset + i * (rowHeight + spacing), innerWidth, rowHeight);
        return frames;
    }
    const double each = std::max(0.0, (innerWidth - (n - 1) * spacing) / n);
    double rowHeight = 0;
    for (SlidingSegment* segment : segments_)
        rowHeight = std::max(rowHeight, segment->fittingHeight(each, false, sideBySideRowHeight(skin_)));
    // Fill the control's height when it is taller than the content.
    rowHeight = std::max(rowHeight, double(height()) - 2 * inset);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < n; ++i) {
        const int slot = rightToLeft ? n - 1 - i : i;
        frames.emplace_back(inset + slot * (each + spacing), inset, each, rowHeight);
    }
    return frames;
}

double SlidingSegmentedControl::contentHeight(double width, bool stacked) const
{
    const double inset = skin_.segments.trackInset, spacing = skin_.segments.spacing;
    const int n = int(segments_.size());
    if (n == 0)
        return skin_.trackHeight;
    const double innerWidth = std::max(0.0, width - 2 * inset);
    double rowHeight = 0;
    const double each = stacked ? innerWidth : std::max(0.0, (innerWidth - (n - 1) * spacing) / n);
    for (SlidingSegment* segment : segments_)
        rowHeight = std::max(rowHeight, segment->fittingHeight(each, stacked, sideBySideRowHeight(skin_)));
    const double content = stacked ? n * rowHeight + (n - 1) * spacing + 2 * inset : rowHeight + 2 * inset;
    return std::max(skin_.trackHeight, content);
}

QSize SlidingSegmentedControl::sizeHint() const
{
    const QFontMetricsF metrics(resolvedFont());
    const SegmentMetrics& look = skin_.segments;
    double width = 2 * look.trackInset + std::max(0, int(titles_.size()) - 1) * look.spacing;
    for (const QString& title : titles_)
        width += std::ceil(metrics.horizontalAdvance(title)) + 2 * look.labelInset + look.titlePadding;
    return QSize(int(std::ceil(width)), heightForWidth(int(std::ceil(width))));
}

int SlidingSegmentedControl::heightForWidth(int width) const
{
    const bool stacked = width > 0 && !titles_.empty() ? !titlesFit(width) : isStacked_;
    return int(std::ceil(contentHeight(width, stacked)));
}

void SlidingSegmentedControl::layoutSubviews()
{
    updateStacking(width());
    const auto frames = segmentFrames(width(), isStacked_);
    for (std::size_t i = 0; i < frames.size(); ++i)
        ui::setFrame(segments_[i], frames[i]);
    if (thumbIndex_ && *thumbIndex_ < int(frames.size()))
        thumbTarget_ = frames[std::size_t(*thumbIndex_)];
    if (!thumbTravel_.isRunning())
        thumbFrame_ = thumbTarget_;
    update();
}

void SlidingSegmentedControl::draw(QPainter& painter)
{
    if (thumbAlpha_.value() <= 0 || thumbFrame_.isEmpty())
        return;
    painter.setOpacity(painter.opacity() * thumbAlpha_.value());
    painter.fillPath(ui::continuousRoundedRect(thumbFrame_, skin_.thumbRadius), skin_.accent.brush(traitCollection()));
}

void SlidingSegmentedControl::applyLabelColors(bool animated)
{
    for (SlidingSegment* segment : segments_) {
        const bool chosen = thumbIndex_ && *thumbIndex_ == segment->index();
        segment->setTextColor(chosen ? skin_.chosenText : skin_.idleText, animated);
    }
}

void SlidingSegmentedControl::updateSegmentAppearance(bool animated)
{
    const SegmentMetrics& look = skin_.segments;
    for (SlidingSegment* segment : segments_) {
        const bool pressed = pressedIndex_ && *pressedIndex_ == segment->index();
        const double alpha =
            (isAvailable(segment->index()) ? 1.0 : look.unavailableAlpha) * (pressed ? look.pressedAlpha : 1.0);
        segment->setLook(pressed ? look.pressedScale : 1.0, alpha, animated);
    }
}

void SlidingSegmentedControl::updateSegmentAccessibility()
{
    const ui::Bundle& bundle = resourceBundle();
    const QString format = bundle.localizedString(
        QStringLiteral("%lld of %lld"),
        QStringLiteral("VoiceOver: a segmented control's word's place among its words, as 2 of 3."));
    for (SlidingSegment* segment : segments_) {
        ui::AccessibilityTraits traits = ui::AccessibilityTrait::button;
        if (selectedIndex_ && *selectedIndex_ == segment->index())
            traits |= ui::AccessibilityTrait::selected;
        if (!isEnabled() || !isAvailable(segment->index()))
            traits |= ui::AccessibilityTrait::notEnabled;
        segment->setAccessibilityTraits(traits);
        segment->setAccessibilityIdentifier(
            objectName().isEmpty() ? QString() : objectName() + QLatin1Char('.') + QString::number(segment->index()));
        segment->setAccessibilityValue(
            ui::formatLocalized(format, std::vector<std::int64_t>{segment->index() + 1, std::int64_t(titles_.size())}));
        segment->refreshFocusability();
    }
}

void SlidingSegmentedControl::updateThumb(bool animated)
{
    setNeedsLayout();
    updateSegmentAccessibility();
    const double targetAlpha = thumbIndex_ ? 1.0 : 0.0;
    if (animated && isVisible()) {
        // A hidden thumb shows up in place and only fades in; a visible one slides from
        // where it is now.
        const bool hidden = thumbAlpha_.value() == 0;
        const QRectF onScreen = thumbFrame_;
        thumbTravel_.stop();
        layoutSubviews();
        thumbStart_ = hidden ? thumbTarget_ : onScreen;
        thumbFrame_ = thumbStart_;
        thumbTravel_.start(0, 1, thumbSlide());
        if (ui::isReduceMotionEnabled())
            thumbAlpha_.set(targetAlpha);
        else
            thumbAlpha_.animateTo(targetAlpha, ui::Animation::easeOut(0.2, QStringLiteral("thumbAlpha")));
        applyLabelColors(!ui::isReduceMotionEnabled());
        update();
        return;
    }
    thumbTravel_.stop();
    layoutSubviews();
    thumbAlpha_.set(targetAlpha);
    applyLabelColors(false);
    updateSegmentAppearance(false);
    update();
}

void SlidingSegmentedControl::select(std::optional<int> index, bool animated)
{
    if (index && (*index < 0 || *index >= int(titles_.size())))
        index.reset();
    if (index == selectedIndex_)
        return;
    selectedIndex_ = index;
    thumbIndex_ = index;
    updateThumb(animated);
}

void SlidingSegmentedControl::selectByUser(int index)
{
    if (!isEnabled() || !isAvailable(index) || selectedIndex_ == index)
        return;
    selectedIndex_ = index;
    thumbIndex_ = index;
    const bool onDetent = detentIndex_ && *detentIndex_ == index;
    if (!callOut(onDetent ? feedback_.detent : feedback_.selection))
        return;
    if (sendActions(ui::ControlEvent::valueChanged))
        updateThumb(true);
}

std::optional<int> SlidingSegmentedControl::nearestSegment(const QPointF& point) const
{
    if (segments_.empty())
        return std::nullopt;
    std::optional<int> best;
    double bestDistance = 0;
    for (SlidingSegment* segment : segments_) {
        const QRectF frame = ui::frame(segment);
        const double coordinate = isStacked_ ? point.y() : point.x();
        const double low = isStacked_ ? frame.top() : frame.left();
        const double high = isStacked_ ? frame.bottom() : frame.right();
        const double distance = coordinate < low ? low - coordinate : coordinate > high ? coordinate - high : 0.0;
        if (!best || distance < bestDistance) {
            best = segment->index();
            bestDistance = distance;
        }
    }
    return best;
}

bool SlidingSegmentedControl::pointInside(const QPointF& point) const
{
    const double grow = std::max(0.0, (skin_.segments.minimumTouchHeight - height()) / 2);
    return bounds().adjusted(0, -grow, 0, grow).contains(point);
}

QWidget* SlidingSegmentedControl::hitTest(const QPointF& point)
{
    if (isUserInteractionEnabled() && !isHidden() && alpha() > 0.01 && pointInside(point))
        return this;
    return nullptr;
}

void SlidingSegmentedControl::setPressedIndex(std::optional<int> index)
{
    if (pressedIndex_ == index)
        return;
    pressedIndex_ = index;
    updateSegmentAppearance(true);
}

bool SlidingSegmentedControl::beginTracking(const QPointF& location)
{
    if (!isEnabled())
        return false;
    const auto nearest = nearestSegment(location);
    if (!nearest)
        return false;
    isDraggingThumb_ = selectedIndex_ && *selectedIndex_ == *nearest;
    setPressedIndex(isAvailable(*nearest) ? nearest : std::nullopt);
    return true;
}

bool SlidingSegmentedControl::continueTracking(const QPointF& location)
{
    const auto nearest = nearestSegment(location);
    if (!nearest)
        return true;
    if (isDraggingThumb_) {
        if (isAvailable(*nearest) && thumbIndex_ != nearest) {
            thumbIndex_ = nearest;
            updateThumb(true);
        }
        setPressedIndex(isAvailable(*nearest) ? nearest : std::nullopt);
    } else {
        setPressedIndex(isTouchInside() && isAvailable(*nearest) ? nearest : std::nullopt);
    }
    return true;
}

void SlidingSegmentedControl::endTracking(const QPointF&)
{
    const std::optional<int> candidate = isDraggingThumb_ ? thumbIndex_ : pressedIndex_;
    isDraggingThumb_ = false;
    setPressedIndex(std::nullopt);
    if (candidate && candidate != selectedIndex_) {
        selectByUser(*candidate);
    } else if (thumbIndex_ != selectedIndex_) {
        thumbIndex_ = selectedIndex_;
        updateThumb(true);
    }
}

void SlidingSegmentedControl::cancelTracking()
{
    isDraggingThumb_ = false;
    setPressedIndex(std::nullopt);
    if (thumbIndex_ != selectedIndex_) {
        thumbIndex_ = selectedIndex_;
        updateThumb(true);
    }
}

void SlidingSegmentedControl::changeEvent(QEvent* event)
{
    YDControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        setAlpha(isEnabled() ? 1.0 : 0.4);
        updateSegmentAccessibility();
    }
}

} // namespace YDControls
