// Replacing a clip with a new take, over a stand-in recording screen and a real window
// export of a generated take: the configuration the screen opens with, the take kept
// as the clip's original and queued under its "Retake" name, a full disk, the first
// answer standing, and the take's words followed until the service has them.
#include "DAVuvuvoziz/testing/FakeOriginalsStore.h"
#include "YDAutoEdits/host/ReplaceClipFlow.h"
#include "YDAutoEdits/host/WordsFollower.h"
#include "YDAutoEdits/tests/EditorHostFakes.h"

#include "DAVuvuvoziz/testing/FakeUploadCenter.h"
#include "platform/media/Asset.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <system_error>

using namespace YDAutoEdits;
using namespace YDAutoEdits::test;
using YDVideoCapture::RecordedWindow;
using YDVideoEditor::ClipReplacement;
using YDVideoEditor::ClipReplacementPick;

namespace {

// Keeps each update in the order it came, so a test can look at the last pending set and also
// count how often the target was told.
class Target final : public ReplaceWordsTarget {
public:
    void updatePendingWordSources(const QSet<QUuid>& sources) override { pendingSeen.push_back(sources); }
    void applyWords(const std::vector<YDVideoEditModel::EditWord>& words, const QUuid& source) override
    {
        applied.emplace_back(source, words);
    }
    std::vector<QSet<QUuid>> pendingSeen;
    std::vector<std::pair<QUuid, std::vector<YDVideoEditModel::EditWord>>> applied;
};

// Footage on this computer, or a failure to get it.
class Media final : public YDVideoEditorCore::EditorMediaProviding {
public:
    runtime::Task<YDVideoEditorCore::MediaAssets> loadAssets(std::vector<QUuid> ids, Progress) override
    {
        // Thrown inside the coroutine, so the failure comes out where the task is awaited. The
        // file is looked at on each load, which lets a test go from offline to available by
        // setting it.
        if (!file)
            throw std::runtime_error("offline");
        YDVideoEditorCore::MediaAssets assets;
        for (const QUuid& id : ids)
            assets[id] = media::Asset::make(*file);
        co_return assets;
    }
    std::optional<QUrl> file;
};

class Dialogs final : public YDPresentationUI::YDDialogs {
public:
    ui::ViewController* controller(const YDPresentationUI::YDAlert& alert) const override
    {
        // The alert is recorded while the controller is made, in a const method, which is why the
        // list is mutable. The returned controller is blank; tests read the alert and not the
        // screen.
        shown.push_back(alert);
        return new ui::ViewController();
    }
    mutable std::vector<YDPresentationUI::YDAlert> shown;
};

// A take of `seconds` with picture and sound, made with FFmpeg.
QString makeTake(const QString& folder, const QString& name, double seconds)
{
    media::testing::TestMediaSpec made;
    made.frameRate = 30;
    // At 30 frames a second, 6.0 seconds give 180 frames. The cast drops a part of a frame, so
    // lengths that are no multiple of 1/30 second come out slightly short in the picture.
    made.frameCount = static_cast<int>(seconds * 30);
    made.audioSeconds = seconds;
    const QString path = QDir(folder).filePath(name);
    media::testing::writeTestMedia(path, made);
    return path;
}

double durationOf(const QUrl& file)
{
    const auto asset = media::Asset::make(file);
    // Loading the duration is a task, so the loop is run here until it ends and the caller gets a
    // plain number of seconds.
    return runtime::test::runTask([asset] { return asset->loadDuration(); }).seconds();
}

struct Stage {
    // Has to stay the first member: the originals folder below is built from its path, and being
    // destroyed last it keeps the files on disk until the other members are gone.
    QTemporaryDir tmp;
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = [] {
        auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
        // The flow takes the queue's answer as the id of the new clip, so it has to read as a
        // UUID. One test below swaps in text that doesn't and expects the take to be dropped.
        uploads->answer = QStringLiteral("0b7c4a1e-2f7d-4e55-9a8b-1c2d3e4f5a6b");
        return uploads;
    }();
    std::shared_ptr<DAVuvuvoziz::test::FakeOriginalsStore> originals = std::make_shared<DAVuvuvoziz::test::FakeOriginalsStore>(tmp.filePath("originals"));
    std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
    std::shared_ptr<KnownSources> sources = std::make_shared<KnownSources>();
    ui::Window window;
    ui::ViewController* editor = new ui::ViewController();
    // What the stand-in recording screen was opened with.
    std::vector<YDVideoCapture::RecordingConfiguration> opened;
    std::weak_ptr<YDVideoCapture::RecordingDelegate> screenDelegate;
    // Becomes null when the controller is destroyed, so the waits below test it before asking who
    // presents it.
    QPointer<ui::ViewController> screen;

