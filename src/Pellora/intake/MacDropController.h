#pragma once
// Files and folders dragged from the file manager onto the main window. While a drag is
// over the main area (or, through FinderDropTaking, over a sidebar row) the controller
// shows the drop highlight with a preview of what the drop would make; the plan numbers
// join once every dragged thing was found in place and listed. On a drop it loads the
// items, hands them to the intake, shows the receipt's notes as one toast and, when the
// drop made exactly one new video with 1 to 50 takes, opens that video and offers its
// auto edit. The upload panels' picks go through the same `take`.
//
// A drag is "text/uri-list", one URL per dragged thing; a drag with a source inside this
// application is refused, and only a copy is ever proposed (a move would let the file
// manager delete the file). A drag session runs from the first enter on one of the
// window's drop views to the drop, or to a leave that no view's enter follows in the
// same loop turn.
//
//   auto drops = std::make_shared<MacDropController>(MacDropController::Dependencies{...});
//   drops->attach(mainArea);
//   sidebar->setFinderDrops(drops);                   // FinderDropTaking
//   co_await drops->take(picked, 0, target);           // a file panel's answer
//
// Main thread only. Every task checks, after each suspension, that the controller and
// the drag session are still the same before it writes anything.

#include "Pellora/intake/DropPlan.h"
#include "Pellora/intake/DropPreview.h"
#include "Pellora/services/plain/FolderListing.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/intake/TakeIntaking.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "YDAutoEdits/AutoEditSetupValues.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDropEvent;
class QMimeData;
class QWidget;

namespace Pellora {

class DropTargetView;

// The window's way out for what a drop made: the toast and the navigation.
class MacDropRouting {
public:
    virtual ~MacDropRouting() = default;
    // Opens the video's page and presents the auto-edit sheet for those takes over it.
    virtual void openVideo(const QString& projectId, const std::vector<QString>& clipIds) = 0;
    // Shows the lines as one toast.
    virtual void showNotes(const QStringList& notes) = 0;
};

// One drag over the window's drop views, as those views see it.
struct DropSession {
    const QMimeData* data = nullptr;
    // Dragged from inside this application.
    bool isLocal = false;

    static DropSession of(const QDropEvent& event);
    friend bool operator==(const DropSession& a, const DropSession& b) { return a.data == b.data; }
};

class MacDropController;

// What the sidebar asks of the drop controller for drags over its rows.
class FinderDropTaking {
public:
    enum class Source { content, sidebar };
    // What the main area shows now.
    struct Shown {
        // The id of the folder section shown, none for any other section.
        std::optional<QString> folderId;
        // The project id of the video page on top of the main navigation.
        std::optional<QString> videoId;
        bool foldersOpen = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    virtual ~FinderDropTaking() = default;
    virtual bool canHandle(const DropSession& session) const = 0;
    virtual Shown shown() const = 0;
    // The target of the row under the pointer, none when it takes no drop.
    virtual void update(const DropSession& session, std::optional<DropTarget> target, Source source) = 0;
    virtual void exit(Source source) = 0;
    virtual void end(const DropSession& session) = 0;
    virtual void perform(const DropSession& session, DropTarget into) = 0;
    // A drop view the drag left: the drag ends unless a drop view sees it again in this
    // loop turn.
    virtual void left(const DropSession& session) = 0;
};

class MacDropController final : public QObject, public FinderDropTaking {
public:
    struct Dependencies {
        std::shared_ptr<TakeIntaking> intake;
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<const FolderListing> listing;
        std::shared_ptr<MacDropRouting> router;
        PelloraUI::ComponentTheme theme;
        std::function<Shown()> shown;
        std::function<QDateTime()> now;
        // The name of a new video of loose files, for the previews' plans; unset:
        // `defaultVideoName`.
        DefaultVideoNaming defaultName = nullptr;
    };

    explicit MacDropController(Dependencies dependencies);
    ~MacDropController() override;

    // Takes drags over `content`, where the highlight is placed.
    void attach(QWidget* content);
    // Where a drop on the main area goes: the video on top, else the shown folder while
    // folders are open, else the top of the library.
    DropTarget contentTarget() const;
    // The intake and what follows it: notes first, then the one new video opened.
    runtime::Task<void> take(std::vector<DroppedItem> items, std::int64_t notInPlace, DropTarget into);

    bool canHandle(const DropSession& session) const override;
    Shown shown() const override { return dependencies_.shown(); }
    void update(const DropSession& session, std::optional<DropTarget> target, Source source) override;
    void exit(Source source) override;
    void end(const DropSession& session) override;
    void perform(const DropSession& session, DropTarget into) override;
    void left(const DropSession& session) override;

    // The highlight, made on first use.
    DropTargetView* overlay();
    // Whether a drag is in progress, and whether its dragged things have been listed.
    bool isDragging() const { return drag_.has_value(); }
    bool isListed() const { return drag_ && drag_->listed.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drag {
        std::uint64_t id = 0;
        DropSession session;
        std::vector<QString> folders;
        std::int64_t files = 0;
        std::optional<runtime::TaskHandle<void>> listing;
        std::optional<std::vector<DroppedListing>> listed;
        struct ShownTarget {
            Source source;
            DropTarget target;
        };
        std::optional<ShownTarget> shown;
        std::optional<std::pair<DropTarget, DropPreview::Planned>> planned;
    };

    void beginDrag(const DropSession& session);
    std::optional<DropPreview> preview(const DropTarget& target);
    void show(const DropPreview& preview);
    void placeOverlay();
    void hideOverlay();

    Dependencies dependencies_;
    QPointer<QWidget> content_;
    QPointer<DropTargetView> overlay_;
    std::optional<Drag> drag_;
    std::uint64_t drags_ = 0;
    // Counts the drop views' sightings of a drag, so a leave can tell whether another
    // view took the drag over in the same loop turn.
    std::uint64_t sightings_ = 0;
};

// The router over the main window: notes as a toast in the toaster's own window; a video
// opened through the main container, with the auto-edit sheet over its page once the
// page is on screen.
class MacDropRouter final : public MacDropRouting {
public:
    struct Dependencies {
        // Shows the text as one neutral toast without action.
        std::function<void(const QString& text)> toast;
        // Opens the video's page (returning to an open one) and calls back with the page
        // on top once any transition has finished; never calls back when the main
        // container is gone, and with null when the navigation has no top page.
        std::function<void(const QString& projectId, std::function<void(ui::ViewController* topPage)> whenShown)> openPage;
        // Presents the auto-edit sheet over a page (the auto-edit factory's `present`).
        std::function<void(YDAutoEdits::AutoEditOrigin origin, ui::ViewController* over)> autoEdit;
    };

    explicit MacDropRouter(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

    void openVideo(const QString& projectId, const std::vector<QString>& clipIds) override;
    void showNotes(const QStringList& notes) override;

private:
    Dependencies dependencies_;
};

} // namespace Pellora
