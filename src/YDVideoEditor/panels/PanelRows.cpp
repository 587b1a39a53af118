/*
 * Builds the rows that editor panels are stacked from: slider, chips, segments, switch, detail
 * choices, buttons, section heading, warning and note. Constructors create the child controls,
 * sizeThatFits gives a height for a width, and layoutSubviews places the children with the same
 * gaps and margins, so the two must be changed together. Selection methods only restyle, while
 * input ends in the owner's callback. The slider has the longest path: pointer, key and
 * accessibility input all meet in movePosition and then valueChanged, which limits, snaps and
 * reports the value. Callbacks may destroy a row, so several paths check that it is still alive.
 */
#include "YDVideoEditor/panels/PanelRows.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/controls/AdjustmentKeys.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditorCore::VideoFeel;

namespace {

// A theme may come without haptics, and then the cue is simply skipped.
void play(const EditorTheme& theme, VideoFeel feel)
{
    if (theme.haptics)
        theme.haptics->play(feel);
}

// Changes only the selected flag of the copy it was given, so a chip or choice keeps its other
// traits.
ui::AccessibilityTraits withSelected(ui::AccessibilityTraits traits, bool selected)
{
    traits.setFlag(ui::AccessibilityTrait::selected, selected);
    return traits;
}

// A heading label: announced as a heading and nothing else.
class HeadingLabel : public ui::Label {
public:
    using ui::Label::Label;
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::header; }
};

// Also the reach of the thumb's centre: it stays half of this, 15 points, away from both ends of
// the row.
constexpr double rowThumbSide = 30;
constexpr double sliderHeight = 44;

} // namespace

// MARK: - SliderScale

SliderScale SliderScale::linear(double lower, double upper, std::function<QString(double)> format,
                                std::vector<double> detents)
{
    const double span = upper - lower;
    // The two functions are each other's inverse. For a scale from 0 to 2, position 0.25 gives 0.5
    // and 0.5 gives 0.25. An empty span puts every value at position 0 instead of dividing by
    // zero.
    return SliderScale{lower, upper, [lower, span](double p) { return p * span + lower; },
                       [lower, span](double v) { return span > 0 ? (v - lower) / span : 0.0; }, std::move(format),
                       std::move(detents)};
}

// A logarithmic scale on which each quarter of the track doubles the value: position 0 is 0.25,
// 0.5 is 1 and 1 is 4. Normal speed thus sits in the middle, with as much room for slowing down as
// for speeding up. Values under 0.25 are raised to it first, since the logarithm of zero or less
// is no usable position.
SliderScale SliderScale::speed(std::function<QString(double)> format, std::vector<double> detents)
{
    return SliderScale{0.25, 4, [](double p) { return std::pow(2.0, 4 * p - 2); },
                       [](double v) { return (std::log2(std::max(v, 0.25)) + 2) / 4; }, std::move(format),
                       std::move(detents)};
}

// MARK: - PanelSliderRow

PanelSliderRow::PanelSliderRow(const QString& title, SliderScale scale, double value, EditorTheme theme)
    : theme_(std::move(theme)), scale_(std::move(scale))
{
    const ui::TraitCollection traits = traitCollection();
    titleLabel_ = new ui::Label(title, this);
    titleLabel_->setFont(theme_.scaledFont(
        ui::TextStyle::subheadline, [this](double p) { return theme_.uiFont(p, QFont::Medium); }, traits));
    titleLabel_->setTextColor(theme_.colors().textSecondary);
    valueLabel_ = new ui::Label(QString(), this);
    valueLabel_->setFont(theme_.monospacedDigitsFont(15, QFont::DemiBold));
    valueLabel_->setTextColor(theme_.colors().textPrimary);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setHeightFollowsWidth();
    // The thumb: a 22-point disc with a soft shadow, drawn once.
    thumb_ = QImage(QSize(rowThumbSide * 2, rowThumbSide * 2), QImage::Format_ARGB32_Premultiplied);
    thumb_.setDevicePixelRatio(2);
    thumb_.fill(Qt::transparent);
    {
        QPainter p(&thumb_);
        p.setRenderHint(QPainter::Antialiasing);
        QColor shadow = theme_.colors().shadow.qColor(traits);
        // Four discs from 26 points across down to 23, each fainter the larger it is, overlap into
        // a soft edge.
        for (int i = 4; i >= 1; --i) {
            shadow.setAlphaF(0.45 * 0.25 / i);
            p.setPen(Qt::NoPen);
            p.setBrush(shadow);
            p.drawEllipse(QRectF(4 - i * 0.5, 4 - i * 0.5, 22 + i, 22 + i));
        }
        p.setBrush(theme_.colors().handle.qColor(traits));
        // The disc sits one point higher than the shadow's centre, so the shadow shows more below
        // it. Its centre is at 15, 14 in the image, which draw makes up for.
        p.drawEllipse(QRectF(4, 3, 22, 22));
    }
    // This writes to valueLabel_, so the labels must exist by now.
    setValue(value);
    refreshFocusability();
}

