#pragma once
// The model of the "New Video" sheet: it gathers the takes of a new video from the Photos
// stand-in ("Camera roll") and from the library's takes ("Your footage"), holds the limit
// of 50 takes a video, and makes the video one of three ways: film new takes for it, ask
// for an auto edit of the takes, or open a plain version of them in the editor. Making
// creates the video in the folder the sheet was opened from, queues the picked Photos
// videos for upload with the new video as their group, and routes on through the sheet's
// router.
//
//   auto model = MakeVideoViewModel::create(folderId, dependencies);
//   model->start();
//   model->setSource(MakeVideoViewModel::Source::footage);
//   model->togglePick(clipId);
//   model->autoEdit();
//
// Main thread only. Tasks and the subscription hold the model weakly; a task still
// running when the sheet closes runs to its end and its route finds nothing to do.

#include "Pellora/clip-grid/ClipTileItem.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/services/PlainVersionMaking.h"
#include "Pellora/common/PreviewItem.h"
#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "PelloraCore/footage/ClipFirstLines.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraCore/library/FootageAPIProtocol.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <QDateTime>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

// What the router shows over the new video's page after "Open in Editor".
struct MakeVideoNotice {
    enum class Kind { waiting, failed };
    Kind kind = Kind::failed;
    std::optional<PlainVersionWait> wait; // waiting
    QString text;                         // failed

    static MakeVideoNotice waiting(PlainVersionWait wait) { return {Kind::waiting, wait, {}}; }
    static MakeVideoNotice failed(QString text) { return {Kind::failed, std::nullopt, std::move(text)}; }
    bool operator==(const MakeVideoNotice&) const = default;
};

// The sheet's routes. The four that make something show the new video's page, close the
// sheet and then do their follow-up over the page.
class MakeVideoRouting {
public:
    using Links = std::function<runtime::Task<std::optional<QUrl>>(QString)>;

    virtual ~MakeVideoRouting() = default;
    virtual void close() = 0;
    virtual void preview(std::vector<PreviewItem> items, int index, Links links,
                         std::function<bool(QString)> isPicked, std::function<void(QString)> pickTake) = 0;
    virtual void film(const QString& videoId) = 0;
    virtual void autoEdit(const QString& videoId, std::vector<QString> clipIds) = 0;
    virtual void openEditor(const QString& videoId, const QString& editId) = 0;
    virtual void showNotice(const QString& videoId, const MakeVideoNotice& notice) = 0;
};

class MakeVideoViewModel : public std::enable_shared_from_this<MakeVideoViewModel> {
    struct Private {};

public:
    using Clip = PelloraAPIContract::Components::Schemas::Clip;

    static constexpr int limit = 50;

    enum class Source { cameraRoll, footage };
    enum class Making { autoEdit, editor, camera };

    struct State {
        Source source = Source::cameraRoll;
        std::vector<ClipTileItem> tiles;
        PelloraCore::ClipPages::Phase phase = PelloraCore::ClipPages::Phase::loading();
        int count = 0;
        std::optional<Making> making;
        bool hasMore = false; // the footage has clips after the tiles' (showMore reads them)

        bool operator==(const State&) const = default;
    };

    struct Dependencies {
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<PelloraCore::ClipFirstLinesProtocol> firstLines;
        std::shared_ptr<PelloraCore::FootageAPIProtocol> footage;
        std::shared_ptr<PlainVersionMaking> versions;
        std::shared_ptr<MakeVideoRouting> router;
        std::function<QDateTime()> now;
        std::function<void(PelloraUI::PelloraHaptic)> play;
    };

    static std::shared_ptr<MakeVideoViewModel> create(std::optional<QString> folderId, Dependencies dependencies);
    MakeVideoViewModel(Private, std::optional<QString> folderId, Dependencies dependencies);

    // Publishes the first state and follows the inputs; called once.
    void start();

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    runtime::Publisher<QString> notices() const { return noticeSubject_.publisher(); }
    const std::optional<QString>& folderId() const { return folderId_; }
    const Dependencies& dependencies() const { return dependencies_; }

    void setSource(Source source);
    // The whole current Photos selection, in selection order.
    void setPhotos(std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> photos);
    // Whether the pick changed.
    bool togglePick(const QString& clipId);
    // Reads every clip of the library again (the failed state's "Try Again").
    void readFootage();
    // Asks for the footage's next page while it has more (the grid nears its end).
    void showMore();

    void filmNewTakes();
    void autoEdit();
    void openInEditor();
    void cancel();

    void preview(const QString& clipId);
    bool isPicked(const QString& clipId) const;
    runtime::Task<std::optional<QUrl>> playLink(QString clipId) const;

    // "A video takes up to 50 takes."
    static QString limitText();
    // The tiles of the library's ready takes, in the pages' order.
    static std::vector<ClipTileItem> tiles(const PelloraCore::ClipPagesTable& pages, const PelloraCore::ClipLines& lines,
                                           const std::vector<QString>& picked);

private:
    struct Inputs {
        PelloraCore::ClipPagesTable pages;
        PelloraCore::ClipLines lines;
        std::vector<QString> footage;
        Source source;
        std::optional<Making> making;
        int photoCount;
    };
    State makeState(const Inputs& inputs) const;
    void apply(const Inputs& inputs);
    void make(Making making, std::function<void(const QString& videoId)> then);
    bool canMakeWithPicks() const;

    Dependencies dependencies_;
    std::optional<QString> folderId_;
    runtime::CurrentValueSubject<State> state_{State{}};
    runtime::PassthroughSubject<QString> noticeSubject_;
    std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> photos_;
    runtime::CurrentValueSubject<std::vector<QString>> footage_{std::vector<QString>{}};
    runtime::CurrentValueSubject<Source> source_{Source::cameraRoll};
    runtime::CurrentValueSubject<std::optional<Making>> making_{std::nullopt};
    runtime::CurrentValueSubject<int> photoCount_{0};
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora
