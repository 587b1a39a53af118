/*
 * Keeps a right-aligned column of buttons and moves it between a closed and an open state.
 * configure settles isOpen_, then drives apply either once or on the steps of a spring, with an
 * openness that runs between 0 and 1. apply hides or fades the tools and lays out at once, a
 * parent that is a ui::View before the rail. Sizing and layout both walk arranged(), so hiding a
 * widget is enough to close its gap.
 */
#include "YDVideoCapture/views/CaptureRail.h"

#include "YDVideoCapture/views/Motion.h"

#include <algorithm>

namespace YDVideoCapture {

namespace {

constexpr double kSpacing = 6;
constexpr QSizeF kDividerHolder{44, 14};
constexpr QSizeF kDividerBar{24, 1.5};

// The divider's bar, centred in its holder.
class DividerHolder : public ui::View {
public:
    explicit DividerHolder(QWidget* parent) : ui::View(parent), bar_(new ui::View(this))
    {
        setUserInteractionEnabled(false);
        bar_->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.55f));
        bar_->setCornerRadius(0.75);
    }

protected:
    void layoutSubviews() override
    {
        // The bar lands at x 10, y 6.25 in the 44 by 14 holder. Its radius is half its 1.5
        // thickness, which makes the ends round.
        QRectF bar(QPointF(), kDividerBar);
        bar.moveCenter(bounds().center());
        ui::setFrame(bar_, bar);
    }

private:
    ui::View* bar_;
};

void showTool(QWidget* view, bool shown, double alpha)
{
    // Equal values mean the hidden flag disagrees with what is wanted, so setHidden runs only on a
    // real change. isHidden reads the widget's own flag and is not affected by an ancestor that is
    // off screen.
    if (view->isHidden() == shown)
        view->setHidden(!shown);
    if (auto* uiView = dynamic_cast<ui::View*>(view))
        uiView->setAlpha(shown ? alpha : 0);
}

} // namespace

CaptureRail::CaptureRail(QWidget* parent)
    : ui::View(parent),
      flip(new RailButton(this)),
      torch(new RailButton(this)),
      countdown(new RailButton(this)),
      safeZone(new RailButton(this)),
      grid(new RailButton(this)),
      script(new RailButton(this)),
      more(new RailButton(this)),
      divider(new DividerHolder(this))
{
}

void CaptureRail::setUp(const RecordingTheme& theme)
{
    flip->configure(RecordingIcon::flip, QStringLiteral("Flip"), theme);
    torch->configure(RecordingIcon::flashOff, QStringLiteral("Flash"), theme);
    countdown->configure(RecordingIcon::countdown, QStringLiteral("Countdown"), theme);
    safeZone->litColor = theme.record;
    safeZone->configure(RecordingIcon::safeZone, QStringLiteral("Safe zone"), theme);
    safeZone->setLit(safeZone->isLit());
    grid->configure(RecordingIcon::grid, QStringLiteral("Grid"), theme);
    script->configure(RecordingIcon::teleprompter, QStringLiteral("Teleprompter"), theme);
    // This button has no name and is left out of named(), so its accessibility label is set
    // separately and is swapped whenever configure runs.
    more->configure(RecordingIcon::moreTools, QString(), theme);
    more->setAccessibilityLabel(QStringLiteral("More tools"));
    flip->setAccessibilityIdentifier(QStringLiteral("recording.rail.flip"));
    torch->setAccessibilityIdentifier(QStringLiteral("recording.rail.torch"));
    countdown->setAccessibilityIdentifier(QStringLiteral("recording.rail.countdown"));
    safeZone->setAccessibilityIdentifier(QStringLiteral("recording.rail.safeZone"));
    grid->setAccessibilityIdentifier(QStringLiteral("recording.rail.grid"));
    script->setAccessibilityIdentifier(QStringLiteral("recording.rail.script"));
    more->setAccessibilityIdentifier(QStringLiteral("recording.rail.more"));
    setNeedsLayout();
}

