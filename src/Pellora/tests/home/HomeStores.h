#pragma once
// The footage, overlays and edits the home screen reads beside the library, as plain
// published values a test sets: each store publishes what the test sends and reads
// nothing by itself.

#include "Pellora/synced/OverlaysClientProtocol.h"
#include "PelloraCore/ClipPages.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "platform/runtime/Subject.h"

namespace Pellora::testing {

class HomeClips final : public PelloraCore::ClipsStoreProtocol {
public:
    using Clip = PelloraAPIContract::Components::Schemas::Clip;
    PelloraCore::ClipPagesTable pages() const override { return table.value(); }
    runtime::Publisher<PelloraCore::ClipPagesTable> pagesPublisher() const override { return table.publisher(); }
    runtime::Task<void> read(PelloraCore::ClipScope) override
    {
        ++reads;
        co_return;
    }
    std::function<void(const Clip&)> clipKeeper() override { return {}; }
    runtime::Task<void> takeBackUpload(QString) override { co_return; }
    // Clip edits are not what these tests use.
    runtime::Task<void> renameClip(QString, QString) override { co_return; }
    runtime::Task<void> moveClips(std::vector<QString>, std::optional<QString>) override { co_return; }
    runtime::Task<void> deleteClips(std::vector<QString>) override { co_return; }
    runtime::Task<void> setTags(std::vector<QString>, std::set<QString>, std::set<QString>) override { co_return; }

    void setAll(std::vector<Clip> clips, PelloraCore::ClipPages::Phase phase = PelloraCore::ClipPages::Phase::loaded())
    {
        PelloraCore::ClipPagesTable next = table.value();
        next[PelloraCore::ClipScope::all()] = PelloraCore::ClipPages{std::move(clips), phase};
        table.send(std::move(next));
    }

    runtime::CurrentValueSubject<PelloraCore::ClipPagesTable> table{PelloraCore::ClipPagesTable{}};
    int reads = 0;
};

class HomeOverlays final : public OverlaysClientProtocol {
public:
    OverlaysState state() const override { return subject.value(); }
    runtime::Publisher<OverlaysState> statePublisher() const override { return subject.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override { co_return; }
    std::optional<QString> upload(const PreparedOverlay&) override { return std::nullopt; }
    bool upload(const PreparedOverlay&, const QString&) override { return false; }
    void retryUpload(const QString&) override {}
    runtime::Task<void> rename(QString, QString) override { co_return; }
    runtime::Task<void> delete_(QString) override { co_return; }
    runtime::Task<std::vector<Overlay>> search(QString, OverlaySearchMode) override { co_return std::vector<Overlay>{}; }

    runtime::CurrentValueSubject<OverlaysState> subject{OverlaysState::initial()};
};

class HomeEdits final : public YDAutoEdits::EditsClientProtocol {
public:
    using Edit = YDAutoEdits::Edit;
    runtime::Task<Edit> document(QString) override { throw RUZadedaDUR::APIFailure::invalidResponse(); }
    runtime::Task<YDAutoEdits::EditSaveResult> save(QString, std::int64_t, std::optional<QString>,
                                                    YDVideoEditModel::EditProject) override
    {
        throw RUZadedaDUR::APIFailure::invalidResponse();
    }
    runtime::Task<std::optional<Edit>> rename(QString, QString) override { co_return std::nullopt; }
    YDAutoEdits::EditsState state() const override { return subject.value(); }
    runtime::Publisher<YDAutoEdits::EditsState> statePublisher() const override { return subject.publisher(); }
    runtime::Publisher<YDAutoEdits::EditsProblem> problems() const override { return problems_.publisher(); }
    runtime::Publisher<std::vector<Edit>> finished() const override { return finished_.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override { co_return; }
    void loadMore() override {}
    void setSort(YDAutoEdits::EditsSortOption) override {}
    void reset() override {}
    runtime::Task<std::vector<Edit>> create(std::vector<YDAutoEdits::NewEdit>) override { co_return std::vector<Edit>{}; }
    runtime::Task<bool> redo(QString, YDAutoEdits::EditOptions, std::optional<QString>,
                             std::vector<YDAutoEdits::ReferencePart>) override
    {
        co_return false;
    }
    void deleteEdits(std::vector<QString>) override {}
    runtime::Task<std::vector<Edit>> groupEdits(QString) override { co_return std::vector<Edit>{}; }
    runtime::Task<Edit> duplicate(QString, QString, QString, YDVideoEditModel::EditProject) override
    {
        throw RUZadedaDUR::APIFailure::invalidResponse();
    }

    // Every edit finished and loaded, no further page.
    void setLoaded(std::vector<Edit> projects, std::vector<Edit> processing = {},
                   std::optional<YDAutoEdits::EditsCursor> cursor = std::nullopt)
    {
        YDAutoEdits::EditsState next;
        next.projects = std::move(projects);
        next.processing = std::move(processing);
        next.projectsCursor = std::move(cursor);
        next.load = YDAutoEdits::EditsState::Load::loaded();
        subject.send(std::move(next));
    }

    runtime::CurrentValueSubject<YDAutoEdits::EditsState> subject{YDAutoEdits::EditsState{}};
    runtime::PassthroughSubject<YDAutoEdits::EditsProblem> problems_;
    runtime::PassthroughSubject<std::vector<Edit>> finished_;
};

} // namespace Pellora::testing
