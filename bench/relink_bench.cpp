// Relinking: a folder search over a warm tree of 20,000 entries for 300 takes, 40 of
// whose sizes occur in it (goal: at most 1 s); sorting a 500-clip edit's takes by where
// their originals are, and the sheet's summary of a 500-clip edit (goal: at most 10 ms
// each, on the main thread).
#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "Pellora/relink/RelinkViewModel.h"
#include "Pellora/relink/Relinker.h"
#include "platform/runtime/Executor.h"
#include "temporary_folder.h"

#include <benchmark/benchmark.h>

#include <future>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

using DAVuvuvoziz::OriginalFacts;
using Clip = PelloraAPIContract::Components::Schemas::Clip;

constexpr int takes = 300;
// The rule in `tree()` has room for 50 takes among its 19,900 files, so a larger number here would
// leave some wanted takes without a file.
constexpr int present = 40;

// Reads the file from disk, so it must be completely written and `size` must be its real length.
QString fingerprintAt(const QString& path, std::int64_t size)
{
    return DAVuvuvoziz::OriginalFingerprint::make(QUrl::fromLocalFile(path), size, DAVuvuvoziz::OriginalFileReader{}).wire;
}

// The folder and the takes to look for stay together, because the fingerprints in `wanted` are
// made from files in `dir`.
struct Tree {
    bench::TemporaryFolder dir;
    std::vector<Pellora::WantedOriginal> wanted;
};

// 100 folders of 199 files: 20,000 entries. The wanted takes have sizes 4096 + i; the
// first 40 of them lie somewhere in the tree, every other file is one byte.
const Tree& tree()
{
    // Both statics are initialised once, on the first call. The benchmark library may call a
    // benchmark function several times while it settles the number of iterations, and the files
    // are not written again for that.
    static Tree made;
    static const bool built = [] {
        for (int folder = 0; folder < 100; ++folder) {
            const QString path = made.dir.filePath(QStringLiteral("shoot %1").arg(folder));
            QDir().mkpath(path);
            for (int file = 0; file < 199; ++file) {
                const int index = folder * 199 + file;
                // Picks one file in 400. For example, index 407 is file 9 of folder 2: 407 % 400
                // is 7 and 407 / 400 is 1, so it becomes take-1 with 4,097 bytes. The last one,
                // take-39, is index 15,607.
                const bool isTake = index % 400 == 7 && index / 400 < present;
                const std::int64_t size = isTake ? 4096 + index / 400 : 1;
                QFile take(path + QStringLiteral("/clip %1.mov").arg(file));
                take.open(QIODevice::WriteOnly);
                take.write(QByteArray(int(size), char('a' + index % 26)));
                // Closing writes out what `QFile` still buffers. The fingerprint below opens the
                // file anew and could otherwise see too few bytes.
                take.close();
                if (isTake)
                    made.wanted.push_back({QStringLiteral("take-%1").arg(index / 400),
                                           {.fileName = QStringLiteral("clip %1.mov").arg(file), .byteSize = size,
                                            .durationSeconds = 5,
                                            .fingerprint = {fingerprintAt(take.fileName(), size)}}});
            }
        }
        // The other 260 takes have sizes from 4,136 to 4,395, which no file in the tree has, so
        // they must stay unmatched.
        for (int index = present; index < takes; ++index)
            made.wanted.push_back({QStringLiteral("take-%1").arg(index),
                                   {.fileName = "gone.mov", .byteSize = 4096 + index, .durationSeconds = 5,
                                    .fingerprint = {QString(64, QChar('0'))}}});
        return true;
    }();
    (void)built;
    return made;
}

// The files hold repeated letters and not movies, so a real duration could not be read from them.
// The answer equals the `durationSeconds` of the wanted takes.
class FiveSeconds final : public Pellora::MovieDurations {
public:
    runtime::Task<double> duration(QUrl) const override { co_return 5.0; }
};

// No take has a kept original, so `missing` cannot settle any of them through a bookmark.
class NothingReachable final : public Pellora::OriginalBookmarking {
public:
    void adopt(const QUrl&, const OriginalFacts&, const QString&) override {}
    Pellora::OriginalReach reach(const QString&) override { return Pellora::OriginalReach::notKept(); }
};

// Runs the task on the thread pool and blocks the calling thread until it has finished. The task
// must not need the caller's event loop, which does not turn meanwhile. Because of the wait,
// callables that capture the caller's locals by reference, as the search below does, remain valid.
template <typename F>
auto await(F makeTask)
{
    auto handle = runtime::spawn(runtime::threadPoolExecutor(), std::move(makeTask));
    std::promise<void> done;
    handle.whenFinished([&done] { done.set_value(); });
    done.get_future().wait();
    return handle.get();
}

