/*
 * Lets the user step the shortest and longest time a spoken overlay stays up, or reset both. The
 * view model holds the values: a stepper callback goes through change, the reset button writes
 * directly, and both end in redraw, which reads the state back and builds the rows anew. The
 * limits type supplies the ranges and steps, so the page keeps no copy of the two times.
 */
#include "Pellora/autoedit/AutoEditAdvancedViewController.h"

#include "Pellora/autoedit/AutoEditPageView.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "YDAutoEdits/models/SpokenOverlayLimits.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/LifeToken.h"

#include <QLocale>
#include <QObject>

#include <cmath>

namespace Pellora {

using PelloraUI::PelloraRow;
using YDAutoEdits::SpokenOverlayLimits;

namespace {

QString valueText(double seconds)
{
    return QObject::tr("%1 s").arg(AutoEditAdvancedViewController::secondsNumber(seconds));
}

QString spokenText(double seconds)
{
    // Only exactly 1 takes the singular: 1.5 reads as "1.5 seconds".
    if (seconds == 1)
        return QObject::tr("1 second");
    return QObject::tr("%1 seconds").arg(AutoEditAdvancedViewController::secondsNumber(seconds));
}

// An empty decrease or increase stands for a direction with no step left; it is handed to the
// stepper as it is.
PelloraRow stepperRow(const QString& title, const QString& subtitle, double value, std::function<void()> decrease,
                      std::function<void()> increase)
{
    return PelloraRow(title, &YDDesignSystem::ColorTokens::textPrimary, PelloraUI::PelloraType::Style::body, subtitle,
                      std::nullopt, PelloraRow::Leading{},
                      PelloraRow::Trailing::makeStepper(PelloraUI::PelloraStepper::Value{
                          valueText(value), spokenText(value), std::move(decrease), std::move(increase)}),
                      {});
}

} // namespace

// Whole values lose their decimals and others keep one, with the locale's decimal sign: 2 gives
// "2", and 1.5 gives "1.5" or "1,5". The test is exact, so a sum that lands a hair below 3 would
// print as "3.0".
QString AutoEditAdvancedViewController::secondsNumber(double seconds)
{
    const bool whole = std::floor(seconds) == seconds;
    return QLocale().toString(seconds, 'f', whole ? 0 : 1);
}

AutoEditAdvancedViewController::AutoEditAdvancedViewController(std::shared_ptr<YDAutoEdits::AutoEditViewModel> viewModel,
                                                               YDDesignSystem::ComponentTheme theme)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme))
{
    // The group and the button are made here but get their place in the view tree only in
    // viewDidLoad.
    group_ = new PelloraUI::PelloraGroupView(theme_, {});
    reset_ = new PelloraUI::PelloraButton(theme_, QObject::tr("Reset to Defaults"), std::nullopt,
                                          PelloraUI::PelloraButton::Treatment::text,
                                          PelloraUI::PelloraButton::Size::small, ui::guarded(this, [this] {
                                              viewModel_->resetSpokenOverlayLimits();
                                              redraw();
                                          }));
    navigationItem().title = QObject::tr("Advanced");
    navigationItem().leftBarButtonItem = std::make_shared<PelloraUI::PelloraBackBarItem>(this, theme_);
}

AutoEditAdvancedViewController::~AutoEditAdvancedViewController()
{
    // The views not yet in the view tree are ours.
    for (QWidget* widget : {static_cast<QWidget*>(group_.data()), static_cast<QWidget*>(reset_.data())})
        if (widget && !widget->parent())
            delete widget;
}