// Shows a value without calling back, snapping to a detent or applying maximumValue. The thumb is
// held on the track but the label formats the value as given: 8 on the speed scale has position
// 1.25, so the thumb stops at the right end while the label is given 8.
void PanelSliderRow::setValue(double value)
{
    position_ = float(std::clamp(scale_.position(value), 0.0, 1.0));
    valueLabel_->setText(scale_.format(value));
    update();
}

// The strip that takes presses: the full width and 44 points high, starting 8 points below the
// labels. It moves down when the labels stack or wrap.
QRectF PanelSliderRow::trackArea() const
{
    return QRectF(0, labelsHeight(width()) + 8, width(), sliderHeight);
}

// In a row 330 points wide the centre runs from 15 to 315, so position 0.5 is at 165. positionAt
// is the way back.
QPointF PanelSliderRow::thumbCenter(double position) const
{
    const QRectF area = trackArea();
    return QPointF(rowThumbSide / 2 + std::clamp(position, 0.0, 1.0) * std::max(0.0, area.width() - rowThumbSide),
                   area.center().y());
}

double PanelSliderRow::positionAt(double x) const
{
    // At least 1, so a row not yet laid out, or narrower than the thumb, does not divide by zero.
    const double span = std::max(1.0, width() - rowThumbSide);
    return std::clamp((x - rowThumbSide / 2) / span, 0.0, 1.0);
}

// True when title, an 8-point gap and value do not fit side by side at their natural widths. A
// width of zero or less does not count as too narrow, so an unsized row is measured as a single
// line.
bool PanelSliderRow::stacksValue(double width) const
{
    const double title = titleLabel_->sizeThatFits(QSizeF(-1, 1e6)).width();
    const double value = valueLabel_->sizeThatFits(QSizeF(-1, 1e6)).width();
    return width > 0 && title + 8 + value > width;
}

// sizeThatFits, trackArea and layoutSubviews all take the labels' height from here, so the track
// begins where the labels end in both arrangements.
double PanelSliderRow::labelsHeight(double width) const
{
    const double title = titleLabel_->sizeThatFits(QSizeF(width, 1e6)).height();
    const double value = valueLabel_->sizeThatFits(QSizeF(width, 1e6)).height();
    return stacksValue(width) ? title + value : std::max(title, value);
}

QSizeF PanelSliderRow::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width(), std::ceil(labelsHeight(size.width()) + 8 + sliderHeight));
}

void PanelSliderRow::layoutSubviews()
{
    // The value gets its natural width in the single-line case and the title what is left, less 8
    // points. When stacked, the value goes below the title, still against the right edge and no
    // wider than the row.
    const double valueWidth = valueLabel_->sizeThatFits(QSizeF(-1, 1e6)).width();
    if (stacksValue(width())) {
        const double title = titleLabel_->sizeThatFits(QSizeF(width(), 1e6)).height();
        ui::setFrame(titleLabel_, QRectF(0, 0, width(), title));
        ui::setFrame(valueLabel_, QRectF(std::max(0.0, width() - valueWidth), title, std::min(valueWidth, double(width())),
                                         labelsHeight(width()) - title));
        return;
    }
    // Takes the gap off again, which leaves the height of the labels.
    const double labels = trackArea().top() - 8;
    ui::setFrame(valueLabel_, QRectF(width() - valueWidth, 0, valueWidth, labels));
    ui::setFrame(titleLabel_, QRectF(0, 0, std::max(0.0, width() - valueWidth - 8), labels));
}

void PanelSliderRow::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    const QRectF area = trackArea();
    const QPointF thumb = thumbCenter(position_);
    // The track reaches 2 points past the thumb centre's end positions, which is the radius of its
    // rounded ends.
    const QRectF track(rowThumbSide / 2 - 2, area.center().y() - 2, area.width() - rowThumbSide + 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_.colors().raisedHigh.qColor(traits));
    painter.drawRoundedRect(track, 2, 2);
    painter.setBrush(theme_.colors().accent.qColor(traits));
    painter.drawRoundedRect(QRectF(track.left(), track.top(), thumb.x() - track.left(), 4), 2, 2);
    // The extra point down offsets the disc's place in the image, so that the disc's centre lies
    // exactly on the track's line.
    painter.drawImage(QPointF(thumb.x() - rowThumbSide / 2, thumb.y() - rowThumbSide / 2 + 1), thumb_);
}

