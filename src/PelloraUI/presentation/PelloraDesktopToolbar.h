#pragma once
// PelloraDesktopToolbar: the 52-point strip desktop screens put at the top of their
// content (taller at the text sizes whose title no longer fits it; screens place it at
// the height it asks for): an optional leading control, a title (tappable when a title action is set),
// an optional breadcrumb line stacked above the title, and a row of trailing controls.
// The shell moves the leading content right by leadingInset while the sidebar is hidden.
// A navigation's focus passes over it to the page's content (ui::setArrivalChrome).
// No background or theme binding of its own: its labels and controls follow the theme.
// Main thread.
//
//     toolbar->setTitle(video.name);
//     toolbar->setBreadcrumb(folder.name);
//     toolbar->setControls({selectButton, moreButton});

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/View.h"
#include "platform/ui/parts/StackView.h"

#include <QPointer>
#include <functional>
#include <optional>

namespace PelloraUI {

struct PelloraDesktopToolbarStyle {
    // The strip's height; at a text size whose title (with its breadcrumb) or controls
    // no longer fit it, it grows to keep `growMargin` above and below the tallest.
    double height = PelloraDesktopLayout::toolbarHeight;
    double growMargin = 6;
    double leadingMargin = 20;
    double trailingMargin = 16;
    double gap = 10;
    double controlSpacing = 10;
};

class PelloraDesktopToolbar : public ui::View {
public:
    explicit PelloraDesktopToolbar(const ComponentTheme& theme, QWidget* parent = nullptr);

    QString title() const { return titleLabel_->text(); }
    void setTitle(const std::optional<QString>& title);
    // Each new title, as it is set (the window's title follows it).
    runtime::Publisher<QString> titleChanges() const { return titleChanges_.publisher(); }
    QString breadcrumb() const { return breadcrumbLabel_->text(); }
    void setBreadcrumb(const std::optional<QString>& breadcrumb);
    const std::function<void()>& titleAction() const { return titleTaps_.handler(); }
    void setTitleAction(std::function<void()> action);
    double leadingInset() const { return leadingInset_; }
    void setLeadingInset(double inset);
    QWidget* leadingControl() const { return leadingControl_; }
    void setLeadingControl(QWidget* control);
    void setControls(const std::vector<QWidget*>& controls);
    ui::StackView* controls() const { return controls_; }

    PelloraLabel* titleLabel() const { return titleLabel_; }
    PelloraLabel* breadcrumbLabel() const { return breadcrumbLabel_; }
    // The tap on the title.
    void tappedTitle();
    // How often the leading layout was rebuilt (setting the same control again does not).
    int leadingRebuilds() const { return leadingRebuilds_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    void rebuildLeading();

    PelloraDesktopToolbarStyle style_;
    ui::ValueOut<void> titleTaps_;
    ui::ValueOut<QString> titleChanges_;
    double leadingInset_ = 0;
    PelloraLabel* titleLabel_;
    PelloraLabel* breadcrumbLabel_;
    ui::StackView* controls_;
    QPointer<QWidget> leadingControl_;
    int leadingRebuilds_ = 0;
};

} // namespace PelloraUI
