#pragma once
// The Export sheet: exports one edit, or several, as they are. It shows what will
// happen and where the videos go, lets the user change the quality, and hands the shown
// settings to its opener through the router; it starts no export itself.
//
//   auto model = std::make_shared<ExportViewModel>(ExportViewModel{3, quality, "Videos", router});
//   auto* screen = new ExportViewController(model, theme);
//
// Main thread only. Swiping the sheet away exports nothing.

#include "Pellora/versions/ExportQualityRows.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "platform/ui/ViewController.h"

namespace Pellora {

class ExportRouting {
public:
    virtual ~ExportRouting() = default;
    // Closes the sheet without exporting.
    virtual void close() = 0;
    // Closes the sheet, then hands the settings to the opener.
    virtual void exportWith(YDVideoEditModel::ExportSettings settings) = 0;
};

struct ExportViewModel {
    int count = 1; // how many edits the export covers
    std::shared_ptr<ExportQualityModel> quality;
    QString placeName; // where finished exports go, as the destination names it
    std::shared_ptr<ExportRouting> router;
};

class ExportViewController final : public ui::ViewController {
public:
    ExportViewController(std::shared_ptr<ExportViewModel> viewModel, const PelloraUI::ComponentTheme& theme);

    ExportQualityRows* quality() const { return quality_; }
    PelloraUI::PelloraLabel* lede() const { return lede_; }
    PelloraUI::PelloraFootnote* footnote() const { return footnote_; }
    PelloraUI::PelloraButton* exportButton() const { return button_; }

    // "The edit as it is: …" for one edit, "3 edits, each as it is: …" for more.
    static QString ledeText(int count);
    static QString footnoteText(int count, const QString& placeName);
    static QString buttonTitle(int count);

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ExportViewModel> viewModel_;
    PelloraUI::ComponentTheme theme_;
    ExportQualityRows* quality_;
    PelloraUI::PelloraLabel* lede_ = nullptr;
    PelloraUI::PelloraFootnote* footnote_ = nullptr;
    PelloraUI::PelloraButton* button_ = nullptr;
    ui::SubscriptionBag subscriptions_;
};

} // namespace Pellora