void AutoEditAdvancedViewController::viewDidLoad()
{
    auto* page = new AutoEditPageView;
    page->setAccessibilityIdentifier(QStringLiteral("autoEdit.advanced"));
    setView(page);
    themeSubscription_ = theme_.bindToView<ui::View>(page, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.secondaryScreenBackground);
    });

    const auto& spacing = YDDesignSystem::spacing();
    ui::StackView* column = page->column();
    column->setSpacing(spacing.half);
    column->addArrangedSubview(new PelloraUI::PelloraSectionHeader(theme_, QObject::tr("Spoken overlays")));
    column->addArrangedSubview(group_);
    column->setCustomSpacing(spacing.threeQuarters, group_);
    column->addArrangedSubview(new PelloraUI::PelloraFootnote(
        theme_, QObject::tr("An overlay stays up while its sentence plays: at least the shortest time, at most the longest.")));
    // These are the fixed outer ranges. The range the second stepper obeys depends on the current
    // shortest time and is worked out in redraw.
    const auto& shortest = SpokenOverlayLimits::shortestRange;
    const auto& longest = SpokenOverlayLimits::longestRange;
    column->addArrangedSubview(new PelloraUI::PelloraFootnote(
        theme_, QObject::tr("Shortest: %1 to %2 seconds. Longest: %3 to %4 seconds.")
                    .arg(secondsNumber(shortest.lowerBound), secondsNumber(shortest.upperBound),
                         secondsNumber(longest.lowerBound), secondsNumber(longest.upperBound))));
    auto* resetRow = new ui::StackView;
    resetRow->setAxis(ui::StackView::Axis::horizontal);
    resetRow->addArrangedSubview(reset_);
    // The empty view is the row's flexible one: it takes up the spare width, so the button isn't
    // stretched across the page.
    auto* filler = new ui::View;
    resetRow->addArrangedSubview(filler);
    resetRow->setFlexibleView(filler);
    column->addArrangedSubview(resetRow);
    // The group has been given no rows until this call.
    redraw();
}

// The requested pair passes through SpokenOverlayLimits, and what is stored is read back from that
// object, not taken from the arguments. The redraw is needed because the callbacks on screen still
// hold targets worked out from the old values.
void AutoEditAdvancedViewController::change(double shortest, double longest)
{
    const SpokenOverlayLimits limits(shortest, longest);
    viewModel_->setSpokenOverlayLimits(limits.shortest(), limits.longest());
    redraw();
}

void AutoEditAdvancedViewController::redraw()
{
    const SpokenOverlayLimits limits = YDAutoEdits::spokenOverlayLimits(viewModel_->state().options);
    const double shortest = limits.shortest();
    const double longest = limits.longest();
    // Taken afresh on each redraw, since a new shortest time can move the bounds of the longest
    // one and so switch its buttons on or off.
    const auto bounds = SpokenOverlayLimits::longestRangeForShortest(shortest);
    const auto step = SpokenOverlayLimits::shortestStep;
    // Each callback carries a finished pair of targets, not a direction. With a shortest time of 2
    // and a step of 0.5, minus would hold 1.5 and plus 2.5; without new rows, a second press on
    // plus would ask for 2.5 again.
    const auto to = [this, alive = ui::watch(this)](double s, double l) -> std::function<void()> {
        return ui::guarded(alive, [this, s, l] {
            change(s, l);
        });
    };
    const auto& range = SpokenOverlayLimits::shortestRange;
    // A value at its bound gets nullptr for that direction. The test looks at the present value,
    // not at the one after the step, so a target may lie past the bound when less than a full step
    // is left; change then passes it through the limits type.
    group_->setRows({
        stepperRow(QObject::tr("Shortest on screen"), QObject::tr("Even on a short sentence, it stays up at least this long."),
                   shortest, shortest > range.lowerBound ? to(shortest - step, longest) : nullptr,
                   shortest < range.upperBound ? to(shortest + step, longest) : nullptr),
        stepperRow(QObject::tr("Longest on screen"), QObject::tr("On a long sentence, it comes off after this long."), longest,
                   longest > bounds.lowerBound ? to(shortest, longest - SpokenOverlayLimits::longestStep) : nullptr,
                   longest < bounds.upperBound ? to(shortest, longest + SpokenOverlayLimits::longestStep) : nullptr),
    });
    // Reset is enabled only while the current limits differ from the standard ones.
    reset_->setEnabled(!(limits == SpokenOverlayLimits::standard()));
}

} // namespace Pellora
