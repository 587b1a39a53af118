#pragma once
// The model of the sheet that picks one clip of the library to lay over an edit: the
// library's ready clips as tiles (those already in the edit marked), a search of the
// footage by meaning, videos brought in from Photos without leaving the sheet, and the
// answer, given exactly once.
//
//   auto model = VideoPickerViewModel::create(usedIds, videoId, dependencies);
//   model->start();
//   model->pick(clipId);   // the router's finish gets the id, once
//
// Main thread only. The search runs in a main-thread task that holds the model weakly;
// a newer search, a cleared one or a released model cancels it, and a cancelled search
// never publishes.

#include "Pellora/clip-grid/ClipTileItem.h"
#include "PelloraCore/footage/ClipFirstLines.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraCore/footage/SearchAPIProtocol.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class VideoPickerRouting {
public:
    virtual ~VideoPickerRouting() = default;
    // Hands the answer to the caller once and closes the sheet.
    virtual void finish(std::optional<QString> clipId) = 0;
    // The Photos picker for one video; an empty list when nothing was chosen.
    virtual void pickFromPhotos(std::function<void(std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>>)> picked) = 0;
};

class VideoPickerViewModel : public std::enable_shared_from_this<VideoPickerViewModel> {
public:
    struct Dependencies {
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<PelloraCore::ClipFirstLinesProtocol> firstLines;
        std::shared_ptr<PelloraCore::SearchAPIProtocol> search;
        std::shared_ptr<VideoPickerRouting> router;
        std::function<void(PelloraUI::PelloraHaptic)> play;
    };
    struct Search {
        enum class Kind { found, failed, off, searching };
        Kind kind = Kind::off;
        std::vector<QString> clipIds; // found
        QString message;              // failed
        bool canRetry = false;        // failed

        static Search found(std::vector<QString> ids) { return {Kind::found, std::move(ids), {}, false}; }
        static Search failed(QString message, bool canRetry) { return {Kind::failed, {}, std::move(message), canRetry}; }
        static Search off() { return {}; }
        static Search searching() { return {Kind::searching, {}, {}, false}; }
        bool operator==(const Search&) const = default;
    };
    struct State {
        std::vector<ClipTileItem> tiles;
        PelloraCore::ClipPages::Phase phase = PelloraCore::ClipPages::Phase::loading();
        Search search;
        bool hasMore = false; // the library has clips after the tiles' (showMore reads them)
        bool operator==(const State&) const = default;
    };

    static std::shared_ptr<VideoPickerViewModel> create(QSet<QString> used, std::optional<QString> projectId,
                                                        Dependencies dependencies);
    ~VideoPickerViewModel();

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    std::vector<QString> imported() const { return imported_.value(); }

    void start();
    void readClips();
    // Asks for the library's next page while it has more (the grid nears its end).
    void showMore();
    void textChanged(const QString& text);
    void runSearch();
    void clearSearch();
    bool canPick(const QString& clipId) const;
    void pick(const QString& clipId);
    void cancel();
    void importFromPhotos();

    // What a failed search shows.
    static QString searchFailureText(const RUZadedaDUR::APIFailure& failure);
    // The query sent for a typed text: trimmed, at most 200 characters.
    static QString query(const QString& text);

private:
    VideoPickerViewModel(QSet<QString> used, std::optional<QString> projectId, Dependencies dependencies);

    State buildState(const PelloraCore::ClipPagesTable& pages, const DAVuvuvoziz::UploadQueueState& queue,
                     const PelloraCore::ClipLines& lines, const std::vector<QString>& imported,
                     const Search& search) const;
    void publish(State next);
    void stopSearch();

    runtime::CurrentValueSubject<State> state_{State{}};
    QSet<QString> used_;
    std::optional<QString> projectId_;
    Dependencies dependencies_;
    runtime::CurrentValueSubject<std::vector<QString>> imported_{std::vector<QString>{}};
    runtime::CurrentValueSubject<Search> search_{Search::off()};
    QString text_;
    std::optional<runtime::TaskHandle<void>> searching_;
    bool isFinished_ = false;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora
