#pragma once
// The versions screen: the versions of all videos as one list, the ones being cut as
// AI-cut cards and the ready ones as rows, with a loading, empty or failed state, a
// selection mode whose bar exports or deletes the chosen versions, and a menu per
// version whose actions start once the menu has closed. Each state of the edits list
// model is drawn by drawEdits(); a version that just finished lands as a "Ready" card
// and moves to the ready rows on the landing tick. On a video page in the stack layout a
// tap on the video's name (the bar's title) renames the video.
//
//   auto* screen = EditsFactory{deps}.make(EditsListPageKind::all, YDAutoEdits::EditsScope::all(),
//                                          EditsListLayout::stack);
//   navigation->pushViewController(screen, true);
//
// Main thread only. Every closure holds the screen weakly.

#include "Pellora/versions/EditsDrawing.h"
#include "Pellora/services/ImageLoads.h"
#include "Pellora/services/PosterStore.h"
#include "Pellora/versions/VideoViewModel.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraChip.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/presentation/PelloraBottomFade.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "YDAutoEdits/models/EditsViewModel.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/parts/StackView.h"
#include "platform/ui/SubscriptionBag.h"
#include "platform/ui/ViewController.h"

namespace Pellora {

class EditsViewController final : public ui::ViewController {
public:
    // One group of a version menu; the kit shows groups apart.
    using MenuGroup = std::vector<PelloraUI::PelloraMenuItem>;

    struct Parts {
        std::shared_ptr<YDAutoEdits::EditsViewModel> viewModel;
        EditsListPageKind page = EditsListPageKind::all;
        EditsListLayout listLayout = EditsListLayout::stack;
        PelloraUI::ComponentTheme theme;
        std::shared_ptr<PosterStoreProtocol> posters;
        // The video of a video page (its name, footage, New Version, rename and delete).
        std::shared_ptr<VideoViewModel> video;
        bool pullsToRefresh = false;
        std::function<void(QString)> exportPack;
        PelloraUI::PelloraStateView* status = nullptr;
        PelloraUI::PelloraButton* exportSelected = nullptr;
        PelloraUI::PelloraButton* deleteSelected = nullptr;
        ui::StackView* selectionBar = nullptr;
        // The landing tick sleeps on it; the time texts and landings read `now`.
        std::shared_ptr<runtime::Clock> clock = runtime::continuousClock();
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        format::Calendar calendar;
        // Which failed versions failed for want of sound.
        SoundlessTakes soundless;
    };

    explicit EditsViewController(Parts parts);
    ~EditsViewController() override;

    // Embedding screens: tapping a ready version chooses it instead of opening it.
    std::function<void(QString)> onChoose;
    // After each draw, with the ready rows and the take of the first row cut from one.
    std::function<void(const EditRows& ready, const std::optional<QString>& cover)> onDrawFinished;
    std::optional<QString> chosenEditId() const { return chosenEditId_; }
    void setChosenEditId(std::optional<QString> id);
    // Room the embedding screen keeps at the list's bottom, under the selection bar and
    // New Version (as a safe area would: the bar rests 8 points above it).
    void setAdditionalBottomInset(double inset);
    double additionalBottomInset() const { return additionalBottomInset_; }

    // "Select Versions", or the count followed by " Selected".
    static QString selectionTitle(int count);
    // The last two characters of the version id read as hexadecimal; 0 otherwise.
    static int placeholderTone(const QString& editId);

    // The version menu of an item, with its actions kept until the menu closes; none
    // where no menu is offered (selecting, cutting, waiting, landing, not a version).
    std::optional<std::vector<MenuGroup>> contextMenu(const QString& itemId);
    // The menu interaction ended: the chosen action runs now.
    void contextMenuEnded();
    // A tap on an item, as the collection reports it.
    void tapped(const QString& itemId);
    // The video's "Rename Video" and "Delete Video"; nothing on the all page.
    void renameVideo();
    void deleteVideo();

    // The wide layout's version button in the last section's footer item, and its id.
    static QString footerItem() { return QStringLiteral("versionsFooter"); }
    PelloraUI::PelloraButton* recutButton() const { return recutButton_; }
    PelloraUI::PelloraButton* newVersionButton() const { return newVersionButton_; }
    const std::optional<VideoViewModel::State>& drawnVideo() const { return drawnVideo_; }