    Stage()
    {
        window.setRootViewController(editor);
        ui::test::showWindow(&window, QSize(400, 300));
    }

    QString directory() const { return tmp.filePath("caches/tmp/Replace"); }

    // Each call gives a new set of dependencies over the same fakes. The screen and its delegate
    // are replaced at each opening, so they belong to the latest one, while `opened` keeps all the
    // configurations.
    ReplaceClipDependencies dependencies()
    {
        ReplaceClipDependencies deps;
        deps.uploads = uploads;
        deps.originals = originals;
        deps.directory = directory();
        deps.recordingScreen = [this](YDVideoCapture::RecordingConfiguration config,
                                      std::weak_ptr<YDVideoCapture::RecordingDelegate> delegate) {
            // Recorded when the flow asks for the screen, before it is presented. Tests therefore
            // wait for presentingViewController as well as for the pointer.
            opened.push_back(config);
            screenDelegate = delegate;
            screen = new ui::ViewController();
            return screen.data();
        };
        return deps;
    }

    // Flows made by one stage share its editor, router and sources, which lets a test set two of
    // them against each other. The default request is a new clip of two seconds without words.
    std::shared_ptr<ReplaceClipFlow> flow(ClipReplacement request = {QUuid::createUuid(), 2.0, QString()})
    {
        return std::make_shared<ReplaceClipFlow>(request, QSet<QString>{}, dependencies(), router, sources);
    }
};

} // namespace

TEST(ReplaceClipFlow, TheScreenOpensWithTheClipsWordsAndNoVoiceFollowing)
{
    Stage stage;
    const auto withWords = stage.flow({QUuid::createUuid(), 3.5, "Our launch starts today"});
    auto config = withWords->configuration();
    // The whole set of features is compared as one number, so a change to a single one fails here
    // even when the others hold.
    EXPECT_EQ(config.features.rawValue, 0xDB3Bu);
    EXPECT_EQ(config.teleprompterScript, std::optional<QString>("Our launch starts today"));
    EXPECT_EQ(config.replacement, (YDVideoCapture::RecordingReplacement{.length = 3.5, .showsFootage = false}));
    // The recordings have a folder of their own under the flow's directory, the one that
    // closeCamera is expected to remove in the next test.
    EXPECT_EQ(config.directory.toLocalFile(), QDir(stage.directory()).filePath("Recordings"));
    EXPECT_FALSE(stage.flow()->configuration().teleprompterScript) << "no words, no teleprompter script";
}

