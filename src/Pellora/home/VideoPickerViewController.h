#pragma once
// The video picker's screen: the search field, the purpose's hint line and the grid of
// clip tiles of its model, with the status view (no clips, loading, searching, nothing
// found, failures with their Try Again) under the field and the hint while there are no
// tiles. "Cancel" and a click on a pickable tile go to the model; only tiles the model
// lets pick highlight, and the others read as not enabled.
//
//   auto* screen = new VideoPickerViewController(model, VideoPickerPurpose::layer, false, theme, posters);
//
// Main thread only. The subscriptions and actions hold the screen weakly.

#include "Pellora/clip-grid/ClipGridTiles.h"
#include "Pellora/common/parts/NextPageAsking.h"
#include "Pellora/home/VideoPickerFactory.h"
#include "Pellora/home/VideoPickerViewModel.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/collections/CollectionView.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace Pellora {

// The collection's sections, in order, and its items.
enum class VideoPickerSection { field, hint, clips };
struct VideoPickerItem {
    enum class Kind { field, hint, tile };
    Kind kind = Kind::field;
    QString clipId; // tile only

    static VideoPickerItem field() { return {}; }
    static VideoPickerItem hint() { return {Kind::hint, {}}; }
    static VideoPickerItem tile(QString clipId) { return {Kind::tile, std::move(clipId)}; }
    bool operator==(const VideoPickerItem&) const = default;

    QString identifier() const;
    static std::optional<VideoPickerItem> from(const QString& identifier);
};

class VideoPickerViewController : public ui::ViewController {
public:
    VideoPickerViewController(std::shared_ptr<VideoPickerViewModel> viewModel, VideoPickerPurpose purpose,
                              bool importsFromPhotos, YDDesignSystem::ComponentTheme theme,
                              std::shared_ptr<PosterStoreProtocol> posters);
    ~VideoPickerViewController() override;

    static QString title(VideoPickerPurpose purpose);
    static QString hint(VideoPickerPurpose purpose);

    const std::shared_ptr<VideoPickerViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraTextField* field() const { return field_; }
    PelloraUI::PelloraStateView* status() const { return status_; }
    ui::CollectionView* collection() const { return collection_; }
    bool importsFromPhotos() const { return importsFromPhotos_; }
    const std::optional<VideoPickerViewModel::State>& shown() const { return shown_; }

    void render(const VideoPickerViewModel::State& state);

    void viewWillAppear(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    void showStatus(const VideoPickerViewModel::State& state);
    void select(const ui::IndexPath& path);
    void posterArrived(const QString& clipId);
    void relayout();
    void nameBarItems();

    std::shared_ptr<VideoPickerViewModel> viewModel_;
    VideoPickerPurpose purpose_;
    bool importsFromPhotos_;
    YDDesignSystem::ComponentTheme theme_;
    std::shared_ptr<PosterStoreProtocol> posters_;
    QPointer<PelloraUI::PelloraTextField> field_;
    QPointer<PelloraUI::PelloraStateView> status_;
    ui::CollectionView* collection_ = nullptr;
    std::unique_ptr<NextPageAsking> nextPages_;
    std::unique_ptr<ClipGridTiles> tiles_;
    std::optional<VideoPickerViewModel::State> shown_;
    ui::LifeToken life_;
};

} // namespace Pellora
