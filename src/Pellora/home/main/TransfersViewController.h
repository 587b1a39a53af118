#pragma once
// The transfers list: uploads of takes and saves of edits and clips while they run and
// after they finish, grouped "Uploading", "Saving to <place>" and "Done", with a footnote.
// Rows stop, retry or show a saved file in its folder; headers stop every upload or clear
// the finished ones. It draws each distinct state of its TransfersViewModel, reconfiguring
// the rows that stay so progress never reloads a cell.
//
//   auto* screen = TransfersFactory{dependencies}.make();
//   navigation->pushViewController(screen, animated);
//
// Main thread only. The controller owns the model, the model its router, and the router
// reaches the controller weakly; every closure the screen hands out holds it weakly.

#include "Pellora/services/ImageLoads.h"
#include "Pellora/services/PosterStore.h"
#include "Pellora/home/main/TransfersSection.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "YDExports/TransfersViewModel.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <QHash>
#include <QPointer>

#include <memory>
#include <optional>

namespace Pellora {

class TransfersViewController : public ui::ViewController {
public:
    TransfersViewController(std::shared_ptr<YDExports::TransfersViewModel> viewModel,
                            YDDesignSystem::ComponentTheme theme, std::shared_ptr<PosterStoreProtocol> posters);
    ~TransfersViewController() override;

    const std::shared_ptr<YDExports::TransfersViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_.get(); }
    PelloraUI::PelloraStateView* status() const { return status_; }
    ui::CollectionView* collection() const { return collection_; }

    // Collection identifiers: a row's item, a group's section.
    static QString itemId(const QString& rowId) { return QStringLiteral("transfer.") + rowId; }
    static QString sectionId(TransfersSection section);
    static inline const QString noteId = QStringLiteral("note");

    void render(const YDExports::TransfersViewModel::State& state);
    // Only finished rows with something to show can be highlighted and chosen.
    bool canHighlight(const QString& item) const;
    // The row's colour tone behind its poster: its clip id's (else its id's) last two
    // characters read as hex, 0 when they are not.
    static int placeholderTone(const YDExports::TransferRowModel& row);

protected:
    void viewDidLoad() override;

private:
    class HeaderCell;
    class RowCell;

    PelloraUI::PelloraRow makeRow(const YDExports::TransferRowModel& row);
    PelloraUI::PelloraRow::Trailing makeTrailing(const YDExports::TransferRowModel& row);
    QString groupTitle(TransfersSection section) const;
    void showHeader(HeaderCell& cell, const QString& section);
    void refreshUploadingHeader();
    void chose(const ui::IndexPath& path);
    void posterLoaded(const QString& clipId);
    ImageLoads<QString>& posterLoads();

    std::shared_ptr<YDExports::TransfersViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    std::shared_ptr<PosterStoreProtocol> posters_;
    QPointer<PelloraUI::PelloraStateView> status_;
    std::unique_ptr<PelloraUI::PelloraToaster> toaster_;
    QHash<QString, YDExports::TransferRowModel> drawn_;
    QHash<QString, TransfersSection> drawnGroups_;
    bool drawnStopAll_ = false;
    QString drawnPlaceName_;
    std::optional<ImageLoads<QString>> posterLoads_;
    ui::CollectionView* collection_ = nullptr;
};

} // namespace Pellora
