#pragma once
// PelloraSlideOverView: a two-page pager in which the `over` page, in a shadowed
// holder, slides in from the left edge over the `under` page, which drifts right by
// 0.28 of the width and darkens under a black dim (at most 0.3). One number places
// everything: progress 0 shows the under page, 1 the over page covering it. The view
// only draws the progress; the drag, the settle and the peek are PelloraSlide's.
// Main thread.
//
//     pager->under()->...; pager->over()->...;
//     pager->setOnProgress([strip](double p) { strip->setProgress(p); });

#include "platform/ui/AnimatedValue.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/View.h"

#include <functional>

namespace PelloraUI {

class PelloraSlideOverView : public ui::View {
public:
    static constexpr double parallax = 0.28;
    static constexpr double dimAlpha = 0.3;
    static constexpr double shadowOpacity = 0.26;
    static constexpr double shadowRadius = 22;
    static constexpr double shadowOffsetX = 6;
    // The over page's corners where the window has a bottom safe-area inset (a device
    // with rounded display corners); square otherwise.
    static constexpr double roundedCornerRadius = 39;

    explicit PelloraSlideOverView(QWidget* parent = nullptr);
    ~PelloraSlideOverView() override;

    ui::View* under() const { return under_; }
    ui::View* over() const { return over_; }
    ui::View* overHolder() const { return overHolder_; }
    ui::View* dim() const { return dim_; }

    double progress() const { return progress_; }
    void setProgress(double progress);
    std::function<void(double)> onProgress() const { return onProgress_.handler(); }
    void setOnProgress(std::function<void(double)> onProgress) { onProgress_.setHandler(std::move(onProgress)); }
    // Every progress change, for owners other than the one that set onProgress.
    runtime::Publisher<double> progressChanges() const { return onProgress_.publisher(); }
    // What the screen shows now: the animated position while an animation runs.
    double presentedProgress() const;
    void setOverShown(bool shown);
    // Places the pages for the stored progress (stops a running animation there).
    void applyProgress();

    // Animates the pages from where they show now to `to` (stored at once, told to
    // onProgress once); the completion gets whether it reached its end.
    void animateProgress(double to, const ui::Animation& animation, std::function<void(bool)> completion);
    // Stops a running animation where it is, without its completion.
    void stopAnimation();
    bool isAnimating() const { return presented_.isRunning(); }

    // The bottom safe-area inset of the window (none on desktops unless set).
    void setBottomSafeAreaInset(double inset);
    double overCornerRadius() const;

protected:
    void layoutSubviews() override;

private:
    void place(double p);

    ui::View* under_;
    ui::View* dim_;
    ui::View* shadow_;
    ui::View* overHolder_;
    ui::View* over_;
    double progress_ = 0;
    double bottomInset_ = 0;
    ui::ValueOut<double> onProgress_{[](double) {}};
    ui::AnimatedValue<double> presented_{0.0, [this] { place(presented_.value()); }};
    // Bumped by every new animation or stop, so a stopped one never completes.
    int generation_ = 0;
};

} // namespace PelloraUI