bool PanelSliderRow::beginTracking(const QPointF& location)
{
    // Presses on the labels are refused, so they never move the thumb.
    if (!trackArea().contains(location))
        return false;
    // Set before any callback, because valueChanged reads it to know that this drag already has
    // its onBegin and will get its onEnd. If callOut gives false, nothing more of the row is
    // touched.
    dragging_ = true;
    if (onBegin)
        if (!callOut(onBegin))
            return false;
    // A press on the thumb leaves it where it is; elsewhere the thumb jumps there.
    if (std::abs(location.x() - thumbCenter(position_).x()) > rowThumbSide / 2)
        movePosition(positionAt(location.x()));
    return true;
}

bool PanelSliderRow::continueTracking(const QPointF& location)
{
    // The position comes from the pointer's place, not from the distance moved, so the thumb's
    // centre follows the pointer.
    movePosition(positionAt(location.x()));
    return true;
}

void PanelSliderRow::endTracking(const QPointF&)
{
    // Cleared before the callback, so a change made from inside onEnd counts as a step of its own.
    dragging_ = false;
    if (onEnd)
        callOut(onEnd);
}

// A cancelled drag keeps the value it had reached and still calls onEnd, so the owner's onBegin
// does not stay open.
void PanelSliderRow::cancelTracking()
{
    dragging_ = false;
    if (onEnd)
        callOut(onEnd);
}

void PanelSliderRow::keyPressEvent(QKeyEvent* event)
{
    const auto adjustment = ui::adjustmentForKey(event, layoutDirection());
    // Keys are left to the base class during a drag, so that a key step cannot mix with the
    // pointer's movement.
    if (!adjustment || !isEnabled() || dragging_) {
        ui::Control::keyPressEvent(event);
        return;
    }
    event->accept();
    // Steps are in track position, not in value. On the speed scale 0.1 multiplies the speed by
    // about 1.32 (2 to the power 0.4) wherever the thumb stands.
    const double by = adjustment->kind == ui::Adjustment::Kind::page ? 0.25 : 0.1;
    const double next = adjustment->kind == ui::Adjustment::Kind::toEnd ? (adjustment->direction > 0 ? 1.0 : 0.0)
                                                                         : double(position_) + by * adjustment->direction;
    movePosition(std::clamp(next, 0.0, 1.0));
    ui::postAccessibilityValueChange(this);
}

// The base class handles the event first; then whether the row can take focus is worked out again
// for its new enabled state.
void PanelSliderRow::changeEvent(QEvent* event)
{
    ui::Control::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        refreshFocusability();
}

// The same tenth of the track as an arrow key, held at the end.
void PanelSliderRow::accessibilityIncrement() { movePosition(std::min(1.0, double(position_) + 0.1)); }

void PanelSliderRow::accessibilityDecrement() { movePosition(std::max(0.0, double(position_) - 0.1)); }

// The way in for every user change. An unchanged position stops here, so a step at the end of the
// track makes no callbacks. The comparison is made in float, the type of position_, because a
// double such as 0.1 would differ from its own stored value.
void PanelSliderRow::movePosition(double position)
{
    const float next = float(position);
    if (next == position_)
        return;
    position_ = next;
    update();
    valueChanged();
}

// Turns the position into the value to report: clamped to the scale, held at maximumValue, then
// snapped to a close detent. Snapping changes the value and the label but not position_, so the
// thumb keeps following the pointer through a detent.
void PanelSliderRow::valueChanged()
{
    double v = std::clamp(scale_.value(position_), scale_.lower, scale_.upper);
    if (maximumValue && v > *maximumValue) {
        // The thumb stops at the limit while the pointer moves on.
        position_ = float(scale_.position(*maximumValue));
        v = *maximumValue;
    }
    // Two per cent of the value range, not of the track. On the speed scale that is 0.075, so with
    // a detent at 1 a speed of 1.05 becomes 1 and 1.08 stays.
    const double tolerance = (scale_.upper - scale_.lower) * 0.02;
    if (scale_.detents.empty()) {
        lastDetent_.reset();
    } else {
        std::optional<double> hit;
        for (double detent : scale_.detents) {
            if (std::abs(v - detent) < tolerance) {
                v = detent;
                hit = detent;
            }
        }
        if (hit) {
            // The cue plays on entering a detent and not for each movement within it. Leaving
            // clears lastDetent_, so coming back plays it again.
            if (lastDetent_ != hit) {
                lastDetent_ = hit;
                play(theme_, VideoFeel::detent);
            }
        } else {
            lastDetent_.reset();
        }
    }
    valueLabel_->setText(scale_.format(v));
    // The new text may be wider or narrower, which moves the labels and can switch between one
    // line and two.
    layoutSubviews();
    // Read before the callbacks, so that all three tests below agree even if a callback ends the
    // drag or destroys the row.
    const bool tracking = dragging_;
    const ui::OwnerWatch alive = ui::watch(this);
    // A key or accessibility step has no drag around it, so it gets its own onBegin and onEnd, and
    // the owner sees the same sequence as for a short drag. Each call but the first checks that
    // the row survived the one before.
    if (!tracking && onBegin)
        onBegin();
    if (alive && onChange)
        onChange(v);
    if (alive && !tracking && onEnd)
        onEnd();
}