void searchTwentyThousandForThreeHundred(benchmark::State& state)
{
    // Built ahead of the loop, so writing and fingerprinting the files is not timed.
    const Tree& files = tree();
    // `clips` stays empty because the wanted takes are handed to `relink` directly. The listing
    // and the reader are the real ones, so the time includes the actual disk work.
    auto relinker = std::make_shared<Pellora::Relinker>(Pellora::Relinker::Dependencies{
        .clips = {},
        .bookmarks = std::make_shared<NothingReachable>(),
        .listing = std::make_shared<Pellora::LiveFolderListing>(),
        .reader = std::make_shared<DAVuvuvoziz::OriginalFileReader>(),
        .durations = std::make_shared<FiveSeconds>()});
    const QUrl folder = QUrl::fromLocalFile(files.dir.path());
    for (auto _ : state) {
        const Pellora::RelinkResult result = await([&] { return relinker->relink(folder, files.wanted); });
        // A search that missed takes could look fast, so a wrong count marks the run as failed
        // instead of giving a time.
        if (result.matched.size() != std::size_t(present))
            state.SkipWithError("not every present take matched");
    }
}
BENCHMARK(searchTwentyThousandForThreeHundred)->Unit(benchmark::kMillisecond);

// 500 clips with recorded facts, none reachable.
QHash<QString, Clip> fiveHundredClips()
{
    QHash<QString, Clip> clips;
    for (int index = 0; index < 500; ++index) {
        Clip clip;
        clip.name = QStringLiteral("Take %1").arg(index);
        clip.original = PelloraAPIContract::Components::Schemas::OriginalFile{
            .fileName = QStringLiteral("Take %1.mov").arg(index), .byteSize = 1000 + index, .durationSeconds = 12,
            .modifiedAt = QStringLiteral("2025-01-31T12:34:56.789Z"), .fingerprint = QString(64, QChar('a'))};
        clips.insert(QStringLiteral("clip-%1").arg(index), clip);
    }
    return clips;
}

// The lookup keeps a reference to `clips`, not a copy, so the hash must outlive the relinker. Both
// callers declare it first and thus destroy it last. An unknown id gives `nullopt`.
std::shared_ptr<Pellora::Relinker> relinkerOver(const QHash<QString, Clip>& clips)
{
    return std::make_shared<Pellora::Relinker>(Pellora::Relinker::Dependencies{
        .clips = [&clips](const QString& id) -> std::optional<Clip> {
            const auto found = clips.find(id);
            return found == clips.end() ? std::nullopt : std::optional<Clip>(*found);
        },
        .bookmarks = std::make_shared<NothingReachable>(),
        .listing = std::make_shared<Pellora::LiveFolderListing>(),
        .reader = std::make_shared<DAVuvuvoziz::OriginalFileReader>(),
        .durations = std::make_shared<FiveSeconds>()});
}

void missingOfFiveHundred(benchmark::State& state)
{
    const QHash<QString, Clip> clips = fiveHundredClips();
    const auto relinker = relinkerOver(clips);
    // The ids come in the hash's own order, not by number.
    const std::vector<QString> ids(clips.keyBegin(), clips.keyEnd());
    for (auto _ : state) {
        const Pellora::MissingOriginals missing = relinker->missing(ids);
        benchmark::DoNotOptimize(missing.findable.data());
    }
}
BENCHMARK(missingOfFiveHundred)->Unit(benchmark::kMillisecond);

// A walk that finds nothing, so the time is the sheet's own: start, then the summary.
class EmptyFolder final : public Pellora::Relinking {
public:
    explicit EmptyFolder(std::shared_ptr<Pellora::Relinker> inner) : inner_(std::move(inner)) {}
    // Passed on to the real relinker, so sorting the 500 clips stays part of the measured work.
    Pellora::MissingOriginals missing(const std::vector<QString>& ids) override { return inner_->missing(ids); }
    runtime::Task<Pellora::RelinkResult> relink(QUrl folder, std::vector<Pellora::WantedOriginal>) override
    {
        // Only the folder is filled in, and the list of matches stays empty.
        co_return Pellora::RelinkResult{.folder = folder};
    }
    runtime::Task<std::optional<Pellora::MatchedOriginal>> check(QUrl, QString) override { co_return std::nullopt; }
    void keep(const Pellora::RelinkResult&) override {}

private:
    std::shared_ptr<Pellora::Relinker> inner_;
};

void summaryOfFiveHundred(benchmark::State& state)
{
    const QHash<QString, Clip> clips = fiveHundredClips();
    auto relinking = std::make_shared<EmptyFolder>(relinkerOver(clips));
    const std::vector<QString> ids(clips.keyBegin(), clips.keyEnd());
    for (auto _ : state) {
        // Each iteration makes a new model, since the steps below take it from its start to the
        // summary. Making it is timed too.
        auto model = Pellora::RelinkViewModel::make({relinking, {}, nullptr, std::make_shared<Pellora::RelinkChoices>()}, ids,
                                                    YDVideoEditor::EditorOriginalsMoment::beforeExport);
        model->start();
        model->chooseFolder();
        // The path need not exist: `EmptyFolder` returns it without looking at the disk.
        model->folderChosen(QUrl::fromLocalFile("/media/Footage"));
        // The model goes on through the event loop, so the loop is turned here until it is done.
        // `processEvents` returns at once when nothing is pending, so no sleep is added to the
        // time.
        while (model->isWorking())
            QCoreApplication::processEvents();
        // `Matched` is the expected end even though no take was found. Any other state means that
        // no summary was made, and the time would stand for something else.
        if (!model->state().is<Pellora::RelinkState::Matched>())
            state.SkipWithError("no summary");
    }
}
BENCHMARK(summaryOfFiveHundred)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // `summaryOfFiveHundred` turns the event loop, which needs an application object. No widgets
    // are made, so the core one is enough.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
