#pragma once
// One line of the uploads popover: a take with its poster, name, status line, progress
// bar and one action (the stop button, Try Again, or the uploaded mark), or the closing
// line of a video that counts its takes still waiting. The name, poster, bar and action
// are fixed when the row is built; `apply` changes only the status (or the waiting
// count), its colour and the bar's progress, so the popover can update it in place.
//
//   auto* row = new UploadRow(value, theme, {.tryAgain = retry, .stop = stop});
//   row->setRow(next);   // same shape: texts and progress change, no view is made
//
// Main thread. The row itself is not an accessibility element; its labels and buttons are.

#include "Pellora/windows/UploadsPopoverViewModel.h"
#include "PelloraUI/controls/PelloraPosterView.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraProgressBar.h"
#include "platform/ui/parts/StackView.h"

namespace Pellora {

class UploadRow final : public ui::View {
public:
    struct Actions {
        std::function<void(QString)> tryAgain;
        std::function<void(QString)> stop;
    };

    UploadRow(UploadsPopoverViewModel::Row row, const PelloraUI::ComponentTheme& theme, Actions actions);

    const UploadsPopoverViewModel::Row& row() const { return row_; }
    // A value of the same shape; re-applies it.
    void setRow(UploadsPopoverViewModel::Row row);

    // Parts made for the row's layout; none where the layout has no such part.
    PelloraUI::PelloraPosterView* poster() const { return poster_; }
    PelloraUI::PelloraLabel* nameLabel() const { return name_; }
    PelloraUI::PelloraLabel* status() const { return status_; }
    PelloraUI::PelloraProgressBar* bar() const { return bar_; }
    PelloraUI::PelloraLabel* waitingWords() const { return waitingWords_; }
    // The action view: the stop button, the Try Again button or the check mark.
    QWidget* actionView() const { return actionView_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    void buildTake(const UploadsPopoverViewModel::Take& take);
    void buildWaiting();
    void apply();
    ui::EdgeInsets insets() const;
    double minimumHeight() const;

    UploadsPopoverViewModel::Row row_;
    PelloraUI::ComponentTheme theme_;
    Actions actions_;
    ui::View* content_ = nullptr;
    PelloraUI::PelloraPosterView* poster_ = nullptr;
    PelloraUI::PelloraLabel* name_ = nullptr;
    PelloraUI::PelloraLabel* status_ = nullptr;
    PelloraUI::PelloraProgressBar* bar_ = nullptr;
    PelloraUI::PelloraLabel* waitingWords_ = nullptr;
    QWidget* actionView_ = nullptr;
};

} // namespace Pellora