// MARK: - PanelChipsRow

PanelChipsRow::PanelChipsRow(std::vector<QString> titles, std::optional<std::vector<QString>> accessibilityLabels,
                             EditorTheme theme, std::optional<int> selectedIndex,
                             std::optional<std::vector<QFont>> fonts)
    : theme_(std::move(theme)), titles_(std::move(titles)), spoken_(std::move(accessibilityLabels))
{
    scrollView_ = new ui::ScrollView(this);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        auto* chip = new EditorButton(scrollView_->contentView());
        EditorButton::Configuration look;
        look.title = titles_[i];
        // A list of fonts may be shorter than the titles; chips past its end use the theme's font.
        // Spoken labels below fall back to the title in the same way.
        look.titleFont = fonts && i < fonts->size() ? (*fonts)[i] : theme_.uiFont(14, QFont::DemiBold);
        look.insets = ui::EdgeInsets{9, 14, 9, 14};
        if (theme_.appearance.radii.pill)
            look.cornerRadius = *theme_.appearance.radii.pill;
        else
            look.capsule = true;
        chip->setConfiguration(look);
        chip->setAccessibilityLabel(spoken_ && i < spoken_->size() ? (*spoken_)[i] : titles_[i]);
        // Feedback and marking come before onSelect, so the owner's code runs with the new chip
        // already marked.
        chip->addAction(ui::ControlEvent::primaryActionTriggered, ui::guarded(this, [this, i] {
            play(theme_, VideoFeel::step);
            showSelection(int(i));
            if (onSelect)
                onSelect(int(i));
        }));
        buttons_.push_back(chip);
    }
    setHeightFollowsWidth();
    showSelection(selectedIndex);
}

// Gives the visible title and the spoken label when the two differ, and nothing when there is no
// separate spoken label or the index lies outside the list.
std::vector<QString> PanelChipsRow::inputLabels(int index) const
{
    if (!spoken_ || index < 0 || index >= int(spoken_->size()) || (*spoken_)[index] == titles_[index])
        return {};
    return {titles_[index], (*spoken_)[index]};
}

// Restyles every chip from its present configuration, so title, font and insets stay. The index is
// stored unchecked: one out of range marks nothing, and layoutSubviews tests it before use.
void PanelChipsRow::showSelection(std::optional<int> index)
{
    selectedIndex_ = index;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const bool marked = index && *index == int(i);
        EditorButton::Configuration look = buttons_[i]->configuration();
        look.background = marked ? theme_.colors().accent : theme_.colors().raised;
        look.foreground = marked ? theme_.colors().onAccent : theme_.colors().textPrimary;
        buttons_[i]->setConfiguration(look);
        buttons_[i]->setAccessibilityTraits(withSelected(buttons_[i]->accessibilityTraits(), marked));
    }
}

QSizeF PanelChipsRow::sizeThatFits(const QSizeF& size) const
{
    // Never under 44 points, and taller when a chip's font needs it, so that all chips share one
    // height.
    double height = 44;
    for (auto* chip : buttons_)
        height = std::max(height, chip->sizeThatFits(QSizeF(-1, -1)).height());
    return QSizeF(size.width(), height);
}

void PanelChipsRow::layoutSubviews()
{
    ui::setFrame(scrollView_, bounds());
    double x = 0;
    for (auto* chip : buttons_) {
        const double w = chip->sizeThatFits(QSizeF(-1, -1)).width();
        ui::setFrame(chip, QRectF(x, 0, w, height()));
        x += w + 8;
    }
    // Takes off the gap added after the last chip: widths of 60 and 70 leave x at 146, and the
    // content is 138 wide.
    const double contentWidth = buttons_.empty() ? 0 : x - 8;
    scrollView_->setContentSize(QSizeF(contentWidth, height()));
    // Centre the marked chip once, the first time the chips overflow.
    if (didScrollToSelection_ || width() <= 0 || !selectedIndex_ || *selectedIndex_ >= int(buttons_.size())
        || *selectedIndex_ < 0)
        return;
    const double overflow = contentWidth - width();
    if (overflow <= 0)
        return;
    // Set only once the chips really overflow, so an early layout without a width does not use up
    // the one scroll. Later layouts then leave the user's scrolling alone.
    didScrollToSelection_ = true;
    const double centre = ui::frame(buttons_[*selectedIndex_]).center().x();
    // With 600 points of chips in a 300-point row, a chip centred at 400 gives an offset of 250.
    // One centred at 580 would give 430 and is held at 300, so no empty space shows past the last
    // chip.
    scrollView_->setContentOffset(QPointF(std::clamp(centre - width() / 2, 0.0, overflow), 0), false);
}

// MARK: - PanelSegmentRow

PanelSegmentRow::PanelSegmentRow(std::optional<QString> title, std::vector<QString> segments, EditorTheme theme,
                                 std::optional<int> selectedIndex)
    : theme_(std::move(theme))
{
    // The label exists even without a title, empty and hidden. Sizing and layout test its text, so
    // an empty title takes no room either.
    titleLabel_ = new ui::Label(title.value_or(QString()), this);
    titleLabel_->setFont(theme_.scaledFont(
        ui::TextStyle::subheadline, [this](double p) { return theme_.uiFont(p, QFont::Medium); }, traitCollection()));
    titleLabel_->setTextColor(theme_.colors().textSecondary);
    titleLabel_->setVisible(title.has_value());
    control_ = new YDControls::SlidingSegmentedControl(theme_.controlSkin(), theme_.controlFeedback(),
                                                       std::move(segments), std::nullopt);
    control_->setParent(this);
    // Selecting before the action is added keeps the starting choice from being reported as a
    // change.
    control_->select(selectedIndex, false);
    if (title)
        control_->setAccessibilityLabel(*title);
    control_->addAction(ui::ControlEvent::valueChanged, [this, alive = ui::watch(this)] {
        if (alive && control_->selectedIndex() && onSelect)
            onSelect(*control_->selectedIndex());
    });
    setHeightFollowsWidth();
}

// Without a title the segments have no name of their own, so they take the row's. With one they
// keep the title they got in the constructor.
void PanelSegmentRow::setAccessibilityLabel(const QString& label)
{
    ui::View::setAccessibilityLabel(label);
    if (!titleLabel_->isVisibleTo(this) && titleLabel_->text().isEmpty())
        control_->setAccessibilityLabel(label);
}

QSizeF PanelSegmentRow::sizeThatFits(const QSizeF& size) const
{
    // The height for a width comes from the control itself, and layoutSubviews asks it again; a
    // title adds its own height and a gap of 8.
    double h = control_->heightForWidth(int(size.width()));
    if (!titleLabel_->text().isEmpty())
        h += titleLabel_->sizeThatFits(QSizeF(size.width(), 1e6)).height() + 8;
    return QSizeF(size.width(), h);
}

void PanelSegmentRow::layoutSubviews()
{
    double y = 0;
    if (!titleLabel_->text().isEmpty()) {
        const double h = titleLabel_->sizeThatFits(QSizeF(width(), 1e6)).height();
        ui::setFrame(titleLabel_, QRectF(0, 0, width(), h));
        y = h + 8;
    }
    ui::setFrame(control_, QRectF(0, y, width(), control_->heightForWidth(width())));
}

// MARK: - PanelToggleRow

PanelToggleRow::PanelToggleRow(const QString& title, EditorTheme theme, bool isOn) : theme_(std::move(theme))
{
    row_ = new YDControls::SoftSwitchRow(title, theme_.controlSkin(), theme_.controlFeedback(), false);
    row_->setParent(this);
    // The editor's own scaled font, capped as every panel row's: the switch row's label
    // would scale it for the text size again ("Rumble cut" broke inside its words).
    row_->titleLabel()->setAdjustsFontForContentSizeCategory(false);
    row_->titleLabel()->setFont(theme_.scaledFont(
        ui::TextStyle::body, [this](double p) { return theme_.uiFont(p, QFont::Medium); }, traitCollection()));
    row_->titleLabel()->setTextColor(theme_.colors().textPrimary);
    // Set without animation and before the action is added, so the starting state does not reach
    // onChange.
    row_->toggle()->setOn(isOn, false);
    row_->toggle()->addAction(ui::ControlEvent::valueChanged, [this, alive = ui::watch(this)] {
        if (alive && onChange)
            onChange(row_->toggle()->isOn());
    });
    setHeightFollowsWidth();
}

QSizeF PanelToggleRow::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width(), row_->heightForWidth(int(size.width())));
}

void PanelToggleRow::layoutSubviews() { ui::setFrame(row_, bounds()); }

// MARK: - PanelDetailChoicesRow

PanelDetailChoicesRow::PanelDetailChoicesRow(std::vector<Choice> choices, EditorTheme theme)
    : theme_(std::move(theme)), choices_(std::move(choices))
{
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        auto* button = new EditorButton(this);
        EditorButton::Configuration look;
        // Title and detail are one text of two lines on the button. For accessibility they are
        // split again below, the title as the label and the detail as the hint.
        look.title = choices_[i].title + QStringLiteral("\n") + choices_[i].detail;
        look.titleFont = theme_.uiFont(13, QFont::DemiBold);
        look.titleLineBreak = EditorButton::Configuration::LineBreak::wordWrap;
        look.cornerRadius = 8;
        look.insets = ui::EdgeInsets{6, 6, 6, 6};
        button->setConfiguration(look);
        button->setAccessibilityLabel(choices_[i].title);
        button->setAccessibilityHint(choices_[i].detail);
        // Unlike a chip, a press here does not mark the choice. The owner decides in onSelect and
        // calls showSelection for the mark to move.
        button->addAction(ui::ControlEvent::primaryActionTriggered, ui::guarded(this, [this, i] {
            play(theme_, VideoFeel::step);
            if (onSelect)
                onSelect(int(i));
        }));
        buttons_.push_back(button);
    }
    setHeightFollowsWidth();
    showSelection(std::nullopt);
}

// Each call sets both the mark and the enabled state of every button, so a choice missing from
// `disabled` becomes usable again. A choice can be marked and disabled at once; it then keeps the
// accent colour at 40 per cent opacity.
void PanelDetailChoicesRow::showSelection(std::optional<int> index, const std::vector<int>& disabled)
{
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const bool marked = index && *index == int(i);
        EditorButton::Configuration look = buttons_[i]->configuration();
        look.background = marked ? theme_.colors().accent : theme_.colors().raisedHigh;
        look.foreground = marked ? theme_.colors().onAccent : theme_.colors().textPrimary;
        buttons_[i]->setConfiguration(look);
        buttons_[i]->setAccessibilityTraits(withSelected(buttons_[i]->accessibilityTraits(), marked));
        const bool off = std::find(disabled.begin(), disabled.end(), int(i)) != disabled.end();
        buttons_[i]->setEnabled(!off);
        ui::setWidgetAlpha(buttons_[i], off ? 0.4 : 1.0);
    }
}

QSizeF PanelDetailChoicesRow::sizeThatFits(const QSizeF& size) const
{
    double h = 44;
    // Three choices in 312 points get (312 - 12) / 3 = 100 each. The tallest text at that width
    // sets the height for all of them.
    const double w = buttons_.empty() ? 0 : (size.width() - 6 * (buttons_.size() - 1)) / buttons_.size();
    for (auto* button : buttons_)
        h = std::max(h, button->sizeThatFits(QSizeF(w, -1)).height());
    // The 14 points are empty space below the buttons, which layoutSubviews takes off again.
    return QSizeF(size.width(), h + 14);
}

void PanelDetailChoicesRow::layoutSubviews()
{
    if (buttons_.empty())
        return;
    const double w = (width() - 6 * (buttons_.size() - 1)) / buttons_.size();
    const double h = std::max(0.0, double(height()) - 14);
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        ui::setFrame(buttons_[i], QRectF(i * (w + 6), 0, w, h));
}

// MARK: - PanelButtonsRow

PanelButtonsRow::PanelButtonsRow(std::vector<Item> items, EditorTheme theme) : theme_(std::move(theme))
{
    for (Item& item : items) {
        auto* button = new EditorButton(this);
        EditorButton::Configuration look;
        look.title = item.title;
        look.titleFont = theme_.uiFont(15, QFont::DemiBold);
        if (item.icon) {
            look.image = theme_.image(*item.icon, 13, ui::SymbolWeight::semibold);
            look.imagePoints = 13;
            look.imagePadding = 6;
        }
        // 12 points when the theme sets no radius for buttons.
        look.cornerRadius = theme_.appearance.radii.button.value_or(12);
        look.insets = ui::EdgeInsets{13, 10, 13, 10};
        switch (item.style) {
        case Style::primary:
            look.background = theme_.colors().accent;
            look.foreground = theme_.colors().onAccent;
            break;
        case Style::secondary:
            look.background = theme_.colors().raised;
            look.foreground = theme_.colors().textPrimary;
            break;
        case Style::destructive:
            look.background = theme_.colors().destructive.withAlphaComponent(0.16);
            look.foreground = theme_.colors().destructive;
            break;
        }
        button->setConfiguration(look);
        button->setAccessibilityLabel(item.title);
        // The item's action is attached as it is, with no haptic cue or selection from this row.
        // An item without one still shows as a button.
        if (item.action)
            button->addAction(ui::ControlEvent::primaryActionTriggered, item.action);
        buttons_.push_back(button);
    }
    setHeightFollowsWidth();
}

QSizeF PanelButtonsRow::sizeThatFits(const QSizeF& size) const
{
    double h = 48;
    // Two buttons in 330 points get 160 each. Titles are measured at that width, and the row is
    // never lower than 48 points.
    const double w = buttons_.empty() ? 0 : (size.width() - 10 * (buttons_.size() - 1)) / buttons_.size();
    for (auto* button : buttons_)
        h = std::max(h, button->sizeThatFits(QSizeF(w, -1)).height());
    return QSizeF(size.width(), h);
}

void PanelButtonsRow::layoutSubviews()
{
    if (buttons_.empty())
        return;
    const double w = (width() - 10 * (buttons_.size() - 1)) / buttons_.size();
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        ui::setFrame(buttons_[i], QRectF(i * (w + 10), 0, w, height()));
}

// MARK: - HitTargetButton

bool HitTargetButton::pointInside(const QPointF& point) const
{
    // Grows the hit area, not the drawing, to at least 44 points each way. A 32-point swatch gains
    // 6 points on every side; a button 20 by 60 gains 12 left and right and nothing above or
    // below.
    const double dx = std::max(0.0, (44.0 - width()) / 2), dy = std::max(0.0, (44.0 - height()) / 2);
    return bounds().adjusted(-dx, -dy, dx, dy).contains(point);
}

// MARK: - PanelSectionRow

