#pragma once
// The "Edit Like a Video" sheet: an intro with the two add buttons, the account's
// reference videos as rows with their status (a selection mark on the choosable ones, on
// for the chosen one; "Try Again" or "Remove" on the failed ones), and a footnote; a
// loading, empty or failed state while nothing is listed. Clicking a choosable row picks
// it; a row's menu deletes it. Failed deletions show as error toasts.
//
//   auto* picker = new ReferencePickerViewController(model, theme, signedImages);
//
// Main thread only. Actions and subscriptions hold the screen weakly.

#include "Pellora/services/ImageLoads.h"
#include "Pellora/autoedit/ReferencePickerViewModel.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h" // PelloraToast.h holds a QPointer to it
#include "RUZadedaDUR/SignedImages.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/SubscriptionBag.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace Pellora {

class ReferencePickerViewController final : public ui::ViewController {
public:
    static inline const QString introItem = QStringLiteral("intro");
    static inline const QString footnoteItem = QStringLiteral("footnote");
    // The item of a reference id.
    static QString referenceItem(const QString& id) { return QStringLiteral("reference.") + id; }

    ReferencePickerViewController(std::shared_ptr<ReferencePickerViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                                  std::shared_ptr<RUZadedaDUR::SignedImageCache> posters);
    ~ReferencePickerViewController() override;

    const std::shared_ptr<ReferencePickerViewModel> viewModel;
    const YDDesignSystem::ComponentTheme theme;
    const std::shared_ptr<RUZadedaDUR::SignedImageCache> posters;

    // The row of a shown reference; none when it is not shown.
    std::optional<PelloraUI::PelloraRow> row(const QString& id);
    // Whether a click on the item highlights (and picks) it.
    bool highlights(const QString& itemId) const;
    // A click on an item, as the collection reports it.
    void clicked(const QString& itemId);
    // A reference row's menu: "Delete"; none for other items.
    std::optional<std::vector<PelloraUI::PelloraMenuItem>> rowMenu(const QString& itemId);
    // The placeholder tone of an id: its last two characters read as hexadecimal, 0 otherwise.
    static int tone(const QString& id);

    const std::optional<ReferencePickerViewModel::State>& shown() const { return shown_; }
    ui::CollectionView* collection() const { return collection_; }
    PelloraUI::PelloraStateView* status() const { return status_; }
    PelloraUI::PelloraToaster& toaster() const { return *toaster_; }

protected:
    void viewDidLoad() override;

private:
    class RootView;

    void render(const ReferencePickerViewModel::State& state);
    const ReferenceItem* item(const QString& id) const;
    ImageLoads<QString>& posterLoads();

    QPointer<PelloraUI::PelloraStateView> status_;
    std::unique_ptr<PelloraUI::PelloraToaster> toaster_;
    QWidget* intro_ = nullptr;
    std::unique_ptr<ImageLoads<QString>> posterLoads_;
    std::optional<ReferencePickerViewModel::State> shown_;
    ui::CollectionView* collection_ = nullptr;
    ui::SubscriptionBag subscriptions_;
};

} // namespace Pellora
