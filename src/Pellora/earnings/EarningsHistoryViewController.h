#pragma once
// EarningsHistoryViewController: "All earnings". A three-tab control (Holding, Ready,
// Paid) over a list of the tab's note line, its rows loaded so far and a state area
// (loading, empty, or the failure with "Try Again" under any rows). Each distinct state
// of the model is drawn whole, reconfiguring the cells that stay; one of the last five
// rows coming into view asks the model for more, which decides whether a request goes
// out. Notices show as error toasts. A newly chosen tab starts at the top.
//
//   auto* history = new EarningsHistoryViewController(model, theme, &EarningsRow::Clock::current);
//   navigation->pushViewController(history, true);
//
// Main thread only. The screen owns its model; every closure holds the screen weakly.

#include "Pellora/earnings/EarningsHistoryShown.h"
#include "Pellora/earnings/EarningsHistoryViewModel.h"
#include "Pellora/earnings/EarningsRow.h"
#include "PelloraUI/controls/PelloraSegmentedControl.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/collections/CollectionView.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace Pellora {

class EarningsHistoryViewController final : public ui::ViewController {
public:
    EarningsHistoryViewController(std::shared_ptr<EarningsHistoryViewModel> viewModel,
                                  YDDesignSystem::ComponentTheme theme, EarningsRow::ClockSource clock);
    ~EarningsHistoryViewController() override;

    const std::shared_ptr<EarningsHistoryViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraSegmentedControl* tabs() const { return tabs_; }
    ui::CollectionView* collection() const { return collection_; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_.get(); }
    const EarningsHistoryShown& shown() const { return shown_; }

    static QString rowItem(const QString& id) { return QStringLiteral("row.") + id; }
    static inline const QString noteItem = QStringLiteral("note");
    static inline const QString stateItem = QStringLiteral("state");

    void render(const EarningsHistoryViewModel::State& state);
    // A cell of `path` is about to show: one of the last five rows asks for more.
    void willDisplay(const ui::IndexPath& path);

protected:
    void viewDidLoad() override;

private:
    void tabChanged();

    std::shared_ptr<EarningsHistoryViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    EarningsRow::ClockSource clock_;
    QPointer<PelloraUI::PelloraSegmentedControl> tabs_;
    std::unique_ptr<PelloraUI::PelloraToaster> toaster_;
    ui::CollectionView* collection_ = nullptr;
    EarningsHistoryShown shown_;
    EarningsHistoryRows keptRows_;
    std::optional<EarningsHistoryViewModel::Tab> drawnTab_;
};

} // namespace Pellora