    // Coming back to a video page reads its versions again; the first appearance does not.
    void viewWillAppear(bool animated) override;
    // Stack layout, video page: the bar's title takes taps that rename the video while
    // the screen shows.
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    ui::CollectionView* collection() const { return collection_; }
    PelloraUI::PelloraStateView* status() const { return parts_.status; }
    ui::StackView* selectionBar() const { return parts_.selectionBar; }
    const std::shared_ptr<VideoViewModel>& video() const { return parts_.video; }
    PelloraUI::PelloraChip* selectChip() const { return selectChip_; }
    PelloraUI::PelloraChip* cancelChip() const { return cancelChip_; }
    const EditsDrawMemory& memory() const { return memory_; }
    const std::shared_ptr<YDAutoEdits::EditsViewModel>& viewModel() const { return parts_.viewModel; }

protected:
    void viewDidLoad() override;

private:
    class RootView;

    // A tap on the video's name asks the video's model to rename it (video page only).
    void tappedName();
    // Whether a name tap takes a touch at `global`: a name tap, not selecting, a title,
    // and the touch on a label showing the title (outside the list's cells).
    bool nameTapTakes(const ui::GestureRecognizer& recognizer, QPointF global) const;

    std::vector<MenuGroup> versionMenu(const EditRowModel& row, bool deferred);
    void draw(const YDAutoEdits::EditsViewModel::State& state);
    void updateBars(const YDAutoEdits::EditsViewModel::State& state, bool toggled);
    void scheduleLandingTick(std::optional<QDateTime> moment);
    PelloraUI::PelloraStateView::State statusState(const YDAutoEdits::EditsState& edits);
    PelloraUI::PelloraRow versionRow(const EditRowModel& row);
    ImageLoads<QString>& posterLoads();
    void layOut();
    void startRefresh();
    void applyVideo(const VideoViewModel::State& state);
    // The version buttons' title and action: "New Version" (or "Re-cut…"), or "Add Footage"
    // without takes or when every take is in a version the service found no sound in.
    void updateRecutButton();
    bool takesHaveNoSound() const;
    PelloraUI::PelloraRow videoRow(const QString& item);
    void reconfigure(const std::vector<QString>& candidates);
    // Asks for the next page once a cell within five of the last section's end shows.
    void loadMoreIfNear();

    Parts parts_;
    ui::CollectionView* collection_ = nullptr;
    PelloraUI::PelloraChip* selectChip_ = nullptr;
    PelloraUI::PelloraChip* cancelChip_ = nullptr;
    PelloraUI::PelloraBottomFade* bottomFade_ = nullptr;
    std::shared_ptr<ui::BarButtonItem> selectItem_;
    std::shared_ptr<ui::BarButtonItem> cancelItem_;
    std::shared_ptr<ui::BarButtonItem> restingLeftItem_;
    EditsDrawMemory memory_;
    std::optional<QString> chosenEditId_;
    double additionalBottomInset_ = 0;
    std::optional<YDAutoEdits::EditsViewModel::State> drawnState_;
    std::optional<runtime::TaskHandle<void>> landingTick_;
    std::function<void()> afterMenu_;
    std::optional<ImageLoads<QString>> posterLoads_;
    PelloraUI::PelloraButton* newVersionButton_ = nullptr;
    PelloraUI::PelloraButton* recutButton_ = nullptr;
    std::shared_ptr<ui::BarButtonItem> moreItem_;
    std::optional<VideoViewModel::State> drawnVideo_;
    QSet<QString> shownNearEnd_;
    std::unique_ptr<ui::ScrollViewDelegate> scrollWatch_;
    std::unique_ptr<PelloraUI::PelloraToaster> toaster_;
    QPointer<ui::GestureRecognizer> largeNameTap_;
    QPointer<ui::GestureRecognizer> smallNameTap_;
    bool hasAppeared_ = false;
    // Gone from the screen (covered or left): no redraw is timed until it comes back.
    bool offScreen_ = false;
    ui::SubscriptionBag subscriptions_;
};

} // namespace Pellora
