#pragma once
// The edits store that works straight over the service: its state is what the
// service's two lists of edits answer, page by page (processing in pages of 60, at most
// five; projects in pages of 30 under the chosen sort, saved under "edits.sort"), and
// every change goes through EditsAPIProtocol and is shown without a reload. While the
// application is in front and some edit is transcribing or cutting, it polls the
// processing list every 5 seconds on the continuous clock, merges the first projects
// page when edits finished and announces the ready ones once on `finished`.
//
// Jobs are keyed: a newer reload, sort reload, poll or rename of the same edit replaces
// the older one; one redo per edit; writes never replace each other; `reset` stops all.
//
//   auto edits = LiveEditsClient::create({.api = api, .lifecycle = lifecycle, .defaults = defaults});
//   edits->start();
//   co_await edits->refresh();
//
// Main thread only. Tasks and subscriptions hold the client weakly.

#include "YDAutoEdits/EditsClientProtocol.h"
#include "YDConcurrency/LatestTasks.h"
#include "foundation/YDLifecycle/YDLifecycle.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Subject.h"

#include <QSet>
#include <QUuid>

#include <memory>

namespace defaults {
class Store;
}

namespace YDAutoEdits {

class LiveEditsClient final : public EditsClientProtocol, public std::enable_shared_from_this<LiveEditsClient> {
public:
    static constexpr std::int64_t projectsPageSize = 30;
    static constexpr std::int64_t processingPageSize = 60;
    static constexpr int processingPagesPerLoad = 5;
    static constexpr std::int64_t groupEditsLimit = 60;
    static constexpr std::chrono::seconds followInterval{5};
    static inline const QString sortKey = QStringLiteral("edits.sort");

    struct Dependencies {
        std::shared_ptr<PelloraCore::EditsAPIProtocol> api;
        std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle;
        std::shared_ptr<defaults::Store> defaults;
        // The follower waits on it; the continuous clock by default.
        std::shared_ptr<runtime::Clock> clock;
    };

    static std::shared_ptr<LiveEditsClient> create(Dependencies dependencies);
    ~LiveEditsClient() override;

    EditsState state() const override { return subject_.value(); }
    runtime::Publisher<EditsState> statePublisher() const override { return subject_.publisher(); }
    runtime::Publisher<EditsProblem> problems() const override { return problemSubject_.publisher(); }
    runtime::Publisher<std::vector<Edit>> finished() const override { return finishedSubject_.publisher(); }
    void start() override;
    runtime::Task<void> refresh() override;
    void loadMore() override;
    void setSort(EditsSortOption sort) override;
    void reset() override;
    runtime::Task<std::vector<Edit>> create(std::vector<NewEdit> edits) override;
    runtime::Task<bool> redo(QString editId, EditOptions options, std::optional<QString> referenceId,
                             std::vector<ReferencePart> referenceParts) override;
    void deleteEdits(std::vector<QString> ids) override;
    runtime::Task<std::vector<Edit>> groupEdits(QString groupId) override;
    runtime::Task<Edit> duplicate(QString sourceId, QString newId, QString name,
                                  YDVideoEditModel::EditProject project) override;
    runtime::Task<Edit> document(QString editId) override;
    runtime::Task<EditSaveResult> save(QString editId, std::int64_t version, std::optional<QString> name,
                                       YDVideoEditModel::EditProject project) override;
    runtime::Task<std::optional<Edit>> rename(QString editId, QString name) override;

    bool isFollowing() const { return poller_.has_value(); }

private:
    // The keys of the store's jobs.
    struct Run {
        enum class Kind { load, page, projects, poll, redo, rename, write };
        Kind kind = Kind::load;
        QString editId;
        QUuid write;
        bool operator==(const Run&) const = default;
        static Run of(Kind kind) { return {kind, {}, {}}; }
    };
    struct RunHash {
        std::size_t operator()(const Run& run) const;
    };

    explicit LiveEditsClient(Dependencies dependencies);

    template <typename F>
    void change(F&& edit)
    {
        EditsState next = subject_.value();
        edit(next);
        publish(std::move(next));
    }
    void publish(EditsState next);
    void restoreSort();
    void lifecycleChanged(YDLifecycle::AppLifecycleEvent event);
    runtime::Task<void> load();
    runtime::Task<std::vector<Edit>> loadProcessing();
    runtime::Task<void> reloadProjects();
    void follow();
    runtime::Task<void> followOnce();
    runtime::Task<void> poll();
    void upsert(const Edit& edit);
    void replace(const QString& id, const Edit& edit);

    Dependencies deps_;
    runtime::CurrentValueSubject<EditsState> subject_{EditsState::initial()};
    runtime::PassthroughSubject<EditsProblem> problemSubject_;
    runtime::PassthroughSubject<std::vector<Edit>> finishedSubject_;
    runtime::AnyCancellable lifecycleSubscription_;
    std::optional<runtime::TaskHandle<void>> poller_;
    bool isActive_ = true;
    YDConcurrency::LatestTasks<Run, RunHash> runs_;
    std::optional<runtime::TaskHandle<void>> loading_;
    QSet<QString> redoing_;
};

} // namespace YDAutoEdits