TEST(ReplaceClipFlow, TheFirstAnswerStandsAndTheCameraGoesWithItsRecordings)
{
    Stage stage;
    const auto flow = stage.flow();
    // Spawned and not awaited, because run ends only when the delegate answers, and the test has
    // to give that answer itself.
    auto running = runtime::spawnOnMain([flow, editor = stage.editor] { return flow->run(editor); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return stage.screen && stage.screen->presentingViewController(); }));
    const auto permissions = QFileInfo(stage.directory()).permissions();
    // In Qt's permission flags the last hex digit stands for others and the one before it for the
    // group, so 0x0077 covers reading, writing and executing for both. The owner needs the execute
    // flag too, since a folder can't be entered without it.
    EXPECT_EQ(permissions & 0x0077, 0) << "no one but the user reads the takes";
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // Stands for what a session leaves on disk, so the check at the end is about removing a folder
    // with something in it.
    QDir().mkpath(QDir(stage.directory()).filePath("Recordings/session-1"));

    // The editor is busy now: a second flow gets nothing.
    EXPECT_FALSE(runtime::test::runTask([&stage, other = stage.flow()] { return other->run(stage.editor); }));

    const auto delegate = stage.screenDelegate.lock();
    ASSERT_TRUE(delegate);
    const std::vector<QUrl> files{QUrl::fromLocalFile("/takes/take-01.mov")};
    // Both answers arrive before the loop turns. The window came first, so the outcome must hold
    // it and the cancel must change nothing. The file isn't opened on this path and doesn't have
    // to exist.
    delegate->recordingUsedWindow(*stage.screen, files, 1.5, 2.0);
    delegate->recordingCancelled();
    const auto outcome = runtime::test::runUntilDone(running);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(std::get<RecordedWindow>(outcome->value), (RecordedWindow{.files = files, .start = 1.5, .length = 2.0}));

    // The camera is closed by a call of its own after the answer. Its recordings go with it, the
    // session folder included, so a window has to be exported before this call.
    flow->closeCamera();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !stage.editor->presentedViewController(); }));
    EXPECT_FALSE(QFileInfo::exists(QDir(stage.directory()).filePath("Recordings")));
}

TEST(ReplaceClipFlow, PickedFootageOpensAtItsFirstWordOrSaysItCannot)
{
    Stage stage;
    const QUuid clip = QUuid::createUuid();
    YDVideoEditModel::EditWord first;
    first.text = "Hi";
    first.start = 0.05;
    first.end = 0.3;
    stage.sources->known = {YDVideoEditModel::EditorSource(clip, "Old take", 4, {first})};
    // The picked clip crosses the router as text without braces, and the pick at the end has to
    // carry the same UUID again.
    stage.router->pickedFootage = clip.toString(QUuid::WithoutBraces);
    auto media = std::make_shared<Media>();
    auto dialogs = std::make_shared<Dialogs>();
    struct Opened {
        QUrl file;
        double start;
        double length;
        std::function<void(double)> onUse;
    };
    // Filled by reference from the closure below, which keeps onUse as well, so the test can use
    // the window as the user would.
    std::vector<Opened> windows;
    auto deps = stage.dependencies();
    deps.media = media;
    deps.dialogs = dialogs;
    deps.clipWindowScreen = [&](QUrl file, double start, double length, std::function<void(double)> onUse,
                                std::function<void()>) {
        windows.push_back({file, start, length, onUse});
        return new ui::ViewController();
    };
    const auto flow = std::make_shared<ReplaceClipFlow>(ClipReplacement{QUuid::createUuid(), 2.5, QString()},
                                                        QSet<QString>{}, deps, stage.router, stage.sources);
    auto running = runtime::spawnOnMain([flow, editor = stage.editor] { return flow->run(editor); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return stage.screen && stage.screen->presentingViewController(); }));

    // Offline: the alert, and the recording screen stays.
    stage.screenDelegate.lock()->recordingWantsFootage(*stage.screen);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !dialogs->shown.empty(); }));
    const auto& alert = dialogs->shown[0];
    EXPECT_EQ(alert.title, "Couldn't open that clip. Try again.");
    EXPECT_FALSE(alert.message);
    EXPECT_EQ(alert.accessibilityIdentifier, "replace.openFailed");
    ASSERT_EQ(alert.actions.size(), 1u);
    EXPECT_EQ(alert.actions[0].title, "OK");
    EXPECT_EQ(alert.actions[0].role, YDPresentationUI::YDAlert::Role::cancel);
    EXPECT_EQ(alert.actions[0].accessibilityIdentifier, "replace.openFailed.ok");
    // A clip that can't be fetched is no answer to the flow: it goes on running, and the user can
    // pick again or record.
    EXPECT_FALSE(running.isFinished());
    // Takes the alert off the recording screen and lets the loop settle, so the second request
    // starts from the same state as the first.
    stage.screen->dismiss(false);
    runtime::test::drainEvents();

    // On this computer: the window opens at 0 (the first word less 0.1 s is below 0).
    media->file = QUrl::fromLocalFile("/footage/old-take.mov");
    // The same flow is asked again, without a new run. The load now finds a file, so the clip
    // window opens where the alert came before.
    stage.screenDelegate.lock()->recordingWantsFootage(*stage.screen);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !windows.empty(); }));
    EXPECT_EQ(windows[0].file, *media->file);
    EXPECT_EQ(windows[0].start, 0);
    // The window is as long as the clip being replaced, 2.5 seconds, and not as long as the picked
    // footage, which has 4.
    EXPECT_EQ(windows[0].length, 2.5);
    // Stands for the user moving the window before using it: the pick has to carry 0.7 and not the
    // offered start of 0.
    windows[0].onUse(0.7);
    const auto outcome = runtime::test::runUntilDone(running);
    ASSERT_TRUE(outcome);
    const auto& pick = std::get<ClipReplacementPick>(outcome->value);
    EXPECT_EQ(pick.source.id, clip);
    EXPECT_EQ(pick.start, 0.7);
}

