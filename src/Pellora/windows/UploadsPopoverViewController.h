#pragma once
// The uploads popover: the uploads still of interest, grouped by video (a header card
// with the video's name, takes and how many are done, then a card of its rows), under a
// title with the summary line, above a note that only a copy leaves this computer.
// Progress and status changes update the rows in place; a change of shape (a take added
// or gone, an action or a bar appearing or going, a waiting line coming or going)
// rebuilds the list. It grows with its content up to 560 points, then scrolls.
//
//   auto* popover = presentUploadsPopover({.uploads = uploads, .library = library,
//                                          .theme = theme, .posters = posters}, shell, card);
//
// Main thread only. The screen holds the model, the model the router, the router the
// screen weakly: closing the popover releases all three.

#include "Pellora/services/PosterStore.h"
#include "Pellora/windows/UploadRow.h"
#include "Pellora/windows/UploadsPopoverViewModel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SubscriptionBag.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/parts/StackView.h"

namespace Pellora {

class UploadsPopoverViewController final : public ui::ViewController {
public:
    UploadsPopoverViewController(std::shared_ptr<UploadsPopoverViewModel> viewModel,
                                 const PelloraUI::ComponentTheme& theme, std::shared_ptr<PosterStoreProtocol> posters);

    const std::shared_ptr<UploadsPopoverViewModel>& viewModel() const { return viewModel_; }
    const std::vector<UploadRow*>& rows() const { return rows_; }
    PelloraUI::PelloraLabel* header() const { return header_; }
    ui::StackView* videos() const { return videos_; }
    // How many times the list was built anew.
    int rebuilds() const { return rebuilds_; }

    // The popover's width, and the height it stops growing at.
    static constexpr double width = 420;
    static constexpr double maximumHeight = 560;

protected:
    void viewDidLoad() override;

private:
    class RootView;
    struct CardLabels {
        PelloraUI::PelloraLabel* name = nullptr;
        PelloraUI::PelloraLabel* detail = nullptr;
        PelloraUI::PelloraLabel* done = nullptr;
        ui::StackView* line = nullptr; // lays out again when the done count's width changes
    };

    void draw(const UploadsPopoverViewModel::State& state);
    void rebuild(const UploadsPopoverViewModel::State& state);
    ui::View* headerCard(const UploadsPopoverViewModel::Video& video);
    ui::View* rowsCard(const UploadsPopoverViewModel::Video& video);
    ui::StackView* container();
    void loadPosters(const UploadsPopoverViewModel::Video& video);
    void laidOut();

    std::shared_ptr<UploadsPopoverViewModel> viewModel_;
    PelloraUI::ComponentTheme theme_;
    std::shared_ptr<PosterStoreProtocol> posters_;
    ui::SubscriptionBag shownSubscriptions_;
    ui::ScrollView* scroll_ = nullptr;
    ui::StackView* column_ = nullptr;
    PelloraUI::PelloraLabel* header_ = nullptr;
    ui::StackView* videos_ = nullptr;
    std::vector<UploadRow*> rows_;
    std::vector<CardLabels> cards_;
    std::optional<std::vector<QString>> drawnShape_;
    int rebuilds_ = 0;
    // Whether a take has shown: once none is left, the popover goes.
    bool hasShownTakes_ = false;
};

struct UploadsPopoverDependencies {
    std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
    std::shared_ptr<LibraryClientProtocol> library;
    PelloraUI::ComponentTheme theme;
    std::shared_ptr<PosterStoreProtocol> posters;
};

// Opens a new popover (router, model, screen) anchored at `card`, as a popup window
// without an arrow; none while `presenter` already presents another screen.
UploadsPopoverViewController* presentUploadsPopover(const UploadsPopoverDependencies& dependencies,
                                                    ui::ViewController* presenter, QWidget* card);

} // namespace Pellora
