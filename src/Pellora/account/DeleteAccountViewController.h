#pragma once
// DeleteAccountViewController: the account deletion sheet. What deleting takes away and
// what stays, a warning card while unpaid affiliate earnings would be lost (from 1 cent),
// and the Delete Account button pinned above the bottom with the failure text over it.
// While the deletion runs the button shows its loading look and the sheet cannot be
// swiped away; Cancel stays usable while Sign in with Apple is open, not while deleting.
//
//   auto* sheet = new DeleteAccountViewController(model, theme, DeleteAccountViewController::Device::mac);
//
// Main thread only.

#include "Pellora/account/DeleteAccountViewModel.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace PelloraUI {
class PelloraButton;
class PelloraCardView;
class PelloraLabel;
}
namespace ui {
class ScrollView;
class StackView;
}

namespace Pellora {

struct DeleteAccountSheetStyle {
    double spacing = 12;
    double top = 8;
    double bottom = 16;
    double side = 16;
    double actionsBottom = 8;
    double cardSpacing = 12;
    double cardTextSpacing = 4;
};

class DeleteAccountViewController : public ui::ViewController {
public:
    enum class Device { mac, iPhone };

    DeleteAccountViewController(std::shared_ptr<DeleteAccountViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                                Device device);
    ~DeleteAccountViewController() override;

    // "You’ll lose $12.50 of unpaid earnings." in the current locale; none below 1 cent.
    static std::optional<QString> lostText(std::optional<std::int64_t> cents, const QLocale& locale);
    static QString exportsText(Device device);

    PelloraUI::PelloraCardView* earningsWarning() const { return earningsWarning_; }
    PelloraUI::PelloraLabel* earningsLost() const { return earningsLost_; }
    PelloraUI::PelloraLabel* error() const { return error_; }
    PelloraUI::PelloraButton* deleteButton() const { return deleteButton_; }
    const std::shared_ptr<ui::BarButtonItem>& cancelItem() const { return cancel_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void render(const DeleteAccountViewModel::State& state);
    void layOut();

    std::shared_ptr<DeleteAccountViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    Device device_;
    DeleteAccountSheetStyle style_;
    ui::ScrollView* content_ = nullptr;
    ui::StackView* stack_ = nullptr;
    PelloraUI::PelloraCardView* earningsWarning_;
    PelloraUI::PelloraLabel* earningsLost_;
    PelloraUI::PelloraLabel* error_;
    PelloraUI::PelloraButton* deleteButton_;
    std::shared_ptr<ui::BarButtonItem> cancel_;
    bool viewMade_ = false;
};

} // namespace Pellora