PanelSectionRow::PanelSectionRow(const QString& title, std::optional<Action> action, EditorTheme theme)
    : theme_(std::move(theme))
{
    titleLabel_ = new HeadingLabel(title.toUpper(), this);
    QFont font = theme_.uiFont(11.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    titleLabel_->setFont(font);
    titleLabel_->setTextColor(theme_.colors().textTertiary);
    // The heading is drawn in capitals, but the title is read out as it was written.
    titleLabel_->setAccessibilityLabel(title);
    // Without an action there is no button, and both sizing and layout test for that.
    if (action) {
        button_ = new HitTargetButton(this);
        EditorButton::Configuration look;
        look.title = action->title;
        look.titleFont = theme_.uiFont(13, QFont::DemiBold);
        look.image = theme_.image(action->icon, 12, ui::SymbolWeight::semibold);
        look.imagePoints = 12;
        look.imagePadding = 6;
        if (theme_.appearance.radii.pill)
            look.cornerRadius = *theme_.appearance.radii.pill;
        else
            look.capsule = true;
        look.background = theme_.colors().raised;
        look.foreground = theme_.colors().textPrimary;
        look.insets = ui::EdgeInsets{7, 12, 7, 12};
        button_->setConfiguration(look);
        button_->setAccessibilityLabel(action->title);
        if (action->action)
            button_->addAction(ui::ControlEvent::primaryActionTriggered, action->action);
    }
    setHeightFollowsWidth();
}

QSizeF PanelSectionRow::sizeThatFits(const QSizeF& size) const
{
    double h = std::max(32.0, titleLabel_->sizeThatFits(QSizeF(size.width(), 1e6)).height());
    if (button_)
        h = std::max(h, button_->sizeThatFits(QSizeF(-1, -1)).height());
    // The 6 points are space above the heading; layoutSubviews starts everything below them.
    return QSizeF(size.width(), 6 + h);
}

void PanelSectionRow::layoutSubviews()
{
    const double h = height() - 6;
    double right = width();
    if (button_) {
        const QSizeF natural = button_->sizeThatFits(QSizeF(-1, -1));
        ui::setFrame(button_, QRectF(width() - natural.width(), 6 + (h - natural.height()) / 2, natural.width(),
                                     natural.height()));
        // The title ends 8 points before the button, which keeps its natural size and is centred
        // in the height.
        right = width() - natural.width() - 8;
    }
    ui::setFrame(titleLabel_, QRectF(0, 6, std::max(0.0, right), h));
}

// MARK: - PanelWarningRow

PanelWarningRow::PanelWarningRow(const QString& text, std::optional<Link> link, EditorTheme theme)
    : theme_(std::move(theme))
{
    setBackgroundColor(theme_.colors().warning.withAlphaComponent(0.14));
    setCornerRadius(10);
    setContinuousCorners(true);
    icon_ = theme_.image(EditorIcon::warning, 14, ui::SymbolWeight::semibold, 2);
    label_ = new ui::Label(text, this);
    label_->setFont(theme_.uiFont(13, QFont::Normal));
    label_->setTextColor(theme_.colors().textPrimary);
    label_->setNumberOfLines(0);
    setAccessibilityLabel(text);
    if (link) {
        linkButton_ = new EditorButton(this);
        EditorButton::Configuration look;
        look.title = link->title;
        look.titleFont = theme_.uiFont(13, QFont::DemiBold);
        look.foreground = theme_.colors().accent;
        look.titleLineBreak = EditorButton::Configuration::LineBreak::wordWrap;
        linkButton_->setConfiguration(look);
        linkButton_->setAccessibilityLabel(link->title);
        if (link->action)
            linkButton_->addAction(ui::ControlEvent::primaryActionTriggered, link->action);
    }
    // Without a link the row reads as one element; with one, text and link in turn.
    setIsAccessibilityElement(!link);
    // Without a link the row itself speaks the text, so the label is hidden to keep it from being
    // read twice.
    label_->setAccessibilityElementsHidden(!link.has_value() ? true : false);
    setHeightFollowsWidth();
}

QSizeF PanelWarningRow::sizeThatFits(const QSizeF& size) const
{
    // A left margin of 12, the icon's column of 16, a gap of 10 and a right margin of 12: a row of
    // 350 points leaves 300 for the text. layoutSubviews and draw use the same numbers.
    const double labelWidth = std::max(0.0, size.width() - 12 - 16 - 10 - 12);
    double h = 10 + label_->sizeThatFits(QSizeF(labelWidth, 1e6)).height() + 10;
    if (linkButton_)
        h += 4 + linkButton_->sizeThatFits(QSizeF(labelWidth, -1)).height();
    return QSizeF(size.width(), std::ceil(h));
}

void PanelWarningRow::layoutSubviews()
{
    const double left = 12 + 16 + 10;
    const double labelWidth = std::max(0.0, width() - left - 12);
    const double labelHeight = label_->sizeThatFits(QSizeF(labelWidth, 1e6)).height();
    ui::setFrame(label_, QRectF(left, 10, labelWidth, labelHeight));
    if (linkButton_) {
        const QSizeF natural = linkButton_->sizeThatFits(QSizeF(labelWidth, -1));
        ui::setFrame(linkButton_,
                     QRectF(left, 10 + labelHeight + 4, std::min(labelWidth, natural.width()), natural.height()));
    }
}

void PanelWarningRow::draw(QPainter& painter)
{
    // The icon, tinted, centred in a 16-point column 1 point below the text's top.
    QImage tinted = icon_;
    {
        QPainter p(&tinted);
        // SourceIn takes the colour from the fill and the opacity from the icon, so only the
        // icon's shape is coloured. The inner block ends this painter before the image is drawn.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), theme_.colors().warning.qColor(traitCollection()));
    }
    const QSizeF size = tinted.deviceIndependentSize();
    painter.drawImage(QPointF(12 + (16 - size.width()) / 2, 11), tinted);
}

// MARK: - PanelNoteRow

PanelNoteRow::PanelNoteRow(const QString& text, EditorTheme theme)
{
    label_ = new ui::Label(text, this);
    label_->setFont(theme.scaledFont(
        ui::TextStyle::footnote, [&theme](double p) { return theme.uiFont(p, QFont::Normal); }, traitCollection()));
    label_->setTextColor(theme.colors().textTertiary);
    // Zero lifts the limit on lines, so a long note wraps and sizeThatFits grows with it.
    label_->setNumberOfLines(0);
    setHeightFollowsWidth();
}

QSizeF PanelNoteRow::sizeThatFits(const QSizeF& size) const
{
    // Rounded up, so that a fraction of a point does not cut off the last line.
    return QSizeF(size.width(), std::ceil(label_->sizeThatFits(QSizeF(size.width(), 1e6)).height()));
}

void PanelNoteRow::layoutSubviews() { ui::setFrame(label_, bounds()); }

} // namespace YDVideoEditor