void CaptureRail::configure(const Shown& shown, bool animated)
{
    const bool any = shown.safeZone || shown.grid || shown.script;
    // With no tool behind the more button an open request is refused: flip and open alone leave
    // isOpen_ false.
    const bool open = shown.open && any;
    const bool changed = open != isOpen_;
    isOpen_ = open;
    more->setAccessibilityLabel(open ? QStringLiteral("Fewer tools") : QStringLiteral("More tools"));
    for (RailButton* button : named())
        button->setShowsName(open);
    if (animated && changed && !ui::isReduceMotionEnabled()) {
        // t runs from 0 to 1 in both directions. When closing, t = 0.25 gives 1 + (0 - 1) * 0.25 =
        // 0.75.
        const double from = open ? 0 : 1, to = open ? 1 : 0;
        ui::animate(this, "open", springAnimation(0.32, 0.86, QStringLiteral("rail.open")),
                    [this, shown, from, to](double t) { apply(shown, from + (to - from) * t); });
    } else {
        // A spring still running under this key would go on calling apply with its older captured
        // tools, so it is stopped before the final state is set.
        ui::stopAnimation(this, "open");
        apply(shown, open ? 1 : 0);
    }
}

void CaptureRail::apply(const Shown& shown, double openness)
{
    const bool any = shown.safeZone || shown.grid || shown.script;
    showTool(flip, shown.flip, 1);
    showTool(torch, shown.torch, 1);
    // The divider needs something on both sides. Flip with only the grid still counts, since the
    // more button then stands below it.
    showTool(divider, (shown.flip || shown.torch) && (shown.countdown || any), 1);
    showTool(countdown, shown.countdown, 1);
    // The tools behind the more button fade in with the names.
    showTool(safeZone, shown.safeZone && isOpen_, std::clamp(openness, 0.0, 1.0));
    // isOpen_ is already false when a closing spring starts, so these tools hide on its first step
    // while the names still follow the falling openness.
    showTool(grid, shown.grid && isOpen_, std::clamp(openness, 0.0, 1.0));
    showTool(script, shown.script && isOpen_, std::clamp(openness, 0.0, 1.0));
    showTool(more, any, 1);
    for (RailButton* button : named())
        button->setNameShown(std::clamp(openness, 0.0, 1.0));
    more->setIconTurn(openness);
    // The rail's fitting size depends on which tools are visible, so the parent gets to place it
    // before the rail arranges its own buttons.
    if (parentWidget())
        if (auto* parent = dynamic_cast<ui::View*>(parentWidget())) {
            parent->setNeedsLayout();
            parent->layoutIfNeeded();
        }
    setNeedsLayout();
    layoutIfNeeded();
}

std::vector<QWidget*> CaptureRail::arranged() const
{
    std::vector<QWidget*> views{flip, torch, divider, countdown, safeZone, grid, script, more};
    std::erase_if(views, [](QWidget* view) { return view->isHidden(); });
    return views;
}

QSizeF CaptureRail::sizeThatFits(const QSizeF&) const
{
    double width = 0, height = 0;
    const auto views = arranged();
    for (QWidget* view : views) {
        // Whatever is not the divider in arranged() is a RailButton, which the static_cast relies
        // on. A widget of another type needs its own case here and in layoutSubviews.
        const QSizeF size = view == divider ? kDividerHolder : static_cast<RailButton*>(view)->sizeThatFits({});
        width = std::max(width, size.width());
        height += size.height();
    }
    // Three views have two gaps, 12 in all. The check matters because size() - 1 is unsigned and
    // would wrap to a huge number for an empty rail.
    if (!views.empty())
        height += kSpacing * double(views.size() - 1);
    return {width, height};
}

void CaptureRail::layoutSubviews()
{
    double y = 0;
    for (QWidget* view : arranged()) {
        const QSizeF size = view == divider ? kDividerHolder : static_cast<RailButton*>(view)->sizeThatFits({});
        ui::setFrame(view, QRectF(width() - size.width(), y, size.width(), size.height()));
        y += size.height() + kSpacing;
    }
}

QWidget* CaptureRail::hitTest(const QPointF& point)
{
    QWidget* hit = ui::View::hitTest(point);
    // A hit on the rail itself or the divider becomes null. So would a hit on a child inside a
    // button, so a button's contents must not be hit targets themselves.
    return dynamic_cast<RailButton*>(hit) ? hit : nullptr;
}

} // namespace YDVideoCapture
