/*
 * Builds the waiting column once in setUp, then lets show and stop switch it on and off. The
 * display link made in setUp does not carry an alpha of its own: on each tick it asks squareAlpha,
 * which works the value out from the clock and pulseStart_. An empty pulseStart_ therefore means
 * full alpha and no pulse. show needs setUp first because pulse uses the link unchecked, while
 * stop may come earlier.
 */
#include "YDCreateOverlay/panels/WaitingPanel.h"

#include "YDCreateOverlay/style/ActivityIndicator.h"
#include "YDCreateOverlay/style/SheetText.h"
#include "YDCreateOverlay/style/SizedBox.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/parts/StackView.h"

#include <cmath>

namespace YDCreateOverlay {

namespace {

constexpr double waitingSpacing = 8;
constexpr double afterSquare = 16;

// The square in the middle of the box, its spinner in the middle of it.
class SpinnerSquare final : public ui::View {
public:
    ActivityIndicator* spinner = nullptr;

protected:
    void layoutSubviews() override
    {
        // The square is made before its spinner, which takes it as a constructor argument, so the
        // pointer is null until the panel's constructor sets it.
        if (!spinner)
            return;
        const double side = spinner->side();
        ui::setFrame(spinner, QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    }
};

} // namespace

WaitingPanel::WaitingPanel(const CreateOverlayStyle& style)
    : view(new ui::StackView), square(new SpinnerSquare),
      spinner(new ActivityIndicator(ActivityIndicator::Size::large, square)),
      title(wrappingLabel(style.fonts.headline, style.colors.text)),
      line(wrappingLabel(style.fonts.footnote, style.colors.secondaryText)), style_(style)
{
    static_cast<SpinnerSquare*>(square)->spinner = spinner;
    square->setBackgroundColor(style_.colors.surface);
    square->setCornerRadius(style_.cornerRadius);
    square->setContinuousCorners(true);
}

void WaitingPanel::setUp()
{
    view->setAxis(ui::StackView::Axis::vertical);
    view->setSpacing(waitingSpacing);
    view->setAlignment(ui::StackView::Alignment::center);
    spinner->setColor(style_.colors.secondaryText);
    auto* box = new SizedBox(square, {.width = side, .square = true});
    title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    view->addArrangedSubview(box);
    view->addArrangedSubview(title);
    view->addArrangedSubview(line);
    view->setCustomSpacing(afterSquare, box);
    pulseLink_ = new ui::DisplayLink(square, [this](const ui::FrameTick&) { square->setAlpha(squareAlpha()); });
}

void WaitingPanel::show(const std::optional<QString>& titleText, const std::optional<QString>& lineText,
                        const std::optional<QString>& lineLabel)
{
    const QString newTitle = titleText.value_or(QString());
    const QString newLine = lineText.value_or(QString());
    // isShowing_ is part of the test so that the same texts shown after stop start the spinner and
    // pulse again.
    if (isShowing_ && title->text() == newTitle && line->text() == newLine)
        return;
    isShowing_ = true;
    title->setText(newTitle);
    title->setVisible(titleText.has_value());
    line->setText(newLine);
    line->setAccessibilityLabel(lineLabel.value_or(QString()));
    line->setVisible(lineText.has_value());
    spinner->startAnimating();
    pulse();
}

void WaitingPanel::pulse()
{
    pulseStart_.reset();
    pulseLink_->invalidate();
    square->setAlpha(1);
    // Returning here leaves pulseStart_ empty, so isPulsing is false and the square stays at full
    // alpha.
    if (ui::isReduceMotionEnabled())
        return;
    pulseStart_ = ui::FrameClock::shared().now();
    pulseLink_->start();
}

double WaitingPanel::squareAlpha() const
{
    if (!pulseStart_)
        return 1;
    // Down and up again, eased at both ends: 0.9 s each way, for as long as it runs.
    const double elapsed = std::max(0.0, ui::FrameClock::shared().now() - *pulseStart_);
    // The leg runs from 0 to 2 and is folded back above 1. At 0.45 s it is 0.5, eased 0.5, alpha
    // 0.775; at 0.9 s alpha is 0.55; at 1.35 s leg 1.5 folds to 0.5 and alpha is 0.775 again.
    const double leg = std::fmod(elapsed, 2 * pulseSeconds) / pulseSeconds;
    const double travel = leg <= 1 ? leg : 2 - leg;
    const double eased = (1 - std::cos(travel * M_PI)) / 2;
    return 1 - (1 - pulseAlpha) * eased;
}

void WaitingPanel::stop()
{
    isShowing_ = false;
    spinner->stopAnimating();
    pulseStart_.reset();
    // The link is null until setUp has run.
    if (pulseLink_)
        pulseLink_->invalidate();
    square->setAlpha(1);
}

} // namespace YDCreateOverlay
