#pragma once
// The page of one video in the main window: a desktop toolbar across the top (back, the
// video's name, which renames it when clicked, its folder path, Select and More; while
// selecting, Cancel and the count), the preview column of one finished version on the
// left, and the video's versions list on the right, hosted as a child. Narrower than 788
// points the preview column goes and a click on a ready version opens it; with the
// column, the click moves the preview there instead.
//
//   auto* page = MacVideoPageFactory{deps}.makeVideoPage(projectId);
//   navigation->pushViewController(page, true);
//
// Main thread only. Every action holds the page (or the list) weakly.

#include "Pellora/desktop/windows/DesktopToolbarOwning.h"
#include "Pellora/versions/EditsViewController.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/desktop/VideoPageShowing.h"
#include "Pellora/windows/VideoPreviewColumn.h"
#include "PelloraUI/controls/PelloraToolbarButton.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace Pellora {

class MacVideoPageController final : public ui::ViewController, public VideoPageShowing, public DesktopToolbarOwning {
public:
    struct Dependencies {
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<PosterStoreProtocol> posters;
        PelloraUI::ComponentTheme theme;
    };

    // Wider than this (less the 28-point margins on both sides) shows the preview column.
    static constexpr double previewThreshold = 732;
    static constexpr double previewWidth = 340;
    static constexpr double listWidth = 672;

    MacVideoPageController(QString projectId, EditsViewController* list, Dependencies dependencies);

    std::optional<QString> projectId() const override { return projectId_; }
    PelloraUI::PelloraDesktopToolbar* desktopToolbar() override;

    EditsViewController* list() const { return list_; }
    VideoPreviewColumn* preview();
    bool showsPreview() const { return showsPreview_; }
    const std::optional<QString>& chosen() const { return chosen_; }
    PelloraUI::PelloraToolbarButton* selectButton() const { return selectButton_; }
    PelloraUI::PelloraToolbarButton* cancelButton() const { return cancelButton_; }
    PelloraUI::PelloraToolbarButton* moreButton() const { return moreButton_; }
    PelloraUI::PelloraToolbarButton* backButton() const { return backButton_; }

    // The preview column's open: the shown version in its editor window, unless selecting.
    void openShownVersion();
    // Escape while selecting.
    void cancelSelecting();
    // The More menu's entries, in order: "Rename Video", "Delete Video".
    std::vector<PelloraUI::PelloraMenuItem> moreMenu();

    // "Your videos", or the folders from the outermost in, joined by " › ".
    static QString folderPath(const LibraryState& library, const QString& projectId);
    // The finished rows' first, or the chosen one while it is finished.
    static std::optional<VersionPreview> pickPreview(const EditRows& finished,
                                                     const std::optional<QString>& chosen);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    class RootView;
    void layoutPage();
    void applyPreviewVisibility();
    void refreshPreview();
    void updateToolbar(const QString& folderPath, const QString& name, std::optional<int> selected);
    void laidOut();
    void makeButtons();

    const QString projectId_;
    QPointer<EditsViewController> list_;
    Dependencies dependencies_;
    std::optional<QString> chosen_;
    PelloraUI::PelloraDesktopToolbar* desktopToolbar_ = nullptr;
    VideoPreviewColumn* preview_ = nullptr;
    bool showsPreview_ = true;
    EditRows finished_; // shared with the drawing that handed them over
    // The take of the list's first row cut from one, shown while no version is finished.
    std::optional<QString> cover_;
    // The toolbar owns its controls and deletes replaced ones: each update makes them anew.
    QPointer<PelloraUI::PelloraToolbarButton> backButton_;
    QPointer<PelloraUI::PelloraToolbarButton> cancelButton_;
    QPointer<PelloraUI::PelloraToolbarButton> selectButton_;
    QPointer<PelloraUI::PelloraToolbarButton> moreButton_;
    RootView* root_ = nullptr;
};

} // namespace Pellora
