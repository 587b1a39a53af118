/*
 * Wires an auto-edit model to doubles held in one struct, which hands the same instances to each
 * model it makes. A test sets the doubles' fields first, because the model is loaded as it is
 * made, and then reads what the router recorded or answers the creations held back by the edits
 * client. Since the defaults belong to the struct and not to a model, a second model made from it
 * works on the same store.
 */
#pragma once
// An auto-edit model over doubles for the sheet's tests: a catalogue the test fills, a
// waiting-edits queue and a router that record, an upload queue whose uploading clips the
// test sets, and an edits client whose creations the test answers (YDAutoEdits_testing's).

#include "DAVuvuvoziz/testing/FakeUploadCenter.h"
#include "YDAutoEdits/models/AutoEditViewModel.h"
#include "YDAutoEdits/testing/FakeEditsClient.h"
#include "YDAutoEdits/testing/FakeWaitingEdits.h"
#include "platform/defaults/Defaults.h"

#include <QStringList>

namespace Pellora::testing {

using namespace YDAutoEdits;

// Lookups read `clips` when called, so a test may fill it late, but changing it announces nothing:
// subscribers hear of it only once the test sends on `subject`.
class FakeCatalog final : public ClipCatalog {
public:
    QHash<QString, ClipInfo> clips;
    runtime::PassthroughSubject<std::monostate> subject;

    // An unfilled catalogue thus counts as loaded and empty, not as still loading.
    bool isLoaded() const override { return true; }
    runtime::Publisher<std::monostate> changes() const override { return subject.publisher(); }
    std::optional<ClipInfo> clipInfo(const QString& id) const override
    {
        return clips.contains(id) ? std::optional<ClipInfo>(clips.value(id)) : std::nullopt;
    }
    std::optional<QString> groupId(const std::vector<QString>&) const override { return std::nullopt; }
    std::optional<QString> groupTitle(const QString&) const override { return std::nullopt; }
};

class RecordingRouter final : public AutoEditRouting {
public:
    // The callback is dropped, so a group choice never completes here.
    void chooseGroup(std::optional<QString>, std::function<void(std::optional<QString>)>) override {}
    runtime::Task<std::vector<QString>> pickClips(std::optional<QString>, QSet<QString>) override
    {
        co_return std::vector<QString>{};
    }
    void showAdvanced(std::shared_ptr<AutoEditViewModel>) override { calls << QStringLiteral("advanced"); }
    void close() override { calls << QStringLiteral("close"); }
    void started(std::vector<QString>) override { calls << QStringLiteral("started"); }
    void queued() override { calls << QStringLiteral("queued"); }
    void finishRecut(std::vector<QString>, bool) override { calls << QStringLiteral("finishRecut"); }
    // The one call that keeps its argument: a failure described as "No network." would be recorded
    // as "say: No network.".
    void say(QString text) override { calls << QStringLiteral("say: ") + text; }

    QStringList calls;
};

struct ModelDoubles {
    std::shared_ptr<FakeCatalog> catalog = std::make_shared<FakeCatalog>();
    std::shared_ptr<YDAutoEdits::test::FakeEditsClient> edits = [] {
        auto made = std::make_shared<YDAutoEdits::test::FakeEditsClient>();
        // Creations stay pending until the test answers them, which lets it look at the model in
        // between.
        made->holdsCreates = true;
        return made;
    }();
    std::shared_ptr<YDAutoEdits::test::FakeWaitingEdits> waiting = std::make_shared<YDAutoEdits::test::FakeWaitingEdits>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();

    // A `routing` passed in replaces the recorder for that model, whose calls then don't reach
    // `router->calls`.
    std::shared_ptr<AutoEditViewModel> make(AutoEditOrigin origin, std::shared_ptr<AutoEditRouting> routing = nullptr)
    {
        auto model = AutoEditViewModel::create(std::move(origin),
                                               {.catalog = catalog,
                                                .edits = edits,
                                                .waiting = waiting,
                                                .uploads = uploads,
                                                .defaults = defaults,
                                                .describe = [](std::exception_ptr) { return QStringLiteral("No network."); },
                                                .router = routing ? routing : router});
        model->load();
        return model;
    }
};

} // namespace Pellora::testing
