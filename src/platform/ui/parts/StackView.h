#pragma once
// A view that lines its arranged views up in a row or a column: the spacing between
// them (with custom spacing after any one), margins around them, equal or natural
// sizes along the axis, and their alignment across it. Hidden arranged views take no
// room, also when one shows or hides after the stack was laid out. Views measure through
// fittingSize().

#include "platform/ui/View.h"

#include <functional>
#include <map>
#include <vector>

namespace ui {

// The size `widget` needs at `width` (an unbounded width when negative): sizeThatFits
// for ui::Views, heightForWidth or the size hint for other widgets.
QSizeF fittingSize(const QWidget* widget, double width);

class StackView : public View {
public:
    enum class Axis { horizontal, vertical };
    enum class Distribution { fill, fillEqually };
    enum class Alignment { fill, leading, center, trailing };

    explicit StackView(QWidget* parent = nullptr);

    void addArrangedSubview(QWidget* view);
    void insertArrangedSubview(QWidget* view, int index);
    void removeArrangedSubview(QWidget* view);
    const std::vector<QWidget*>& arrangedSubviews() const { return arranged_; }

    Axis axis() const { return axis_; }
    void setAxis(Axis axis);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    Distribution distribution() const { return distribution_; }
    void setDistribution(Distribution distribution);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    void setCustomSpacing(double spacing, QWidget* after);
    double customSpacing(QWidget* after) const;
    EdgeInsets layoutMargins() const { return margins_; }
    void setLayoutMargins(const EdgeInsets& margins);
    // In a row with `fill`, the view that takes the room the others leave (the first
    // arranged view unless set).
    void setFlexibleView(QWidget* view);
    // In a row with `fill` that is too narrow for every view's natural width, the views
    // that give up the room first, equally and each down to nothing, before the flexible
    // view does (unset: the flexible view alone gives it up).
    void setYieldingViews(std::vector<QWidget*> views);
    // In a column, a view that a stack frames across its side margins, out to its own
    // edges: a row whose content scrolls out to its container's edges. Qt cuts every
    // child at its parent's bounds, so such a row must itself be that wide. The view
    // says so itself, whichever stack holds it.
    static void setSpansSideMargins(QWidget* view, bool spans);
    static bool spansSideMargins(const QWidget* view);

    // Called when an arranged view shows or hides, after the stack asked to lay out
    // again: the owner that sizes the stack from its fitting size does so again.
    std::function<void()> onArrangedVisibilityChange;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QWidget*> visibleArranged() const;
    double gapAfter(QWidget* view) const;
    // Frames for a content width; returns the height used.
    double arrange(double width, std::vector<QRectF>* frames) const;

    std::vector<QWidget*> arranged_;
    Axis axis_ = Axis::vertical;
    double spacing_ = 0;
    Distribution distribution_ = Distribution::fill;
    Alignment alignment_ = Alignment::fill;
    std::map<QWidget*, double> custom_;
    EdgeInsets margins_;
    QWidget* flexible_ = nullptr;
    std::vector<QWidget*> yielding_;
};

// A scale about the centre applied to a widget and everything in it while it is drawn
// (a card growing in); 1 removes it.
void setTransformScale(QWidget* widget, double scale);
double transformScale(const QWidget* widget);
// A widget's own alpha: ui::View's alpha, or an opacity effect on other widgets.
void setWidgetAlpha(QWidget* widget, double alpha);
double widgetAlpha(const QWidget* widget);

} // namespace ui