TEST(ReplaceClipFlow, AWindowIsExportedWithHandlesKeptAsTheOriginalAndQueued)
{
    Stage stage;
    const QString take = makeTake(stage.tmp.path(), "take-01.mov", 6.0);
    struct Case {
        const char* name;
        double start;
        double length;
        // Where the window begins inside the exported file, before the lead-in is added; it isn't
        // a time in the take.
        double exportedStart;
        double exportedDuration;
        // The copy begins at the key frame at or before the handle's start (the take has
        // one every 0.4 s), and keeps what lies between.
        double leadIn;
    };
    // Take the last case, in a take of 6 seconds: the window runs from 4.5 to 5.5, and with a
    // second on either side from 3.5 to 6.5, cut to 6.0, which is 2.5 seconds. The key frame
    // before 3.5 is at 3.2, so the lead-in is 0.3, the file lasts 2.8 seconds and the window
    // begins 1.3 into it.
    const Case cases[] = {
        {"a window in the middle gets a second on either side", 2.0, 2.0, 1.0, 4.0, 0.2},
        {"a window near the start begins the file at 0", 0.4, 2.0, 0.4, 3.4, 0.0},
        {"a window near the end stops at the recording's end", 4.5, 1.0, 1.0, 2.5, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new id for each case, because the kept file is named after it and the cases share one
        // originals folder.
        stage.uploads->answer = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto flow = stage.flow();
        // A real movie is written here, so the wait is given a minute.
        const auto pick = runtime::test::runTask([&] {
            return flow->keepRecording({.files = {QUrl::fromLocalFile(take)}, .start = c.start, .length = c.length},
                                       "Launch cut · Retake 1", QStringLiteral("video-1"));
        }, std::chrono::seconds(60));
        ASSERT_TRUE(pick);
        // The tolerance is a little more than one frame, which lasts about 0.033 seconds at this
        // rate.
        EXPECT_NEAR(pick->start, c.exportedStart + c.leadIn, 0.05);
        EXPECT_NEAR(pick->source.duration, c.exportedDuration + c.leadIn, 0.05);
        EXPECT_EQ(pick->source.id, QUuid::fromString(stage.uploads->answer));
        EXPECT_EQ(pick->source.name, "Launch cut · Retake 1");
        EXPECT_TRUE(pick->source.words.empty());
        const QUrl kept = QUrl::fromLocalFile(QDir(stage.originals->folder).filePath(stage.uploads->answer + ".mov"));
        // Reads the duration from the kept file, so a pick with the right numbers over a wrongly
        // cut movie still fails.
        EXPECT_NEAR(durationOf(kept), c.exportedDuration + c.leadIn, 0.1) << "the movie itself covers the range";
        EXPECT_TRUE(QDir(flow->keptFolder()).isEmpty()) << "moved into the originals";
    }
    EXPECT_EQ(stage.uploads->queued.back(), (std::pair<QString, std::optional<QString>>{"Launch cut · Retake 1", "video-1"}));
}

TEST(ReplaceClipFlow, ATakeThatCannotBeKeptLeavesNothingBehind)
{
    Stage stage;
    const QString take = makeTake(stage.tmp.path(), "take-01.mov", 2.0);
    const RecordedWindow window{.files = {QUrl::fromLocalFile(take)}, .start = 0.5, .length = 1.0};
    {
        SCOPED_TRACE("the disk is full when the take is kept");
        // The queue has already answered an id when the originals refuse the file, so the failure
        // has two things to undo: the queued upload and the exported copy.
        stage.originals->refusesAdoption = true;
        const auto flow = stage.flow();
        EXPECT_FALSE(runtime::test::runTask([&] { return flow->keepRecording(window, "Retake 1", std::nullopt); },
                                            std::chrono::seconds(60)));
        EXPECT_EQ(stage.uploads->cancelled, std::vector<QString>{stage.uploads->answer}) << "the upload goes too";
        EXPECT_TRUE(QDir(flow->keptFolder()).isEmpty());
    }
    {
        SCOPED_TRACE("the queue answers no clip id");
        stage.originals->refusesAdoption = false;
        // The id is checked before the originals are touched, so nothing is adopted under a name
        // that no clip could have. The exported copy has to go here too.
        stage.uploads->answer = "not-a-uuid";
        const auto flow = stage.flow();
        EXPECT_FALSE(runtime::test::runTask([&] { return flow->keepRecording(window, "Retake 1", std::nullopt); },
                                            std::chrono::seconds(60)));
        EXPECT_TRUE(stage.originals->adopted.empty());
        EXPECT_TRUE(QDir(flow->keptFolder()).isEmpty());
    }
    {
        SCOPED_TRACE("the recording cannot be read");
        const auto flow = stage.flow();
        // There is no movie to export in this case, so the default wait is enough.
        EXPECT_FALSE(runtime::test::runTask([&] {
            return flow->keepRecording({.files = {QUrl::fromLocalFile(stage.tmp.filePath("gone.mov"))}, .start = 0, .length = 1},
                                       "Retake 1", std::nullopt);
        }));
    }
}

TEST(ReplaceClipFlow, TheHostNamesRetakesAndCountsOnlyTheKeptOnes)
{
    Stage stage;
    const QString take = makeTake(stage.tmp.path(), "take-01.mov", 3.0);
    auto deps = std::make_shared<ReplaceClipDependencies>(stage.dependencies());
    EditorHostViewModel::Dependencies hostDeps;
    hostDeps.replace = deps;
    hostDeps.sources = stage.sources;
    auto clock = std::make_shared<runtime::ManualClock>();
    // The host's waits run on the manual clock, so time for following the words passes only when
    // the test advances it.
    hostDeps.wait = [clock](std::chrono::nanoseconds d) { return runtime::sleepFor(d, clock); };
    auto host = std::make_shared<EditorHostViewModel>("e1", hostDeps, stage.router);
    // The state is read as a value, changed and sent back. Its title becomes the first part of the
    // retake's name.
    auto titled = host->state.value();
    titled.title = "Launch cut";
    host->state.send(titled);
    std::vector<EditorNotice> notices;
    auto listening = host->notices.publisher().sink([&](const EditorNotice& n) { notices.push_back(n); });
    auto target = std::make_shared<Target>();

    // Records once: the stand-in screen hands back a window of the take.
    auto replaceOnce = [&]() {
        auto running = runtime::spawnOnMain([&] {
            return host->replaceClip({QUuid::createUuid(), 1.0, QString()}, stage.editor, target, {});
        });
        EXPECT_TRUE(runtime::test::runUntil([&] { return stage.screen && stage.screen->presentingViewController(); }));
        stage.screenDelegate.lock()->recordingUsedWindow(*stage.screen, {QUrl::fromLocalFile(take)}, 1.0, 1.0);
        auto pick = runtime::test::runUntilDone(running, std::chrono::seconds(60));
        // The editor has to be free again before the next round, because a flow started over a
        // presented screen gets nothing.
        EXPECT_TRUE(runtime::test::runUntil([&] { return !stage.editor->presentedViewController(); }));
        return pick;
    };

    stage.originals->refusesAdoption = true;
    EXPECT_FALSE(replaceOnce());
    EXPECT_EQ(notices, (std::vector<EditorNotice>{
                           {"Couldn't keep that take. Free up some space and try again.", EditorNoticeTone::problem, false}}));
    EXPECT_EQ(host->retakes(), 0);

    stage.originals->refusesAdoption = false;
    const auto pick = replaceOnce();
    ASSERT_TRUE(pick);
    // The number is one more than the count of kept retakes. The refused take left that count at
    // 0, so this one is again "Retake 1".
    EXPECT_EQ(pick->source.name, "Launch cut · Retake 1") << "the failed take used no number";
    EXPECT_EQ(host->retakes(), 1);
    EXPECT_EQ(stage.uploads->queued.back().first, "Launch cut · Retake 1");
    ASSERT_FALSE(target->pendingSeen.empty());
    EXPECT_EQ(target->pendingSeen.back(), QSet<QUuid>{pick->source.id}) << "its words are awaited";

    // Closing the editor stops following the words; the target is not told.
    host->close();
    // Ten seconds are two of the follower's intervals, so one that still ran would have asked by
    // now. The single pending set is the one sent when the retake was kept.
    clock->advance(std::chrono::seconds(10));
    runtime::test::drainEvents();
    EXPECT_TRUE(stage.sources->wordsAsked.empty());
    EXPECT_EQ(target->pendingSeen.size(), 1u);
}

TEST(WordsFollower, WordsAreAskedEveryFiveSecondsUntilTheyArrive)
{
    auto sources = std::make_shared<KnownSources>();
    auto clock = std::make_shared<runtime::ManualClock>();
    auto follower = std::make_shared<WordsFollower>(
        sources, [clock](std::chrono::nanoseconds d) { return runtime::sleepFor(d, clock); });
    auto target = std::make_shared<Target>();
    const QUuid take = QUuid::createUuid();
    const QUuid silent = QUuid::createUuid();
    YDVideoEditModel::EditWord word;
    word.text = "launch";
    word.start = 0.2;
    word.end = 0.6;
    // The answers are used up in order by both takes. After 5 seconds the first take gets
    // "waiting" and the silent one "none", which ends its turn; the first then asks alone at 10,
    // 15 and 20 seconds and gets its word last. That makes five questions.
    sources->wordAnswers = {SourceWords::waiting(), SourceWords::none(), SourceWords::waiting(), SourceWords::waiting(),
                            SourceWords::ready({word})};

    follower->follow(take, target);
    follower->follow(silent, target);
    EXPECT_EQ(follower->pending(), (QSet<QUuid>{take, silent}));
    // 20 s: a first wait, then one wait per check.
    for (int second = 0; second < 20; ++second) {
        runtime::test::drainEvents();
        clock->advance(std::chrono::seconds(1));
    }
    runtime::test::drainEvents();
    ASSERT_EQ(target->applied.size(), 1u);
    EXPECT_EQ(target->applied[0].first, take);
    EXPECT_EQ(target->applied[0].second, std::vector<YDVideoEditModel::EditWord>{word});
    EXPECT_TRUE(follower->pending().empty()) << "the one with no words leaves too";
    // The target is also told when the last take leaves, by an empty set, so it can stop showing
    // words as awaited.
    EXPECT_EQ(target->pendingSeen.back(), QSet<QUuid>{});
    EXPECT_EQ(sources->wordsAsked.size(), 5u);
}
