#pragma once
// EarningsQRSheetViewController: "Your QR card". The rendered card as a large preview
// (shrinking, 9:16, before the buttons are pushed off), where the code leads ("Scans
// open tovo.ai/r/MAYA"), and the actions: "Save to Pictures" and "Share" side by side
// (one above the other at accessibility text sizes), with "Share to Instagram Stories"
// above them only where the Stories scheme can be opened. Share opens a menu at its
// button: "Copy Image", "Copy Link" and "Save Image…". Results are toasts. The card is
// rendered once per sheet and reused.
//
//   auto* sheet = new EarningsQRSheetViewController(model, theme, icon, webDomain, sharesToInstagram);
//
// Main thread only. Every closure holds the screen weakly.

#include "Pellora/earnings/EarningsQRSheetViewModel.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/parts/StackView.h"

#include <QImage>
#include <QMenu>
#include <QPointer>

#include <memory>
#include <optional>



namespace Pellora {

class EarningsQRSheetViewController final : public ui::ViewController {
public:
    EarningsQRSheetViewController(std::shared_ptr<EarningsQRSheetViewModel> viewModel,
                                  YDDesignSystem::ComponentTheme theme, QImage icon, QString webDomain,
                                  bool sharesToInstagram);
    ~EarningsQRSheetViewController() override;

    const std::shared_ptr<EarningsQRSheetViewModel>& viewModel() const { return viewModel_; }
    const QImage& card();
    QWidget* preview() const;
    PelloraUI::PelloraLabel* scansOpen() const { return scansOpen_; }
    PelloraUI::PelloraButton* instagramButton() const { return instagramButton_; }
    PelloraUI::PelloraButton* saveButton() const { return saveButton_; }
    PelloraUI::PelloraButton* shareButton() const { return shareButton_; }
    ui::StackView* buttons() const { return buttons_; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_.get(); }
    QMenu* shareMenu() const { return shareMenu_; }

    // "QR card: Tovo like me. +20% credits. Code MAYA. Scans open tovo.ai/r/MAYA."
    QString cardLabel() const;

    void saveCard();
    void shareCardToInstagram();
    void shareCard();
    void showNotice(EarningsQRSheetViewModel::Notice notice);

protected:
    void viewDidLoad() override;

private:
    class Preview;
    void buildLayout();
    void applyTextSize();
    std::optional<QByteArray> png();

    std::shared_ptr<EarningsQRSheetViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    QImage icon_;
    QString webDomain_;
    bool sharesToInstagram_;
    std::optional<QImage> card_;
    Preview* preview_ = nullptr;
    PelloraUI::PelloraLabel* scansOpen_ = nullptr;
    PelloraUI::PelloraButton* instagramButton_ = nullptr;
    PelloraUI::PelloraButton* saveButton_ = nullptr;
    PelloraUI::PelloraButton* shareButton_ = nullptr;
    ui::StackView* buttons_ = nullptr;
    ui::StackView* actions_ = nullptr;
    QPointer<QMenu> shareMenu_;
    std::unique_ptr<PelloraUI::PelloraToaster> toaster_;
};

} // namespace Pellora
