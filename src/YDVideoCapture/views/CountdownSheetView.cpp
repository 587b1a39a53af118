/*
 * Holds the chosen countdown length and shows it as two segments above a limit bar and a start
 * button. Taps on the segments go through select, which stores the length, restyles and then
 * reports it. The start button gathers the length and the limit only when it is tapped. setUp has
 * to run before the segments get their look, since styleSegments needs the stored theme.
 */
#include "YDVideoCapture/views/CountdownSheetView.h"

namespace YDVideoCapture {

// Children are created in the order they are declared, and Qt stacks later siblings on top.
// segments_ therefore has to precede three_ and ten_ to lie behind them.
CountdownSheetView::CountdownSheetView(QWidget* parent)
    : ui::View(parent),
      title_(new ui::Label(QStringLiteral("Set countdown"), this)),
      segments_(new ui::View(this)),
      three_(new LookButton(this)),
      ten_(new LookButton(this)),
      caption_(new ui::Label(QStringLiteral("Drag to set recording limit"), this)),
      limit_(new LimitBarView(this)),
      start_(new GradientButton(this))
{
    three_->setPrimaryAction([this] { select(CountdownLength::three); });
    ten_->setPrimaryAction([this] { select(CountdownLength::ten); });
    start_->setPrimaryAction([this] { onStart.send(Start{.length = length_, .stopAt = limit_->limit()}); });
    three_->setAccessibilityLabel(QStringLiteral("3 second countdown"));
    ten_->setAccessibilityLabel(QStringLiteral("10 second countdown"));
    three_->setAccessibilityIdentifier(QStringLiteral("recording.countdown.three"));
    ten_->setAccessibilityIdentifier(QStringLiteral("recording.countdown.ten"));
    start_->setAccessibilityIdentifier(QStringLiteral("recording.countdown.start"));
    setAccessibilityIdentifier(QStringLiteral("recording.countdown"));
}

void CountdownSheetView::setUp(const RecordingTheme& theme)
{
    // Stored before styleSegments is called below, which returns early without a theme, and kept
    // for restyling on later switches.
    theme_ = theme;
    setBackgroundColor(theme.appearance.sheet);
    setCornerRadius(22);
    setMaskedCorners(unsigned(ui::Corner::topLeft) | unsigned(ui::Corner::topRight));
    setContinuousCorners(true);
    setAccessibilityViewIsModal(true);
    title_->setFont(theme.appearance.displayFont ? theme.appearance.displayFont(17) : ui::systemFont(17, QFont::Bold));
    title_->setTextColor(theme.text);
    title_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    segments_->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.14f));
    segments_->setCornerRadius(17);
    // The track is a sibling of the two buttons, not their parent, so turning off its touches
    // leaves them tappable.
    segments_->setUserInteractionEnabled(false);
    caption_->setFont(ui::systemFont(13, QFont::Medium));
    caption_->setTextColor(theme.secondaryText);
    limit_->setUp(theme);
    start_->configure(QStringLiteral("Start countdown"), theme);
    styleSegments();
}

void CountdownSheetView::select(CountdownLength length)
{
    // Choosing the current length again does nothing: no haptic, no report. Otherwise length_
    // changes before onSwitch fires, so a listener that asks length() gets the new value.
    if (length == length_)
        return;
    length_ = length;
    if (haptics)
        haptics->play(YDVideoEditorCore::VideoFeel::step);
    styleSegments();
    onSwitch.send(length);
}

void CountdownSheetView::styleSegments()
{
    // A select before setUp is not lost: length_ keeps it, and setUp styles the segments from it.
    if (!theme_)
        return;
    for (auto [button, which] : {std::pair{three_, CountdownLength::three}, std::pair{ten_, CountdownLength::ten}}) {
        const bool chosen = which == length_;
        QFont font = theme_->appearance.displayFont ? theme_->appearance.displayFont(14) : ui::systemFont(14, QFont::Bold);
        button->setLook({.title = QString::number(int(which)) + QLatin1Char('s'),
                         .font = font,
                         .foreground = chosen ? QColor(Qt::black) : theme_->secondaryText,
                         .background = chosen ? QColor(Qt::white) : QColor(Qt::transparent),
                         .capsule = true,
                         .backgroundInsets = {8, 0, 8, 0}});
        button->setAccessibilityTraits(chosen ? ui::AccessibilityTraits(ui::AccessibilityTrait::selected) : ui::AccessibilityTraits());
    }
}

bool CountdownSheetView::accessibilityPerformEscape()
{
    // Only reports the gesture and marks it handled; hiding the sheet is up to the listener.
    onEscape.send();
    return true;
}

void CountdownSheetView::layoutSubviews()
{
    const double leading = 18, trailing = width() - 18;
    // At a width of 390 the 110 wide track spans 262 to 372, which leaves the title 262 - 12 - 18
    // = 232. Below a width of 158 the title's share would turn negative, hence the clamp to 0.
    const QRectF segments(trailing - (3 + 52 + 52 + 3), 20, 3 + 52 + 52 + 3, 34);
    ui::setFrame(segments_, segments);
    // The buttons are 44 tall on a 34 tall track, so they reach 5 past it above and below for
    // easier tapping.
    ui::setFrame(three_, QRectF(segments.left() + 3, segments.center().y() - 22, 52, 44));
    ui::setFrame(ten_, QRectF(segments.left() + 3 + 52, segments.center().y() - 22, 52, 44));
    const double titleHeight = title_->textSize(-1).height();
    ui::setFrame(title_, QRectF(leading, segments.center().y() - titleHeight / 2,
                                std::max(0.0, segments.left() - 12 - leading), titleHeight));
    const double captionHeight = caption_->textSize(-1).height();
    ui::setFrame(caption_, QRectF(leading, segments.bottom() + 22, trailing - leading, captionHeight));
    const QRectF limit(leading, segments.bottom() + 22 + captionHeight + 6, trailing - leading, 66);
    ui::setFrame(limit_, limit);
    // Everything is stacked from the top and the sheet's height is not consulted. This button ends
    // at 216 plus the caption's height, which the sheet must at least offer.
    ui::setFrame(start_, QRectF(leading, limit.bottom() + 16, trailing - leading, 52));
}

} // namespace YDVideoCapture
