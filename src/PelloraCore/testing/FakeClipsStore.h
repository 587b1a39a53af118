#pragma once
// The clips store of a test. Alone, it publishes the table of pages the test sets and
// reads nothing by itself; over a real store (the second constructor) it hands every
// call to that one, only recording it, holding or refusing the edits when told.
//
//   auto clips = std::make_shared<PelloraCore::testing::FakeClipsStore>();
//   clips->setAll({take});                          // the all-clips scope, loaded
//   clips->refusals = {std::nullopt, APIFailure::server(503)}; // the second edit fails
//   ... the code under test ...
//   EXPECT_EQ(clips->calls, (QStringList{"move c1 v1", "move c2 v1"}));
//
// Alone, `clip` finds the clips of the published pages and those `remember` was given,
// ids compared without regard to letter case (through an index, as the synced store's).
// A read, a read of more and a look-up are recorded (and handed to the real store); a read
// is also handed to `onRead`; with `readOutcome` set it also publishes
// the scope `loading` and, on the next turn of the main executor, that outcome, as the
// library's first read does. The keeper records each clip's id in `kept`; taking back an
// upload records the id in `takenBack`.
//
// The edits record a line in `calls` ("rename <id> <name>", "move <ids> <video or ->",
// "delete <ids>", "tag <ids>", ids joined by ","; a tag write's added and removed tags go
// to `tagWrites` too); while `holdsEdits` each then waits in `held` until the test resumes
// it; then it takes the first of `refusals` (one entry per coming edit: none lets it pass,
// a failure is thrown).
//
// Main thread only, as the interface.

#include "PelloraCore/library/ClipPages.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Subject.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QHash>
#include <QStringList>

namespace PelloraCore::testing {

class FakeClipsStore final : public ClipsStoreProtocol {
public:
    using Clip = PelloraAPIContract::Components::Schemas::Clip;

    FakeClipsStore();
    explicit FakeClipsStore(std::shared_ptr<ClipsStoreProtocol> real);

    ClipPagesTable pages() const override;
    runtime::Publisher<ClipPagesTable> pagesPublisher() const override;
    runtime::Publisher<std::shared_ptr<const ClipPagesTable>> sharedPagesPublisher() const override;
    runtime::Task<void> read(ClipScope scope) override;
    void readMore(const ClipScope& scope) override;
    runtime::Task<void> lookUp(std::vector<QString> clipIds) override;
    std::function<void(const Clip&)> clipKeeper() override;
    runtime::Task<void> takeBackUpload(QString clipId) override;
    std::optional<Clip> clip(const QString& clipId) const override;
    runtime::Task<void> renameClip(QString clipId, QString name) override;
    runtime::Task<void> moveClips(std::vector<QString> clipIds, std::optional<QString> projectId) override;
    runtime::Task<void> deleteClips(std::vector<QString> clipIds) override;
    runtime::Task<void> setTags(std::vector<QString> clipIds, std::set<QString> addTagIds,
                                std::set<QString> removeTagIds) override;

    // Alone only: publish the scope's pages (the other scopes stay as they are).
    void set(const ClipScope& scope, ClipPages pages);
    void setAll(std::vector<Clip> clips, ClipPages::Phase phase = ClipPages::Phase::loaded());
    // Makes `clip` find these without publishing them.
    void remember(const std::vector<Clip>& clips);
    // Publishes an empty table and forgets the remembered clips.
    void clear();

    // Set by the test.
    std::function<void(const ClipScope&)> onRead;
    std::optional<ClipPages> readOutcome;
    std::deque<std::optional<RUZadedaDUR::APIFailure>> refusals;
    bool holdsEdits = false;

    // What the calls left.
    std::vector<ClipScope> reads;
    std::vector<ClipScope> moreReads;
    std::vector<std::vector<QString>> lookUps;
    std::vector<QString> kept;
    std::vector<QString> takenBack;
    QStringList calls;
    std::vector<std::pair<std::set<QString>, std::set<QString>>> tagWrites; // added, removed
    std::optional<runtime::Continuation<void>> held;

private:
    // Records the line, waits while edits are held, then refuses when told.
    runtime::Task<void> edit(QString line);
    void publish(ClipPagesTable table);

    std::shared_ptr<ClipsStoreProtocol> real_;
    runtime::CurrentValueSubject<ClipPagesTable> table_{ClipPagesTable{}};
    QHash<QString, Clip> published_;  // the clips of the table, by lower-case id
    QHash<QString, Clip> remembered_; // by lower-case id
};

} // namespace PelloraCore::testing
