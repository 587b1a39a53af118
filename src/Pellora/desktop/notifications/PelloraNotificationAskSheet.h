#pragma once
// PelloraNotificationAskSheet: the short sheet that says why the app would like to post
// notifications: a bell on the kit's gradient, a title and a line for the moment, "Notify
// me" and "Not now". "Notify me" dismisses the sheet and then asks the system (not waited
// for); "Not now" counts a decline and dismisses it; closing the sheet (a swipe, Escape)
// counts a decline too. `closed` runs once, after the sheet has gone. Made only by
// PelloraNotificationAsk. Main thread only.

#include "Pellora/desktop/notifications/PelloraNotificationPermission.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace PelloraUI {
class PelloraButton;
class PelloraFittedSheetView;
class PelloraLabel;
}

namespace Pellora {

struct PelloraNotificationAskStyle {
    double markSide = 56;
    double markCornerRadius = 18;
};

class PelloraNotificationAskSheet : public ui::ViewController, public ui::SheetPresentationControllerDelegate {
public:
    PelloraNotificationAskSheet(std::shared_ptr<PelloraNotificationPermission> permission,
                                YDDesignSystem::ComponentTheme theme, QString title, QString detail,
                                std::function<void()> closed);
    ~PelloraNotificationAskSheet() override;

    PelloraUI::PelloraFittedSheetView* fittedContent() const { return fittedContent_; }
    PelloraUI::PelloraButton* notifyButton() const { return notify_; }
    PelloraUI::PelloraButton* notNowButton() const { return notNow_; }
    PelloraUI::PelloraLabel* titleLabel() const { return titleLabel_; }

    void notifyMe();
    void notNow();
    // The user closed the sheet without answering.
    void sheetDidDismiss(ui::SheetPresentationController*) override;
    // The accessibility escape: the sheet closes as the user's dismissal.
    bool accessibilityPerformEscape() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void countDecline();
    void finish();

    PelloraNotificationAskStyle style_;
    std::shared_ptr<PelloraNotificationPermission> permission_;
    YDDesignSystem::ComponentTheme theme_;
    QString title_;
    QString detail_;
    std::function<void()> closed_;
    PelloraUI::PelloraLabel* titleLabel_ = nullptr;
    PelloraUI::PelloraButton* notify_ = nullptr;
    PelloraUI::PelloraButton* notNow_ = nullptr;
    PelloraUI::PelloraFittedSheetView* fittedContent_ = nullptr;
    bool answered_ = false;
};

} // namespace Pellora
