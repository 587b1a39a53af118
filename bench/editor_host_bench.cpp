// Opening the long edit (500 clips, 20,000 words) in the editor host, from the account's
// real library file to the `ready` phase: the edit and its kept project read from the
// library, the draft check and choice, the sources asked of a catalog that answers at
// once (media excluded) and the setup built. The aim is 100 ms. With a draft equal to
// the document, the host also compares the two projects and removes the draft.

#include "Pellora/edits/SyncedEditDocuments.h"
#include "Pellora/tests/LibraryFixture.h"
#include "PelloraCore/testing/FakeEditsAPI.h"
#include "YDAutoEdits/host/EditorHostOpening.h"
#include "long_edit.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace std::chrono_literals;
using YDAutoEdits::EditorHostViewModel;
using YDVideoEditModel::EditProject;

const QString kEdit = QStringLiteral("5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f");

std::string editRow()
{
    return R"({"domain":"edit","id":"5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f","version":14,"deleted":false,)"
           R"("fields":{"name":"Long cut","clipIds":["c1"],"cutState":"ready","options":{"auto":true,)"
           R"("overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},"cutNumber":1,)"
           R"("documentVersion":4,"createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-02T00:00:00Z"}})";
}

class OneDraft final : public YDAutoEdits::EditDraftStoring {
public:
    std::optional<YDAutoEdits::EditDraft> draft(const QString&) override { return kept; }
    void save(const YDAutoEdits::EditDraft& draft) override { kept = draft; }
    void remove(const QString&) override { kept.reset(); }
    void pause() override {}
    void resume() override {}
    void wipe() override {}
    std::optional<YDAutoEdits::EditDraft> kept;
};

// The words are in the document already: the catalog answers the sources at once.
class InstantSources final : public YDAutoEdits::EditorSourceCatalog {
public:
    runtime::Task<std::vector<YDVideoEditModel::EditorSource>> sources(std::vector<QUuid> ids,
                                                                       std::optional<EditProject>) override
    {
        std::vector<YDVideoEditModel::EditorSource> found;
        QSet<QUuid> seen;
        for (const QUuid& id : ids)
            if (!seen.contains(id)) {
                seen.insert(id);
                found.emplace_back(id, QStringLiteral("Take"), 100, YDVideoEditModel::SharedList<YDVideoEditModel::EditWord>{});
            }
        co_return found;
    }
    runtime::Task<YDAutoEdits::SourceWords> words(QUuid) override { co_return YDAutoEdits::SourceWords::none(); }
};

class QuietRouter final : public YDAutoEdits::EditorHostRouting {
public:
    void closeEditor() override {}
    runtime::Task<std::vector<QString>> pickMainTrackClips(QSet<QString>, std::optional<QString>) override
    {
        co_return std::vector<QString>{};
    }
    runtime::Task<std::optional<QString>> pickLayerVideo(QSet<QString>, std::optional<QString>) override { co_return std::nullopt; }
    runtime::Task<std::optional<QString>> pickOverlayImage(QString) override { co_return std::nullopt; }
    runtime::Task<std::optional<QString>> makeOverlay(QString) override { co_return std::nullopt; }
    runtime::Task<std::optional<QString>> pickReplacementTake(YDVideoEditor::ClipReplacement) override { co_return std::nullopt; }
    runtime::Task<std::optional<QUrl>> pickFontFile() override { co_return std::nullopt; }
    void askNewName(QString, std::function<void(QString)>) override {}
    runtime::Task<bool> askRestoreDraft(QDateTime, bool) override { co_return false; }
    void showFeedback(YDAutoEdits::FeedbackEdit, QImage) override {}
    void startRecut(PelloraCore::Edit) override {}
    void openNext(QString) override {}
    void showSavedFile(QUrl) override {}
    runtime::Task<YDVideoEditor::EditorOriginalsAnswer> findOriginals(std::vector<QString>,
                                                                     YDVideoEditor::EditorOriginalsMoment) override
    {
        co_return YDVideoEditor::EditorOriginalsAnswer::stay;
    }
};

class Library final : public Pellora::testing::LibraryFixture {
public:
    void TestBody() override {}

    std::shared_ptr<OneDraft> drafts = std::make_shared<OneDraft>();
    std::shared_ptr<Pellora::SyncedEditDocuments> documents;

    bool prepare()
    {
        standIn.putRow(editRow());
        library->start();
        openAs(accountA);
        // The service's copy is fetched once, before anything is timed.
        auto api = std::make_shared<PelloraCore::testing::FakeEditsAPI>();
        api->fetchAnswer =
            PelloraCore::testing::FakeEditsAPI::readyEdit(QStringLiteral("Long cut"), 4, bench::longEdit());
        documents = Pellora::SyncedEditDocuments::create(library, api, drafts);
        // The first read fetches the project and keeps it in the library; the rest read it there.
        return open();
    }

    bool open()
    {
        EditorHostViewModel::Dependencies deps;
        deps.edits = documents;
        deps.drafts = drafts;
        deps.sources = std::make_shared<InstantSources>();
        deps.appName = QStringLiteral("Tovo AI");
        auto model = std::make_shared<EditorHostViewModel>(kEdit, deps, std::make_shared<QuietRouter>());
        model->load = YDAutoEdits::editorHostOpening(model);
        model->start();
        return runtime::test::runUntil(
            [&] { return model->state.value().phase.kind == EditorHostViewModel::Phase::Kind::ready; }, 60s);
    }
};

void OpenLongEditFromTheLibrary(benchmark::State& state)
{
    Library library;
    if (!library.prepare()) {
        state.SkipWithError("the edit did not open");
        return;
    }
    const bool withDraft = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (withDraft)
            library.drafts->kept = YDAutoEdits::EditDraft{kEdit, 4, QDateTime::currentDateTimeUtc(), bench::longEdit()};
        state.ResumeTiming();
        if (!library.open()) {
            state.SkipWithError("the edit did not open");
            return;
        }
    }
}
BENCHMARK(OpenLongEditFromTheLibrary)->Arg(0)->Arg(1)->ArgName("draft")->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
