#pragma once
// MacUpdateFloor: while the update gate requires an update, every top-level window of the
// application is covered by one MacUpdateRequiredViewController over its whole content:
// raised, taking the keyboard focus (typed text loses it), the window's own actions
// disabled, so nothing under a cover can be used. Windows that show while the update is
// required are covered as they come. When the gate stops asking, the covers hide (each is
// made once per window and shown again) and each window gets its focus and actions back.
// A required ask also starts one update check when the updater runs; the cover's button
// updates through it, or opens the download page ("/mac/" on the product's web domain)
// when none runs. An offered update never covers anything.
//
//   auto floor = std::make_shared<MacUpdateFloor>(MacUpdateFloor::Dependencies{...});
//   floor->start();   // once, by SoftwareUpdates::start
//
// Main thread only. Lives for the process; every callback holds it weakly. Stacking one
// window over another is not something every desktop allows, so the cover lives inside
// each window instead.

#include "Pellora/desktop/windows/SoftwareUpdates.h"
#include "PelloraCore/setup/UpdateGate.h"
#include "foundation/YDLifecycle/YDLifecycle.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/AnyCancellable.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;

namespace Pellora {

class MacUpdateFloor : public std::enable_shared_from_this<MacUpdateFloor> {
public:
    struct Dependencies {
        std::shared_ptr<PelloraCore::UpdateGate> gate;
        YDDesignSystem::ComponentTheme theme;
        std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle;
        std::weak_ptr<MacUpdating> updates;
        std::function<void(QUrl)> openURL;
        QString webDomain;
        // The windows to cover: the application's top-level windows unless a test says.
        std::function<std::vector<QWidget*>()> windows;
    };

    explicit MacUpdateFloor(Dependencies dependencies);
    ~MacUpdateFloor();

    void start();
    void apply(const std::optional<PelloraCore::UpdateAsk>& ask);
    void coverWindows();

    bool isRequired() const { return isRequired_; }
    // The covers up now, one per window.
    std::vector<QWidget*> covers() const;
    // "https://" + web domain + "/mac/"; invalid without a domain.
    QUrl downloadPage() const;

    static std::vector<QWidget*> applicationWindows();

private:
    struct Cover {
        QPointer<QWidget> window;
        QPointer<QWidget> view;
        QPointer<QObject> controller;
        QPointer<QWidget> focusBefore;
        std::vector<QPointer<QAction>> disabled;
        // The button's title the view was made with: a cover is made once per window and
        // shown again while that still holds.
        QString title;
        bool up = false;
    };

    QString buttonTitle() const;
    void makeCover(QWidget* window);
    void raise(Cover& cover);
    void uncoverWindows();

    Dependencies dependencies_;
    bool isRequired_ = false;
    std::vector<Cover> covers_;
    std::vector<runtime::AnyCancellable> subscriptions_;
    QPointer<QObject> showWatcher_;
};

} // namespace Pellora
