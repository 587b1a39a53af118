#pragma once
// The welcome intro's phone, playing the script on the application's real screens: the
// camera screen, the camera-roll picker, the takes-done sheet and the export pack, fed
// with the canned samples, plus the drawn AI-cut page and posted video. A drawn
// fingertip moves to the real buttons (found by their accessibility identifiers) and
// presses them in look only: nothing is ever triggered. Each new loop brings a fresh
// camera roll and takes sheet. The welcome screen attaches it once and hands it every
// frame. Main thread.
//
//   auto showcase = std::make_unique<WelcomeShowcase>(dependencies);
//   showcase->attach(screen);
//   showcase->show(WelcomeScript::frame(loop, beat, elapsed), true);

#include "Pellora/autoedit/CameraRollViewController.h"
#include "Pellora/welcome/WelcomePage.h"
#include "Pellora/welcome/WelcomeScript.h"
#include "Pellora/project/TakesDoneViewController.h"
#include "YDVideoCapture/screen/RecordingViewController.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "PelloraUI/intro/PelloraPhoneView.h"
#include "YDExports/ExportCenter.h"
#include "YDExports/ExportDestination.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/ViewController.h"

#include <QHash>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace defaults {
class Store;
}
namespace PelloraUI {
class PelloraFeedPostView;
class PelloraFingertipView;
} // namespace PelloraUI
namespace ui {
class Control;
}

namespace Pellora {

class CameraRollViewModel;
class ExportPackViewModel;
class WelcomeCutView;

class WelcomeShowcase {
public:
    struct Dependencies {
        YDDesignSystem::ComponentTheme theme;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<YDExports::ExportCenterProtocol> exports;
        std::shared_ptr<YDExports::ExportDestination> destination;
        std::shared_ptr<defaults::Store> defaults;
    };

    // What the fingertip last showed.
    struct Pointed {
        std::optional<WelcomeTarget> target;
        bool pressing = false;
        bool operator==(const Pointed&) const = default;
    };

    static constexpr double screenWidth = 402;
    static constexpr double screenHeight = 874;
    static constexpr double topInset = 62;
    static constexpr double bottomInset = 34;

    explicit WelcomeShowcase(Dependencies dependencies);
    ~WelcomeShowcase();
    WelcomeShowcase(const WelcomeShowcase&) = delete;
    WelcomeShowcase& operator=(const WelcomeShowcase&) = delete;

    // The identifier of the control the fingertip looks for.
    static QString accessibilityIdentifier(const WelcomeTarget& target);
    // The first visible view under `view` (depth first, hidden subtrees skipped) with
    // that identifier.
    static QWidget* findView(QWidget* view, const QString& identifier);

    // Puts the phone's screens in place under `parent`; once.
    void attach(ui::ViewController* parent);
    void show(const WelcomeFrame& frame, bool animated);

    PelloraUI::PelloraPhoneView* phone() const { return phone_; }
    YDVideoCapture::RecordingViewController* camera() const { return camera_; }
    WelcomeCutView* cut() const { return cut_; }
    PelloraUI::PelloraFeedPostView* feed() const { return feed_; }
    PelloraUI::PelloraFingertipView* fingertip() const { return fingertip_; }
    QWidget* pickerCard() const { return pickerCard_; }
    QWidget* takesSheet() const { return takesSheet_; }
    QWidget* exportSheet() const { return exportSheet_; }
    ui::View* takesDim() const { return takesDim_; }
    ui::View* exportDim() const { return exportDim_; }
    WelcomePage* cutPage() const { return cutPage_; }
    WelcomePage* feedPage() const { return feedPage_; }
    CameraRollViewController* pickerScreen() const { return pickerScreen_; }
    const std::shared_ptr<CameraRollViewModel>& pickerModel() const { return pickerModel_; }
    TakesDoneViewController* takes() const { return takes_; }
    const std::shared_ptr<ExportPackViewModel>& exportPack() const { return exportModel_; }
    const std::optional<Pointed>& pointed() const { return pointed_; }
    const std::optional<WelcomeFrame>& shown() const { return shown_; }
    ui::Control* pressed() const { return pressed_; }
    // How many times the sheets and pages were laid out (a cross-dissolve counts once).
    int layouts() const { return layouts_; }

private:
    void addChild(ui::ViewController* child, const QRectF& frame, QWidget* container, double top, double bottom);
    void removeChild(ui::ViewController* child);
    void makeExportPack();
    void rebuild(const WelcomeFrame& frame);
    void syncPicks(int count);
    void layout(const WelcomeFrame& frame);
    // Hides the screens under a full page (all: shows every one, for a move between them).
    void showCovered(bool all);
    void point(const std::optional<WelcomeTarget>& target, bool pressing, bool animated);
    void hideFingertip(bool animated);
    QWidget* targetView(const WelcomeTarget& target);
    // Moves a view by (dx, dy) from its resting frame.
    void place(QWidget* view, double dx, double dy);

    QPointer<PelloraUI::PelloraPhoneView> phone_;
    Dependencies dependencies_;
    QPointer<YDVideoCapture::RecordingViewController> camera_;
    WelcomeCutView* cut_;
    PelloraUI::PelloraFeedPostView* feed_;
    PelloraUI::PelloraFingertipView* fingertip_;
    QPointer<WelcomePage> cutPage_;
    QPointer<WelcomePage> feedPage_;
    ui::View* pickerCard_;
    ui::View* takesDim_;
    ui::View* exportDim_;
    ui::View* takesSheet_;
    ui::View* exportSheet_;
    QPointer<CameraRollViewController> pickerScreen_;
    std::shared_ptr<CameraRollViewModel> pickerModel_;
    QPointer<TakesDoneViewController> takes_;
    QPointer<ui::ViewController> exportNavigation_;
    std::shared_ptr<ExportPackViewModel> exportModel_;
    QPointer<ui::ViewController> parent_;
    std::map<std::pair<int, int>, QPointer<QWidget>> targets_;
    std::optional<Pointed> pointed_;
    QPointer<ui::Control> pressed_;
    std::optional<WelcomeFrame> shown_;
    runtime::AnyCancellable subscription_;
    QHash<QWidget*, QRectF> resting_;
    int layouts_ = 0;
};

} // namespace Pellora
