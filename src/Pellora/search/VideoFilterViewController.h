#pragma once
// The "Search in" sheet: a find field over the list of "All Videos" and the videos whose
// name holds the typed text; choosing a row hands that video (none for all of them) to the
// take search and closes the sheet. The video chosen when the sheet opened carries the
// check mark.
//
//   auto* sheet = VideoFilterFactory::make(currentVideoId, picked, dependencies);
//   presenter->present(sheet, true);
//
// Main thread only. Subscriptions and closures hold the controller weakly.

#include "Pellora/services/ImageLoads.h"
#include "Pellora/services/PosterStore.h"
#include "Pellora/search/VideoFilterViewModel.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace Pellora {

class VideoFilterViewController : public ui::ViewController {
public:
    VideoFilterViewController(std::shared_ptr<VideoFilterViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                              std::shared_ptr<PosterStoreProtocol> posters);
    ~VideoFilterViewController() override;

    const std::shared_ptr<VideoFilterViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraTextField* field() const { return field_; }
    PelloraUI::PelloraStateView* status() const { return status_; }
    ui::CollectionView* collection() const { return collection_; }

    // Collection identifiers.
    static inline const QString allItem = QStringLiteral("all");
    static QString videoItem(const QString& videoId) { return QStringLiteral("video.") + videoId; }

    void render(const VideoFilterViewModel::State& state);
    void viewWillAppear(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    PelloraUI::PelloraRow row(const QString& item, const ui::IndexPath& path);
    void chose(const ui::IndexPath& path);
    void coverLoaded(const QString& clipId);
    ImageLoads<QString>& covers();

    std::shared_ptr<VideoFilterViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    std::shared_ptr<PosterStoreProtocol> posters_;
    QPointer<PelloraUI::PelloraTextField> field_;
    QPointer<PelloraUI::PelloraStateView> status_;
    std::optional<ImageLoads<QString>> covers_;
    std::optional<VideoFilterViewModel::State> shown_;
    std::vector<ProjectListItem> matches_;
    ui::CollectionView* collection_ = nullptr;
    std::shared_ptr<ui::BarButtonItem> closeItem_;
};

} // namespace Pellora
