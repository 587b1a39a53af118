#pragma once
// The model of the "Search in" sheet, which chooses the video a take search looks in:
// every video of the library as a row (with its take count and cover clip), the video
// chosen when the sheet opened, and the typed text that narrows the rows by name.
//
//   auto model = VideoFilterViewModel::create(library, clips, router, currentVideoId);
//   model->start();
//   model->setQuery(field->text());
//   rows = VideoFilterViewModel::matching(model->state().all, model->state().query);
//
// Main thread only.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/services/ListTexts.h"
#include "PelloraCore/library/ClipPages.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <memory>

namespace Pellora {

class VideoFilterRouting {
public:
    virtual ~VideoFilterRouting() = default;
    // Hands the choice (none for all videos) to the opener and closes the sheet.
    virtual void pick(std::optional<QString> videoId) = 0;
    virtual void close() = 0;
};

class VideoFilterViewModel : public std::enable_shared_from_this<VideoFilterViewModel> {
public:
    struct State {
        std::vector<ProjectListItem> all; // every video, in the library's order
        std::optional<QString> pickedId;  // fixed while the sheet is open; none for all videos
        QString query;                    // trimmed

        bool operator==(const State&) const = default;
    };

    static std::shared_ptr<VideoFilterViewModel> create(std::shared_ptr<LibraryClientProtocol> library,
                                                        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                                                        std::shared_ptr<VideoFilterRouting> router,
                                                        std::optional<QString> pickedId);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    VideoFilterRouting& router() const { return *router_; }

    void start();
    void setQuery(const QString& text);

    // The items whose video name holds the query, ignoring case and accents; all of them
    // for an empty query. Only the name is searched.
    static std::vector<ProjectListItem> matching(const std::vector<ProjectListItem>& items, const QString& query);

private:
    VideoFilterViewModel(std::shared_ptr<LibraryClientProtocol> library,
                         std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                         std::shared_ptr<VideoFilterRouting> router, std::optional<QString> pickedId);
    void apply(const LibraryState& library, const PelloraCore::ClipPagesTable& pages);

    std::shared_ptr<LibraryClientProtocol> library_;
    std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips_;
    std::shared_ptr<VideoFilterRouting> router_;
    runtime::CurrentValueSubject<State> state_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora
