// The editor host's answers to the editor's other requests: starting, following,
// cancelling and revealing exports; clips and pictures picked from the library;
// emphasis, fonts and looks; feedback, re-cuts, the originals check and the pictures
// a reference left unmatched.
#include "YDAutoEdits/tests/EditorHostFakes.h"
#include "YDExports/testing/FakeExportCenter.h"

#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

using namespace YDAutoEdits;
using namespace YDAutoEdits::test;
using RUZadedaDUR::APIFailure;
using YDExports::ExportJob;
using YDVideoEditModel::EditorSource;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::ExportSettings;
using Progress = YDVideoEditor::EditorExportProgress;

namespace {

// A fixed time in UTC, used both as the model's present and as the date of the jobs made below, so
// results don't depend on when or where the tests run.
const QDateTime kNow = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30), Qt::UTC);

// Answers access when the test says so.
class HeldDestination final : public YDExports::ExportDestination {
public:
    QString placeName() const override { return QStringLiteral("Photos"); }
    QString footnote() const override { return {}; }
    bool keepsFiles() const override { return false; }
    runtime::Task<bool> prepare() override
    {
        // Leaves the export suspended at the access question and hands its continuation to the
        // test. This makes it possible to cancel while the question is open.
        co_return co_await runtime::withContinuation<bool>([this](runtime::Continuation<bool> c) { asked.push_back(c); });
    }
    // With the host's app name this gives "Let Tovo AI add to Photos.", the text expected in the
    // refused cases.
    QString refusalText(const QString& appName) const override { return "Let " + appName + " add to Photos."; }
    runtime::Task<YDExports::SavedExport> save(QUrl, QString) override { co_return YDExports::SavedExport{}; }
    std::vector<runtime::Continuation<bool>> asked;
};

// One flag decides both saving a look and making it the default, and it starts out refusing.
class Looks final : public EditorLooks {
public:
    runtime::Task<EditorLooksSetup> looks() override { co_return EditorLooksSetup{}; }
    bool save(const YDVideoEditModel::CaptionLook&, const QString&) override { return accepts; }
    bool makeDefault(const YDVideoEditModel::CaptionLook&) override { return accepts; }
    bool accepts = false;
};

class Fonts final : public EditorFonts {
public:
    std::vector<YDVideoEditor::ImportedCaptionFont> fonts() const override { return {}; }
    runtime::Task<QUuid> importFont(QUrl) override
    {
        // Until a test sets an id, importing fails with words of its own, and it is these that the
        // notice must show, not the general text from describe.
        if (!imported)
            throw EditorFontFailure("Tovo AI captions use their own fonts.");
        co_return *imported;
    }
    std::optional<QUuid> imported;
};

// Records the words it is given and returns a preset result, so tests can check both what the host
// sends and what it makes of the answer.
class Emphasis final : public EmphasisProviding {
public:
    runtime::Task<EmphasisResult> emphasis(std::vector<YDVideoEditModel::EmphasisWord> words,
                                           std::function<void(bool)> progress) override
    {
        asked.push_back(words);
        // Calling an empty std::function throws, and some tests pass no progress callback.
        if (progress)
            progress(true);
        co_return answer;
    }
    EmphasisResult answer;
    std::vector<std::vector<YDVideoEditModel::EmphasisWord>> asked;
};

// Fixed ids whose text is in lower case and without braces, the form the originals check is
// expected to pass on. kA sorts before kB.
const QUuid kA = QUuid::fromString(QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001"));
const QUuid kB = QUuid::fromString(QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002"));

// A host model wired to fakes, with the notices and the export progress it sends collected in
// order. No edit is loaded: a test sets openedEdit or version itself when a request needs them.
struct Host {
    std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
    std::shared_ptr<YDExports::test::FakeExportCenter> exports = std::make_shared<YDExports::test::FakeExportCenter>();
    std::shared_ptr<HeldDestination> destination = std::make_shared<HeldDestination>();
    std::shared_ptr<KnownSources> sources = std::make_shared<KnownSources>();
    std::shared_ptr<Looks> looks = std::make_shared<Looks>();
    std::shared_ptr<Fonts> fonts = std::make_shared<Fonts>();
    std::shared_ptr<Emphasis> emphasis = std::make_shared<Emphasis>();
    std::shared_ptr<EditorHostViewModel> model;
    std::vector<EditorNotice> notices;
    std::vector<Progress> progress;
    runtime::AnyCancellable listening;
    runtime::AnyCancellable following;

    Host()
    {
        EditorHostViewModel::Dependencies deps;
        deps.appName = "Tovo AI";
        deps.exports = exports;
        deps.destination = destination;
        deps.sources = sources;
        deps.looks = looks;
        deps.fonts = fonts;
        deps.emphasis = emphasis;
        deps.now = [] { return kNow; };
        deps.describe = [](std::exception_ptr) { return QStringLiteral("You're offline."); };
        model = std::make_shared<EditorHostViewModel>("e1", deps, router);
        // Nothing is opened here, so the title is put in by hand: the state is copied, changed and
        // sent as a whole. Exports, feedback and re-cuts are then expected to carry "Launch cut".
        auto titled = model->state.value();
        titled.title = "Launch cut";
        model->state.send(titled);
        // Both callbacks write to this object's own lists, so a Host must not be moved after it is
        // built.
        listening = model->notices.publisher().sink([this](const EditorNotice& notice) { notices.push_back(notice); });
        following = model->exportProgress.publisher().sink([this](const Progress& p) { progress.push_back(p); });
    }

    // Call it after startExport(). It waits for the access question to arrive, answers it, and
    // lets the export go on from there before returning.
    void answerAccess(bool allowed)
    {
        ASSERT_TRUE(runtime::test::runUntil([&] { return !destination->asked.empty(); }));
        auto asked = destination->asked.back();
        // Emptied before resuming, so a continuation is used once and a question asked later
        // starts a fresh list.
        destination->asked.clear();
        asked.resume(allowed);
        runtime::test::drainEvents();
    }
};

// Makes a job as the export center would list it. The host matches it by id, so tests pass
// "job-1", the id the fake center gives the first export.
ExportJob requestedJob(const QString& id, ExportJob::Phase phase, std::optional<QUrl> saved = std::nullopt)
{
    ExportJob made = ExportJob::edit(id, "e1", ExportSettings{}, "Launch cut", kNow);
    made.phase = phase;
    made.savedFile = std::move(saved);
    return made;
}

} // namespace

TEST(EditorHostExports, AStartAsksTheDestinationFirstAndTheEditorSaysWhetherItFollows)
{
    // What one start leads to, by whether the editor follows it, whether access is given and
    // whether it is cancelled while the question is open.
    struct Case {
        const char* name;
        bool editorFollows;
        bool allowed;
        bool cancelWhileAsking;
        std::vector<QString> started;
        std::vector<EditorNotice> notices;
        std::vector<Progress> progress;
        bool follows;
    };
    // An editor that follows gets a refusal as failed progress; one that doesn't gets it as a
    // notice. On success only the editor that doesn't follow is told, since the other will see
    // progress. A start cancelled during the question queues nothing, although access is then
    // given.
    const Case cases[] = {
        {"follows, allowed", true, true, false, {"Launch cut"}, {}, {}, true},
        {"follows, refused", true, false, false, {}, {}, {Progress{Progress::Failed{"Let Tovo AI add to Photos."}}}, false},
        {"follows, cancelled while asking", true, true, true, {}, {}, {}, false},
        {"not following, allowed", false, true, false, {"Launch cut"},
         {{"Saving to Photos in the background. Follow it in Transfers.", EditorNoticeTone::success, false}}, {}, false},
        {"not following, refused", false, false, false, {}, {{"Let Tovo AI add to Photos.", EditorNoticeTone::problem, false}},
         {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        host.model->startExport(EditProject{}, ExportSettings{}, c.editorFollows);
        // Has to come before the answer: once access is given there would be a job to cancel.
        if (c.cancelWhileAsking)
            host.model->cancelExport();
        host.answerAccess(c.allowed);
        EXPECT_EQ(host.exports->titles(), QStringList(c.started.begin(), c.started.end()));
        EXPECT_EQ(host.notices, c.notices);
        EXPECT_EQ(host.progress, c.progress);
        EXPECT_EQ(host.model->followsExport(), c.follows);
        // Also holds for the cancelled case: no job existed yet, so the center has nothing to be
        // told.
        EXPECT_TRUE(host.exports->cancelled.empty());
    }
}

TEST(EditorHostExports, TheFollowedJobsProgressReachesTheEditorUntilItEnds)
{
    Host host;
    host.model->startExport(EditProject{}, ExportSettings{}, true);
    host.answerAccess(true);
    // Lists from before the job was queued are not about it.
    host.exports->show({});
    runtime::test::drainEvents();
    EXPECT_TRUE(host.progress.empty());

    // The same list twice, to show that a repeat of equal progress isn't passed on.
    host.exports->show({requestedJob("job-1", ExportJob::Phase::rendering)});
    host.exports->show({requestedJob("job-1", ExportJob::Phase::rendering)});
    runtime::test::drainEvents();
    // Stops the test before the entry is read if nothing arrived.
    ASSERT_EQ(host.progress.size(), 1u) << "equal progress reaches the editor once";
    EXPECT_TRUE(std::holds_alternative<Progress::Exporting>(host.progress[0].state));

    host.model->revealExport();
    EXPECT_TRUE(host.router->shownFiles.empty()) << "nothing to reveal before it is saved";

    const QUrl file = QUrl::fromLocalFile("/home/me/Videos/Tovo AI/Launch cut.mp4");
    // The finished job carries the file's location, which the host keeps for revealExport() and
    // savedExport().
    host.exports->show({requestedJob("job-1", ExportJob::Phase::done, file)});
    runtime::test::drainEvents();
    ASSERT_EQ(host.progress.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Progress::Exported>(host.progress[1].state));
    EXPECT_EQ(host.model->savedExport(), file);
    host.model->revealExport();
    EXPECT_EQ(host.router->shownFiles, std::vector<QUrl>{file});

    // Following ended: later lists say nothing, and cancelling keeps the saved file.
    host.exports->show({});
    runtime::test::drainEvents();
    EXPECT_EQ(host.progress.size(), 2u);
    host.model->cancelExport();
    EXPECT_EQ(host.model->savedExport(), file);
    EXPECT_TRUE(host.exports->cancelled.empty());
}

TEST(EditorHostExports, AJobThatLeavesTheListWasCancelledAndARunningOneIsCancelledOnce)
{
    {
        Host host;
        host.model->startExport(EditProject{}, ExportSettings{}, true);
        host.answerAccess(true);
        // The job must be seen in a list first. An empty list before that is ignored, as the test
        // above shows, while one after it means the job was cancelled.
        host.exports->show({requestedJob("job-1", ExportJob::Phase::queued)});
        host.exports->show({});
        runtime::test::drainEvents();
        // Calling back() on an empty vector is undefined, so the test must not go on without an
        // entry.
        ASSERT_FALSE(host.progress.empty());
        EXPECT_EQ(host.progress.back(), Progress{Progress::Failed{"It was cancelled."}});
        EXPECT_FALSE(host.model->followsExport());
    }
    {
        Host host;
        host.model->startExport(EditProject{}, ExportSettings{}, true);
        host.answerAccess(true);
        // Access was given, so a job is queued and this call cancels it and ends the following.
        // The second call finds nothing followed and sends nothing.
        host.model->cancelExport();
        host.model->cancelExport();
        EXPECT_EQ(host.exports->cancelled, std::vector<QString>{"job-1"});
        EXPECT_FALSE(host.model->followsExport());
        // A late list that still holds the job, as can arrive while a cancel is under way.
        host.exports->show({requestedJob("job-1", ExportJob::Phase::rendering)});
        runtime::test::drainEvents();
        EXPECT_TRUE(host.progress.empty()) << "a cancelled export no longer reaches the editor";
    }
}

TEST(EditorHostPicks, OnlyWellFormedIdsReachTheCatalogAndTheEditor)
{
    Host host;
    host.sources->known = {EditorSource(kA, "A", 1, {}), EditorSource(kB, "B", 1, {})};
    Edit opened;
    // The group of the open edit is handed to the picker, which is checked below through
    // pickedWith.
    opened.groupId = "video-1";
    host.model->openedEdit = opened;

    // A malformed id between two good ones: it is dropped, and the other two keep the order in
    // which they were picked, kB before kA.
    host.router->pickedClips = {kB.toString(QUuid::WithoutBraces), "not-an-id", kA.toString(QUuid::WithoutBraces)};
    auto added = runtime::test::runTask([&] { return host.model->addClips(EditProject{}); });
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].id, kB);
    EXPECT_EQ(added[1].id, kA);
    EXPECT_EQ(host.router->pickedWith.second, std::optional<QString>("video-1"));

    host.router->pickedClips = {"nope", ""};
    // Cleared because the first pick did ask the catalog, and only requests made from here on
    // should count.
    host.sources->asked.clear();
    EXPECT_TRUE(runtime::test::runTask([&] { return host.model->addClips(EditProject{}); }).empty());
    EXPECT_TRUE(host.sources->asked.empty()) << "no valid id: the catalog is not asked";

    // A new random id is well formed, so it passes the check on its form, but it isn't among the
    // known sources.
    host.router->pickedLayer = QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_FALSE(runtime::test::runTask([&] { return host.model->addLayerClip(EditProject{}); }))
        << "the catalog found nothing";
    host.router->pickedLayer = kA.toString(QUuid::WithoutBraces);
    EXPECT_EQ(runtime::test::runTask([&] { return host.model->addLayerClip(EditProject{}); })->id, kA);
}

TEST(EditorHostEmphasis, WordsAreCleanedAndFailuresToldOnce)
{
    using YDVideoEditModel::EmphasisMark;
    using YDVideoEditModel::EmphasisWord;
    // Nothing but spaces is left empty by the trimming, so the word is dropped. With no words
    // remaining the emphasis port isn't asked at all.
    EmphasisWord spaces;
    spaces.text = "   ";
    EmphasisWord word;
    // Spaces on both sides, so that "launch" reaching the port shows the trimming.
    word.text = "  launch ";
    EmphasisMark mark;

    {
        Host host;
        const auto marks = runtime::test::runTask([&] { return host.model->refreshEmphasis({spaces}, {}); });
        ASSERT_TRUE(marks);
        EXPECT_TRUE(marks->empty()) << "nothing to mark answers an empty list, not none";
        EXPECT_TRUE(host.emphasis->asked.empty());
    }
    {
        Host host;
        std::vector<EmphasisWord> many(5000, word);
        // Starts as false, so it is true at the end only if the port's progress was passed through
        // to the caller.
        bool working = false;
        host.emphasis->answer = EmphasisResult{EmphasisResult::Kind::marks, {mark}, std::nullopt};
        const auto marks = runtime::test::runTask(
            [&] { return host.model->refreshEmphasis(many, [&](bool running) { working = running; }); });
        EXPECT_EQ(marks, std::optional(std::vector<EmphasisMark>{mark}));
        ASSERT_EQ(host.emphasis->asked.size(), 1u) << "the port cuts the words into requests, not the host";
        EXPECT_EQ(host.emphasis->asked[0].size(), 5000u);
        EXPECT_EQ(host.emphasis->asked[0][0].text, "launch");
        EXPECT_TRUE(working);
    }
    // What the host makes of a result that isn't plain success: the marks it returns and the
    // number of notices it sends.
    struct Case {
        const char* name;
        EmphasisResult answer;
        std::optional<std::vector<EmphasisMark>> marks;
        std::size_t notices;
    };
    // Marks that came with a failure are still returned, along with one notice. A failure without
    // marks answers none, which differs from the empty list given when there was nothing to mark.
    // A result handled by the port adds no notice.
    const Case cases[] = {
        {"failed with marks", {EmphasisResult::Kind::failed, {mark}, APIFailure::offline()}, std::vector<EmphasisMark>{mark}, 1},
        {"failed without marks", {EmphasisResult::Kind::failed, {}, APIFailure::offline()}, std::nullopt, 1},
        {"handled by the port", {EmphasisResult::Kind::handled, {}, std::nullopt}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        host.emphasis->answer = c.answer;
        EXPECT_EQ(runtime::test::runTask([&] { return host.model->refreshEmphasis({word}, {}); }), c.marks);
        // Checked before the notice itself is read, so a missing one ends the test instead of
        // reading past the list.
        ASSERT_EQ(host.notices.size(), c.notices);
        if (c.notices)
            EXPECT_EQ(host.notices[0],
                      (EditorNotice{"Couldn't refresh keywords and emoji. You're offline.", EditorNoticeTone::problem, false}));
    }
}

TEST(EditorHostFontsAndLooks, RefusalsBecomeProblemNotices)
{
    Host host;
    // Picking no file is not a failure: the list compared at the end has no notice for it.
    EXPECT_FALSE(runtime::test::runTask([&] { return host.model->importFont(); })) << "no file picked";
    host.router->fontFile = QUrl::fromLocalFile("/tmp/Font.ttf");
    EXPECT_FALSE(runtime::test::runTask([&] { return host.model->importFont(); }));
    host.fonts->imported = kA;
    EXPECT_EQ(runtime::test::runTask([&] { return host.model->importFont(); }), kA);

    // Looks still refuses at this point, so this call and the next one each add the same notice.
    // The save after accepts is set adds none.
    host.model->saveLook(YDVideoEditModel::CaptionLook{}, "Bold");
    host.model->makeDefaultLook(YDVideoEditModel::CaptionLook{});
    host.looks->accepts = true;
    host.model->saveLook(YDVideoEditModel::CaptionLook{}, "Bold");
    const EditorNotice lookFailed{"Couldn't save that look.", EditorNoticeTone::problem, false};
    // The whole list is compared, so it also shows that the successful import and the accepted
    // look stayed silent.
    EXPECT_EQ(host.notices, (std::vector<EditorNotice>{{"Tovo AI captions use their own fonts.", EditorNoticeTone::problem, false},
                                                       lookFailed, lookFailed}));
}

TEST(EditorHostSmallRequests, FeedbackRecutsAndOriginalsCarryWhatTheApplicationNeeds)
{
    Host host;
    // Sent before any version is known, to compare with the second one, which carries version 7.
    host.model->sendFeedback(QImage(), 2.5);
    host.model->version = 7;
    host.model->sendFeedback(QImage(), 3);
    ASSERT_EQ(host.router->feedback.size(), 2u);
    EXPECT_FALSE(host.router->feedback[0].version) << "no version before the edit opened";
    EXPECT_EQ(host.router->feedback[1].version, 7);
    EXPECT_EQ(host.router->feedback[1].name, "Launch cut");
    EXPECT_EQ(host.router->feedback[1].playheadSeconds, 3);

    // Tried first with no open edit and then with one that has neither clips nor a group; neither
    // may reach the router.
    host.model->recut();
    Edit bare;
    host.model->openedEdit = bare;
    host.model->recut();
    EXPECT_TRUE(host.router->recuts.empty()) << "no open edit, or one without clips or group";
    Edit opened;
    // Differs from the title in the state on purpose: the re-cut must carry the current title,
    // "Launch cut", and not the name the edit was opened with.
    opened.name = "Old name";
    opened.clipIds = {"c1"};
    opened.document = EditDocument{EditProject{}};
    host.model->openedEdit = opened;
    host.model->recut();
    ASSERT_EQ(host.router->recuts.size(), 1u);
    EXPECT_EQ(host.router->recuts[0].name, "Launch cut");
    // The edit had a document, but the re-cut is passed on without it.
    EXPECT_FALSE(host.router->recuts[0].document);

    const auto answer = runtime::test::runTask([&] {
        return host.model->checkOriginals({kB, kA}, YDVideoEditor::EditorOriginalsMoment::beforeExport);
    });
    EXPECT_EQ(answer, YDVideoEditor::EditorOriginalsAnswer::export_);
    // The ids were given with kB first, yet they arrive as text without braces in ascending order,
    // so the request doesn't depend on how they were listed.
    EXPECT_EQ(host.router->originalsAsked,
              (std::vector<QString>{"aaaaaaaa-0000-4000-8000-000000000001", "bbbbbbbb-0000-4000-8000-000000000002"}));

    // Called twice because a repeat must leave the flag set and not turn it back.
    host.model->editorOpened();
    host.model->editorOpened();
    EXPECT_TRUE(host.model->state.value().isEditorOpen);
}

TEST(EditorHostSetup, UnmatchedImagesAreThoseStillInTheProject)
{
    using Overlay = PelloraCore::ReferenceOverlay;
    EditorHostViewModel::Setup setup;
    YDVideoEditModel::EditImage kept;
    kept.id = kA;
    setup.project.images = {kept};
    // Only the first entry passes both conditions: it is unmatched and its image, kA, is in the
    // project. kB is unmatched too, but no image with that id is left. The other three kinds are
    // not unmatched and are skipped.
    setup.referenceOverlays = std::vector<Overlay>{
        {"first line", Overlay::Unmatched{kA}}, {"deleted since", Overlay::Unmatched{kB}},
        {"placed", Overlay::Placed{}},          {"missed", Overlay::Missed{}},
        {"other", Overlay::Other{}},
    };
    // The overlay's text comes along as the line, paired with the id of its image.
    EXPECT_EQ(setup.unmatchedImages(),
              (std::vector<YDVideoEditor::UnmatchedImage>{{.id = kA, .line = "first line"}}));
}
