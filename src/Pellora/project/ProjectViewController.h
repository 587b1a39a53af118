#pragma once
// The screen of one video's takes (or, without a video, of all footage): the script
// panel, a row of tag filter chips and a three-column grid of clip tiles with upload
// badges; an uploads pill at the top that scrolls to the unfinished takes; buttons at the
// bottom to add footage and, in select mode, to act on the chosen takes; a menu per tile.
// It draws its model's states and hands every action to one of the model's inputs.
//
//   auto* screen = new ProjectViewController(model, theme, posters, scripts, writesScripts, false);
//   navigation->pushViewController(screen, true);
//
// Main thread only. Actions, menus and subscriptions hold the screen weakly.

#include "Pellora/clip-grid/ClipGridTiles.h"
#include "Pellora/common/parts/NextPageAsking.h"
#include "Pellora/scripts/ProjectScriptPanel.h"
#include "Pellora/project/ProjectViewModel.h"
#include "Pellora/basics/RemoteSetting.h"
#include "Pellora/scripts/ScriptsFactory.h"
#include "PelloraUI/cells/PelloraUploadsPill.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraChip.h"
#include "PelloraUI/controls/PelloraChipBar.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/presentation/PelloraBottomFade.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h" // PelloraToast.h holds a QPointer to it
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/parts/StackView.h"
#include "platform/ui/SubscriptionBag.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace Pellora {

class ProjectViewController final : public ui::ViewController {
public:
    // Section and item identifiers of the grid (tiles are keyed by their clip ids).
    static inline const QString scriptSection = QStringLiteral("script");
    static inline const QString filtersSection = QStringLiteral("filters");
    static inline const QString clipsSection = QStringLiteral("clips");
    static inline const QString scriptItem = QStringLiteral("project.scriptItem");
    static inline const QString filtersItem = QStringLiteral("project.filtersItem");

    ProjectViewController(std::shared_ptr<ProjectViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                          std::shared_ptr<PosterStoreProtocol> posters,
                          std::shared_ptr<ScriptsFactory::ProjectScripts> scripts, RemoteSetting<bool> writesScripts,
                          bool films);
    ~ProjectViewController() override;

    const std::shared_ptr<ProjectViewModel> viewModel;
    const YDDesignSystem::ComponentTheme theme;
    const bool films;
    const std::shared_ptr<PosterStoreProtocol> posters;
    const std::shared_ptr<ScriptsFactory::ProjectScripts> scripts;

    // The menu of a tile, or none where no menu is offered (select mode, not a tile).
    std::optional<std::vector<PelloraUI::PelloraMenuItem>> tileMenu(const QString& itemId);
    // A click on an item, as the collection reports it.
    void clicked(const QString& itemId);
    // The pill's action: scrolls to the first unfinished take and pulses them.
    void showUploads();
    // A poster arrived for a tile.
    void redrawTile(const QString& id);

    const std::optional<ProjectViewModel::State>& drawn() const { return drawn_; }
    ui::CollectionView* collection() const { return collection_; }
    PelloraUI::PelloraStateView* status() const { return status_; }
    ProjectScriptPanel* scriptPanel() const { return scriptPanel_; }
    PelloraUI::PelloraChipBar* chips() const { return chips_; }
    PelloraUI::PelloraChip* selectChip() const { return selectChip_; }
    PelloraUI::PelloraUploadsPill* uploadsPill() const { return uploadsPill_; }
    ui::View* pillHolder() const { return pillHolder_; }
    bool isPillShown() const { return isPillShown_; }
    double pillHidden() const { return pillHidden_; }
    PelloraUI::PelloraButton* autoEditButton() const { return autoEditButton_; }
    PelloraUI::PelloraButton* editorButton() const { return editorButton_; }
    PelloraUI::PelloraButton* recordButton() const { return recordButton_; }
    PelloraUI::PelloraButton* importButton() const { return importButton_; }
    PelloraUI::PelloraButton* tagButton() const { return tagButton_; }
    PelloraUI::PelloraButton* moveButton() const { return moveButton_; }
    PelloraUI::PelloraButton* deleteButton() const { return deleteButton_; }
    ui::StackView* bars() const { return bars_; }
    PelloraUI::PelloraToaster& toaster() const { return *toaster_; }

    void viewWillAppear(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    class RootView;
    class Scrolling;

    void apply(const ProjectViewModel::State& state);
    void drawFilters(const ProjectViewModel::State& state);
    void drawStatus(const ProjectViewModel::State& state);
    void placeStatus();
    void drawUploadsPill(const ProjectViewModel::State& state);
    void placePill();
    void layOut();
    void scrolled();
    void pulsePending();
    void showNotice(const ProjectViewModel::Notice& notice);
    ClipGridTiles& tiles();
    PelloraUI::PelloraButton* button(const char* title, std::optional<PelloraUI::PelloraSymbol> symbol,
                                     PelloraUI::PelloraButton::Treatment treatment, const QString& identifier,
                                     std::function<void(ProjectViewModel&)> input);

    PelloraUI::PelloraStateView* status_ = nullptr;
    ui::View* backdrop_ = nullptr;
    double statusTop_ = -1;
    std::unique_ptr<PelloraUI::PelloraToaster> toaster_;
    ui::StackView* bottomBar_ = nullptr;
    ui::StackView* bars_ = nullptr;
    PelloraUI::PelloraBottomFade* bottomFade_ = nullptr;
    PelloraUI::PelloraButton* autoEditButton_ = nullptr;
    PelloraUI::PelloraButton* editorButton_ = nullptr;
    PelloraUI::PelloraButton* recordButton_ = nullptr;
    PelloraUI::PelloraButton* importButton_ = nullptr;
    PelloraUI::PelloraButton* tagButton_ = nullptr;
    PelloraUI::PelloraButton* moveButton_ = nullptr;
    PelloraUI::PelloraButton* deleteButton_ = nullptr;
    ProjectScriptPanel* scriptPanel_ = nullptr;
    PelloraUI::PelloraChipBar* chips_ = nullptr;
    PelloraUI::PelloraUploadsPill* uploadsPill_ = nullptr;
    ui::View* pillHolder_ = nullptr;
    ui::AnimatedValue<double> pillAlpha_{0.0};
    bool isPillShown_ = false;
    double pillHidden_ = 0;
    std::optional<double> lastOffset_;
    std::vector<QString> pendingPulse_;
    ui::CollectionView* collection_ = nullptr;
    std::unique_ptr<ClipGridTiles> tiles_;
    PelloraUI::PelloraChip* selectChip_ = nullptr;
    std::unique_ptr<Scrolling> scrolling_;
    std::unique_ptr<NextPageAsking> nextPages_;

    std::vector<QPointer<QWidget>> parts_;
    std::optional<ProjectViewModel::State> drawn_;
    std::optional<std::pair<std::vector<ProjectViewModel::Tag>, std::optional<QString>>> drawnFilters_;
    std::optional<std::optional<QString>> drawnScript_;
    ui::SubscriptionBag subscriptions_;
};

} // namespace Pellora
