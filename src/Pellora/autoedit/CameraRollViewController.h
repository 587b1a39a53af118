#pragma once
// CameraRollViewController: the picker of videos from the photo library: a header (close,
// a title pill naming the album that opens the album list, Manage under limited access),
// a three-column grid of the album's videos with their thumbnails, and a footer with
// "Select multiple", Preview and Next. Access and empty states are drawn behind the grid;
// the album list lies over the grid and footer while open. It draws the model's state
// and hands every tap to the model; the only work of its own is fetching thumbnails.
//
//   auto* picker = new CameraRollViewController(model, library, theme, activations.publisher());
//
// Main thread only. Every action, sink and thumbnail task holds the screen weakly.

#include "Pellora/autoedit/CameraRollViewModel.h"
#include "PelloraUI/cells/PelloraRollControls.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/collections/CollectionView.h"

#include <QHash>
#include <QPointer>

#include <cmath>
#include <deque>
#include <memory>

namespace Pellora {

class CameraRollViewController : public ui::ViewController {
public:
    static constexpr double headerHeight = 66;
    static constexpr double footerHeight = 70;
    static constexpr double nextWideWidth = 168;
    static constexpr double nextMinimumWidth = 120;
    static constexpr int pictureLimit = 240;
    static constexpr QSizeF tilePoints{140, 187};

    CameraRollViewController(std::shared_ptr<CameraRollViewModel> viewModel, std::shared_ptr<CameraRollLibrary> library,
                             YDDesignSystem::ComponentTheme theme, runtime::Publisher<std::monostate> active);
    ~CameraRollViewController() override;

    const CameraRollState& shown() const { return shown_; }
    ui::CollectionView* grid() const { return grid_; }
    ui::CollectionView* albumList() const { return albumList_; }
    PelloraUI::PelloraStateView* status() const { return status_; }
    PelloraUI::PelloraTitlePill* titlePill() const { return titlePill_; }
    PelloraUI::PelloraButton* manageButton() const { return manageButton_; }
    PelloraUI::PelloraButton* nextButton() const { return nextButton_; }
    PelloraUI::PelloraButton* previewButton() const { return previewButton_; }
    PelloraUI::PelloraCheckToggle* multiple() const { return multiple_; }
    // Whether the status view stands behind the grid now.
    bool showsStatus() const;
    // The width the Next button takes now.
    double nextWidth() const;
    // How far the header pull moves the screen down now.
    double pullOffset() const { return pull_.value(); }
    // Thumbnail fetches under way, by video id.
    int loadsRunning() const { return int(loads_.size()); }

    // The placeholder tone of an id: its last two characters read as hexadecimal, 0 when
    // they are not.
    static int tone(const QString& text);
    // "Video, 1 minute, 5 seconds".
    static QString spokenLength(double seconds);

    bool accessibilityPerformEscape() override;

protected:
    void viewDidLoad() override;

private:
    class VideoCell;
    void render(const CameraRollState& state);
    void showAccess(const CameraRollState& state);
    void update(const CameraRollState& state, const CameraRollState& previous);
    void configureVideo(ui::CollectionViewCell& cell, const QString& id);
    void configureAlbum(ui::CollectionViewCell& cell, const QString& item);
    void loadPicture(const QString& id);
    void pictureArrived(const QString& id);
    void cellLeft(const QString& id);
    void layoutScreen();
    void pulled(ui::GestureRecognizer& gesture);
    void showAlbums(bool shows);
    void placeAlbumList();
    std::optional<QImage> picture(const QString& id) const;

    std::shared_ptr<CameraRollViewModel> viewModel_;
    std::shared_ptr<CameraRollLibrary> library_;
    YDDesignSystem::ComponentTheme theme_;
    runtime::Publisher<std::monostate> active_;
    std::vector<runtime::AnyCancellable> subscriptions_;

    QPointer<ui::View> header_, headerRule_, footer_, footerRule_, body_;
    QPointer<PelloraUI::PelloraStateView> status_;
    QPointer<PelloraUI::PelloraTitlePill> titlePill_;
    QPointer<PelloraUI::PelloraIconButton> closeButton_;
    QPointer<PelloraUI::PelloraButton> manageButton_;
    QPointer<PelloraUI::PelloraCheckToggle> multiple_;
    QPointer<PelloraUI::PelloraButton> nextButton_, previewButton_;
    QPointer<ui::CollectionView> grid_, albumList_;
    double previewWordWidth_ = 0;
    // 0: the album list in place; 1: just above the body, hidden by its clipping.
    ui::AnimatedValue<double> albumShift_{1.0, [this] { placeAlbumList(); }};
    ui::AnimatedValue<double> pull_{0.0, [this] {
        if (QWidget* root = viewIfLoaded())
            root->move(root->x(), int(std::lround(pull_.value())));
    }};
    bool nextWide_ = false;

    CameraRollState shown_ = CameraRollState::initial();
    QHash<QString, QImage> pictures_;
    std::deque<QString> pictureOrder_;
    QHash<QString, double> lengths_;
    QHash<QString, runtime::TaskHandle<void>> loads_;
};

} // namespace Pellora
