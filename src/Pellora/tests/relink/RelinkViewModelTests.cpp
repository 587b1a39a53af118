/*
 * Drives the relink model without widgets: each model test starts one over fakes, makes the calls
 * a sheet would make and compares the state that results. Models started in one test share the
 * fixture's relinker and choices, so what one keeps or remembers is seen by the next unless the
 * test replaces them. Walks and checks run as tasks on the event loop, so a test settles the model
 * before it reads their outcome. The tests at the end look only at the texts of summaries, prompts
 * and rows, some of them under a chosen locale.
 */
#include "Pellora/relink/RelinkViewModel.h"

#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using DAVuvuvoziz::OriginalFacts;
using Pellora::MatchedOriginal;
using Pellora::MatchedRow;
using Pellora::MatchedSummary;
using Pellora::MissingOriginals;
using Pellora::RelinkPromptBody;
using Pellora::RelinkResult;
using Pellora::RelinkState;
using Pellora::RelinkViewModel;
using Pellora::WantedOriginal;
using YDVideoEditor::EditorOriginalsAnswer;
using YDVideoEditor::EditorOriginalsMoment;
using Kind = MatchedRow::Kind;

// Gives equal facts for an id on each call, since the date and the fingerprint are constants and
// not read from a clock or a file. The default of 42 seconds is the duration the rows below
// expect.
OriginalFacts factsOf(const QString& id, double seconds = 42)
{
    return {.fileName = id + ".mov", .byteSize = 100, .durationSeconds = seconds,
            .modifiedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC),
            .fingerprint = {QString(64, QChar('a'))}};
}

// Originals by clip id: reachable, on a drive, or missing with or without facts. A walk
// or check matches what the test put in `inFolder` / `pickable`, and kept matches become
// reachable. A walk waits while `holdWalk` is set.
class FakeRelinker final : public Pellora::Relinking {
public:
    // The first rule that fits decides: a reachable id is left out, then a drive, then missing
    // facts, and what remains is findable. A take on a drive that has facts is listed twice, under
    // its drive and in `findableOnDrives`; one without facts only under its drive. A repeated id
    // counts once.
    MissingOriginals missing(const std::vector<QString>& clipIds) override
    {
        MissingOriginals answer;
        QSet<QString> seen;
        for (const QString& id : clipIds) {
            if (seen.contains(id) || reachable.contains(id))
                continue;
            seen.insert(id);
            if (drives.contains(id)) {
                answer.driveNotConnected[id] = drives.value(id);
                if (!noFacts.contains(id))
                    answer.findableOnDrives.push_back({id, factsOf(id)});
            } else if (noFacts.contains(id)) {
                answer.withoutFacts.push_back(id);
            } else {
                answer.findable.push_back({id, factsOf(id)});
            }
        }
        return answer;
    }
    runtime::Task<RelinkResult> relink(QUrl folder, std::vector<WantedOriginal> wanted) override
    {
        // Counted before any waiting, so a test can tell from `walks` that a held walk has really
        // begun.
        ++walks;
        // Each round gives the event loop a turn and then ends the walk if its task was cancelled.
        // With `finishesWhenCancelled` that check is skipped, and the walk stays here until
        // `holdWalk` is cleared, then answers in full.
        while (holdWalk) {
            co_await runtime::yield();
            if (!finishesWhenCancelled)
                runtime::checkCancellation();
        }
        // Thrown after the hold, like a folder that cannot be read. The model is expected to show
        // a summary with nothing found.
        if (walkFails)
            throw std::runtime_error("no such folder");
        RelinkResult result{.folder = folder, .examined = 3};
        // Each wanted take ends up in exactly one of `matched` and `unmatched`.
        for (const WantedOriginal& take : wanted) {
            if (inFolder.contains(take.clipId))
                result.matched[take.clipId] = {QUrl::fromLocalFile("/f/" + take.clipId + ".mov"), take.facts};
            else
                result.unmatched.push_back(take.clipId);
        }
        co_return result;
    }
    // Goes by the file's name and ignores its directory: “/x/A.mov” is taken for clip “A”,
    // “/x/wrong.mov” is refused. No file is opened.
    runtime::Task<std::optional<MatchedOriginal>> check(QUrl file, QString clipId) override
    {
        if (file.fileName() != clipId + ".mov")
            co_return std::nullopt;
        co_return MatchedOriginal{file, factsOf(clipId)};
    }
    // Moves the matched clips to the reachable ones, so the next `missing` leaves them out. A test
    // can therefore see in `reachable` whether anything was kept.
    void keep(const RelinkResult& result) override
    {
        for (const auto& [id, match] : result.matched) {
            reachable.insert(id);
            drives.remove(id);
        }
    }

    QSet<QString> reachable;
    QHash<QString, QString> drives;
    QSet<QString> noFacts;
    QSet<QString> inFolder;
    // Read again on each turn of a waiting walk, so clearing it releases a walk already under way.
    bool holdWalk = false;
    bool walkFails = false;
    bool finishesWhenCancelled = false; // a walk that answers even after its task was cancelled
    int walks = 0;
};

class FakeShortSides final : public Pellora::MovieShortSides {
public:
    runtime::Task<std::int64_t> shortSide(QUrl) const override
    {
        ++reads;
        co_return 1080;
    }
    // Mutable because `shortSide` is const; it lets a test bound how many movies are read.
    mutable int reads = 0;
};

struct RelinkModel : ::testing::Test {
    std::shared_ptr<FakeRelinker> relinker = std::make_shared<FakeRelinker>();
    std::shared_ptr<FakeShortSides> sides = std::make_shared<FakeShortSides>();
    // Shared by the models a test starts, which is how a 720p choice made in one reaches the next.
    std::shared_ptr<Pellora::RelinkChoices> choices = std::make_shared<Pellora::RelinkChoices>();

    // Starts the model before returning it. With nothing to ask about, its state is already
    // finished when the caller first looks.
    std::shared_ptr<RelinkViewModel> start(std::vector<QString> ids,
                                           EditorOriginalsMoment moment = EditorOriginalsMoment::beforeExport)
    {
        // Clip “A” is named “Take A” while its file is “A.mov”, so a row's name shows whether it
        // came from the clips store or from the file facts.
        auto model = RelinkViewModel::make({relinker, [](const QString& id) {
                                                Pellora::Relinker::Clip clip;
                                                clip.name = "Take " + id;
                                                return std::optional(clip);
                                            },
                                            sides, choices},
                                           ids, moment);
        model->start();
        return model;
    }
    // Call this after a folder or file was chosen and before reading the result. A walk held by
    // `holdWalk` keeps the model working, so release or cancel it first.
    static void settle(RelinkViewModel& model, runtime::test::CalledFrom where = {})
    {
        runtime::test::runUntil([&] { return !model.isWorking(); }, runtime::test::defaultWait, where,
                                "the model to finish its work");
    }
    static RelinkState finished(EditorOriginalsAnswer answer) { return {RelinkState::Finished{answer}}; }
};

// The folder need not exist, since the fake walks no disk. Its last part, “Footage”, is the name
// expected in states and summaries.
const QUrl folder = QUrl::fromLocalFile("/media/Footage");

TEST_F(RelinkModel, followsItsTransitions)
{
    using Steps = std::function<void(RelinkViewModel&)>;
    // `arrange` runs before the model starts, because starting already reads the relinker; `steps`
    // run after it.
    struct Case {
        const char* name;
        std::function<void(FakeRelinker&)> arrange;
        EditorOriginalsMoment moment;
        Steps steps;
        std::function<bool(const RelinkState&)> expected;
    };
    const auto isPrompt = [](RelinkPromptBody body) {
        // The lambdas made here run later, in the loop below, so they copy the expected value: the
        // parameter is gone by then.
        return [body](const RelinkState& s) { return s == RelinkState{RelinkState::Prompt{body}}; };
    };
    const auto is = [](RelinkState state) { return [state](const RelinkState& s) { return s == state; }; };
    const auto matchedFound = [](std::int64_t found) {
        // The kind of state is tested first, so the summary is read only when there is one. The
        // rest of the summary is not compared.
        return [found](const RelinkState& s) { return s.is<RelinkState::Matched>() && s.as<RelinkState::Matched>()->summary.found == found; };
    };
    const auto none = [](RelinkViewModel&) {};
    const auto b = EditorOriginalsMoment::beforeExport;
    const auto noteMoment = EditorOriginalsMoment::fromExportNote;
    // The takes are A and B, and an empty `arrange` leaves both missing with facts. A drive is
    // named only if both takes are on that one drive. A closed folder picker leads back to where
    // it was opened from: the prompt before an export, “stay” from the note. Calls that do not fit
    // the current state change nothing, such as `find` on the prompt or anything after the finish.
    const std::vector<Case> cases{
        {"all reachable", [](FakeRelinker& r) { r.reachable = {"A", "B"}; }, b, none, is(finished(EditorOriginalsAnswer::export_))},
        {"only takes without facts", [](FakeRelinker& r) { r.noFacts = {"A", "B"}; }, b, none, is(finished(EditorOriginalsAnswer::export_))},
        {"nothing missing from the note", [](FakeRelinker& r) { r.reachable = {"A", "B"}; }, noteMoment, none, is(finished(EditorOriginalsAnswer::export_))},
        {"one drive", [](FakeRelinker& r) { r.drives = {{"A", "Archive"}, {"B", "Archive"}}; }, b, none, isPrompt(RelinkPromptBody::onDrive("Archive"))},
        {"two drives", [](FakeRelinker& r) { r.drives = {{"A", "Archive"}, {"B", "Other"}}; }, b, none, isPrompt(RelinkPromptBody::uploadedFromWeb())},
        {"a drive and a findable take", [](FakeRelinker& r) { r.drives = {{"A", "Archive"}}; }, b, none, isPrompt(RelinkPromptBody::uploadedFromWeb())},
        {"from the note", [](FakeRelinker&) {}, noteMoment, none, is({RelinkState::ChoosingFolder{}})},
        {"from the note, picker closed", [](FakeRelinker&) {}, noteMoment, [](RelinkViewModel& m) { m.folderChosen(std::nullopt); }, is(finished(EditorOriginalsAnswer::stay))},
        {"prompt, choose folder", [](FakeRelinker&) {}, b, [](RelinkViewModel& m) { m.chooseFolder(); }, is({RelinkState::ChoosingFolder{}})},
        {"prompt, picker closed", [](FakeRelinker&) {}, b, [](RelinkViewModel& m) { m.chooseFolder(); m.folderChosen(std::nullopt); }, isPrompt(RelinkPromptBody::uploadedFromWeb())},
        {"folder chosen scans", [](FakeRelinker& r) { r.holdWalk = true; }, b, [](RelinkViewModel& m) { m.chooseFolder(); m.folderChosen(folder); }, is({RelinkState::Scanning{"Footage"}})},
        {"scan cancelled from the prompt", [](FakeRelinker& r) { r.holdWalk = true; }, b, [](RelinkViewModel& m) { m.chooseFolder(); m.folderChosen(folder); m.cancelScan(); }, isPrompt(RelinkPromptBody::uploadedFromWeb())},
        {"scan cancelled from the note", [](FakeRelinker& r) { r.holdWalk = true; }, noteMoment, [](RelinkViewModel& m) { m.folderChosen(folder); m.cancelScan(); }, is(finished(EditorOriginalsAnswer::stay))},
        {"walk done", [](FakeRelinker& r) { r.inFolder = {"A"}; }, b, [](RelinkViewModel& m) { m.chooseFolder(); m.folderChosen(folder); settle(m); }, matchedFound(1)},
        {"unreadable folder", [](FakeRelinker& r) { r.walkFails = true; }, b, [](RelinkViewModel& m) { m.chooseFolder(); m.folderChosen(folder); settle(m); }, matchedFound(0)},
        {"export only from the summary", [](FakeRelinker&) {}, b, [](RelinkViewModel& m) { m.export_(); }, isPrompt(RelinkPromptBody::uploadedFromWeb())},
        {"export from the summary", [](FakeRelinker&) {}, b, [](RelinkViewModel& m) { m.chooseFolder(); m.folderChosen(folder); settle(m); m.export_(); }, is(finished(EditorOriginalsAnswer::export_))},
        {"720p from the prompt", [](FakeRelinker&) {}, b, [](RelinkViewModel& m) { m.exportAt720(); }, is(finished(EditorOriginalsAnswer::export_))},
        {"find one, closed without a file", [](FakeRelinker&) {}, b, [](RelinkViewModel& m) { m.chooseFolder(); m.folderChosen(folder); settle(m); m.find("A"); m.fileChosen(std::nullopt); }, matchedFound(0)},
        {"find one", [](FakeRelinker&) {}, b, [](RelinkViewModel& m) { m.chooseFolder(); m.folderChosen(folder); settle(m); m.find("A"); }, is({RelinkState::FindingOne{"A"}})},
        {"find refused on the prompt", [](FakeRelinker&) {}, b, [](RelinkViewModel& m) { m.find("A"); }, isPrompt(RelinkPromptBody::uploadedFromWeb())},
        {"choose folder refused while choosing", [](FakeRelinker&) {}, noteMoment, [](RelinkViewModel& m) { m.chooseFolder(); m.exportAt720(); }, is({RelinkState::ChoosingFolder{}})},
        {"finished is final", [](FakeRelinker&) {}, b, [](RelinkViewModel& m) { m.close(); m.chooseFolder(); m.exportAt720(); }, is(finished(EditorOriginalsAnswer::stay))},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case needs its own relinker and choices. Otherwise the 720p case would be
        // remembered for A and B, and the cases after it would finish at once instead of showing
        // the prompt. Both are replaced before `start`, which hands them to the model.
        relinker = std::make_shared<FakeRelinker>();
        choices = std::make_shared<Pellora::RelinkChoices>();
        test.arrange(*relinker);
        auto model = start({"A", "B"}, test.moment);
        test.steps(*model);
        EXPECT_TRUE(test.expected(model->state()));
        // A case can end with its walk still held. Closing cancels it; without that, `settle`
        // would wait in vain.
        model->close();
        settle(*model);
    }
}

TEST_F(RelinkModel, closeAnswersStayOnlyWhereTheSheetShows)
{
    struct Case {
        const char* name;
        std::function<void(RelinkViewModel&)> steps;
        bool answersStay;
    };
    // Closing does nothing while a panel is up, that is, while choosing a folder or finding a
    // file. Once a file is picked and being checked, closing answers “stay” again. The 720p case
    // comes last because these cases share `choices`: a model started after it would find A and B
    // remembered and show no prompt.
    const std::vector<Case> cases{
        {"prompt", [](RelinkViewModel&) {}, true},
        {"choosing a folder", [](RelinkViewModel& m) { m.chooseFolder(); }, false},
        {"scanning", [](RelinkViewModel& m) { m.chooseFolder(); m.folderChosen(folder); }, true},
        {"matched", [](RelinkViewModel& m) { m.chooseFolder(); m.folderChosen(folder); settle(m); }, true},
        {"finding one, no check", [](RelinkViewModel& m) { m.chooseFolder(); m.folderChosen(folder); settle(m); m.find("A"); }, false},
        {"finding one, checking", [](RelinkViewModel& m) { m.chooseFolder(); m.folderChosen(folder); settle(m); m.find("A"); m.fileChosen(QUrl::fromLocalFile("/x/A.mov")); }, true},
        {"finished", [](RelinkViewModel& m) { m.exportAt720(); }, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        relinker->holdWalk = false;
        auto model = start({"A", "B"});
        test.steps(*model);
        // Taken just before closing, so a refused close can be compared with whatever state the
        // steps had reached.
        const RelinkState before = model->state();
        model->close();
        if (test.answersStay)
            EXPECT_EQ(model->state(), finished(EditorOriginalsAnswer::stay));
        else
            EXPECT_EQ(model->state(), before);
        // Checked without settling: closing must stop a walk or a check at once, not when it next
        // gets a turn.
        EXPECT_FALSE(model->isWorking());
    }
}

TEST_F(RelinkModel, aWalkClosedMidWayKeepsNothing)
{
    relinker->inFolder = {"A", "B"};
    relinker->holdWalk = true;
    // Makes the walk outlive its cancellation and deliver matches for both takes to a model that
    // is already closed, the case in which a late result has to be dropped.
    relinker->finishesWhenCancelled = true;
    auto model = start({"A", "B"});
    model->chooseFolder();
    model->folderChosen(folder);
    // Waits until the walk is really under way. Closed earlier, the task might be cancelled before
    // it ran, and no late result would arise.
    runtime::test::runUntil([&] { return relinker->walks == 1; });
    model->close();
    relinker->holdWalk = false;
    // Gives the released walk time to answer. Had its result been used, `keep` would have put A
    // and B into `reachable`.
    runtime::test::drainEvents(10);
    EXPECT_TRUE(relinker->reachable.isEmpty());
    EXPECT_EQ(model->state(), finished(EditorOriginalsAnswer::stay));
}

TEST_F(RelinkModel, rememberes720pForExactlyTheSameTakes)
{
    // A repeated id is dropped and the first order kept: A, B, A becomes A, B.
    auto first = start({"A", "B", "A"});
    EXPECT_EQ(first->clipIds(), (std::vector<QString>{"A", "B"}));
    first->exportAt720();
    // Neither order nor repeats matter, so B, A, B is the remembered set. One take more or one
    // fewer is a different set and is asked about again.
    EXPECT_EQ(start({"B", "A", "B"})->state(), finished(EditorOriginalsAnswer::export_));
    EXPECT_TRUE(start({"A", "B", "C"})->state().is<RelinkState::Prompt>());
    EXPECT_TRUE(start({"A"})->state().is<RelinkState::Prompt>());
    // From the note the folder panel opens even for a remembered set.
    EXPECT_TRUE(start({"A", "B"}, EditorOriginalsMoment::fromExportNote)->state().is<RelinkState::ChoosingFolder>());
}

TEST_F(RelinkModel, eightFoundListSixAndCountTheRest)
{
    std::vector<QString> ids;
    for (int index = 1; index <= 9; ++index)
        ids.push_back(QStringLiteral("T%1").arg(index));
    relinker->inFolder = {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"};
    // T9 is on a drive and has no facts, so no walk can look for it, yet it counts among the takes
    // to find: 8 + 1 = 9.
    relinker->drives = {{"T9", "Archive"}};
    relinker->noFacts = {"T9"};
    auto model = start(ids);
    model->chooseFolder();
    model->folderChosen(folder);
    settle(*model);
    const MatchedSummary summary = model->state().as<RelinkState::Matched>()->summary;
    EXPECT_EQ(summary.found, 8);
    EXPECT_EQ(summary.findable, 9);
    EXPECT_EQ(summary.moreFound, 2);
    // One row for the drive and six for found takes make seven. The other two of the eight found
    // are only counted, 8 − 6 = 2.
    ASSERT_EQ(summary.rows.size(), 7u);
    // The row for T9 carries the clip's name, since there are no facts to give a file name. The
    // found takes below it are named by their files.
    EXPECT_EQ(summary.rows[0], (MatchedRow{"T9", "Take T9", Kind::onDrive("Archive")}));
    EXPECT_EQ(summary.rows[1], (MatchedRow{"T1", "T1.mov", Kind::found(1080, 42)}));
    EXPECT_EQ(MatchedSummary::moreFoundText(summary.moreFound), "2 more found");
    EXPECT_EQ(sides->reads, 6) << "at most six short sides per pass";
    EXPECT_EQ(summary.folderName, "Footage");
}

TEST_F(RelinkModel, aPickedFileThatIsNotTheTakeIsRefusedUntilTheRightOne)
{
    relinker->noFacts = {"C"};
    auto model = start({"A", "B", "C"});
    model->chooseFolder();
    model->folderChosen(folder);
    settle(*model);
    model->find("A");
    model->fileChosen(QUrl::fromLocalFile("/x/wrong.mov"));
    settle(*model);
    MatchedSummary summary = model->state().as<RelinkState::Matched>()->summary;
    // “wrong.mov” fails the check, so A's row changes from not in the folder to not this take. B
    // keeps what the walk said, and C cannot be searched for without facts.
    EXPECT_EQ(summary.rows[0], (MatchedRow{"A", "A.mov", Kind::notThisTake()}));
    EXPECT_EQ(summary.rows[1], (MatchedRow{"B", "B.mov", Kind::notInFolder()}));
    EXPECT_EQ(summary.rows[2], (MatchedRow{"C", "Take C", Kind::noDetails()}));

    // A refused row can be tried again, and the right file then turns it into a found one.
    model->find("A");
    model->fileChosen(QUrl::fromLocalFile("/x/A.mov"));
    settle(*model);
    summary = model->state().as<RelinkState::Matched>()->summary;
    EXPECT_EQ(summary.found, 1);
    // C is counted apart and not among the findable takes, which are A and B; hence “1 of 2” in
    // the title, not “1 of 3”.
    EXPECT_EQ(summary.withoutFacts, 1);
    EXPECT_EQ(summary.rows.back(), (MatchedRow{"A", "A.mov", Kind::found(1080, 42)}));
    EXPECT_EQ(summary.title(), "1 of 2 takes found in “Footage”");
    // A drive plugged in meanwhile counts as found, named from the clips store.
    relinker->reachable.insert("B");
    // `inFolder` is still empty, so this walk finds nothing itself. The two found takes are A from
    // the earlier pick and B, which can now be reached.
    model->chooseFolder();
    model->folderChosen(folder);
    settle(*model);
    summary = model->state().as<RelinkState::Matched>()->summary;
    EXPECT_EQ(summary.found, 2);
    // No file was matched for B, so there is no short side to show, but the 42 seconds from its
    // facts remain.
    EXPECT_EQ(summary.rows.back(), (MatchedRow{"B", "Take B", Kind::found(std::nullopt, 42)}));
}

TEST(RelinkTexts, summariesReadAsDesigned)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        std::int64_t found, findable, withoutFacts;
        const char* title;
        const char* detail;
    };
    // The first sentence depends on how many findable takes are left: 3 − 2 = 1 gives “The 1 it
    // couldn’t find exports”, 4 − 1 = 3 the plural. With none found it asks for another folder.
    // Takes without facts add a second sentence, and full quality is promised only when no
    // findable take is left and none lacks facts.
    const std::vector<Case> cases{
        {0, 3, 0, "No takes found in “Footage”", "Choose the folder the original files are in."},
        {2, 3, 1, "2 of 3 takes found in “Footage”",
         "The 1 it couldn’t find exports at 720p unless you find it. 1 take has no file details recorded, so it stays 720p."},
        {1, 1, 0, "1 take found in “Footage”", "This video exports at full quality."},
        {4, 4, 2, "All 4 takes found in “Footage”", "2 takes have no file details recorded, so they stay 720p."},
        {1, 4, 0, "1 of 4 takes found in “Footage”", "The 3 it couldn’t find export at 720p unless you find them."},
        {0, 2, 3, "No takes found in “Footage”",
         "Choose the folder the original files are in. 3 takes have no file details recorded, so they stay 720p."},
    };
    for (const Case& test : cases) {
        // No rows are given: the title and the detail are worked out from the counts and the
        // folder's name.
        const MatchedSummary summary{.folderName = "Footage", .found = test.found, .findable = test.findable,
                                     .withoutFacts = test.withoutFacts};
        EXPECT_EQ(summary.title(), QString::fromUtf8(test.title));
        EXPECT_EQ(summary.detail(), QString::fromUtf8(test.detail));
    }
    EXPECT_EQ(MatchedSummary::stoppedEarlyText(),
              "Tovo AI looked at the first 20,000 files. Choose the folder the takes are in.");
    EXPECT_EQ(text(RelinkPromptBody::onDrive("Archive")),
              "The original files are on “Archive”, which isn’t connected. Connect it, or choose the folder they’re in now.");
    EXPECT_EQ(text(RelinkPromptBody::uploadedFromWeb()),
              "This video was uploaded from the web as a 720p copy. Choose the folder with the original files and Tovo AI will match them.");
    // A “%2” in a folder's name must stay as it is. Filled in by chained `arg` calls, it would be
    // taken for a placeholder and replaced by a later value.
    EXPECT_EQ((MatchedSummary{.folderName = "%2 x", .found = 1, .findable = 2}.title()), "1 of 2 takes found in “%2 x”");
    // A folder's or a drive's name shows its controls, not what they would make it read as.
    EXPECT_EQ((MatchedSummary{.folderName = "Foo\ntage", .found = 1, .findable = 1}.title()), "1 take found in “Foo␊tage”");
    // After U+202E, “evih” reads as “hive”, so this drive would pass for “Archive”. Spelling the
    // mark out keeps the two names apart.
    EXPECT_EQ(text(RelinkPromptBody::onDrive("Arc\u202Eevih")),
              "The original files are on “Arc[U+202E]evih”, which isn’t connected. Connect it, or choose the folder they’re in now.");
    // The thousands separator follows the default locale at the time of the call, 20,000 or
    // 20.000, while the words stay English.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(MatchedSummary::stoppedEarlyText(),
              "Tovo AI looked at the first 20.000 files. Choose the folder the takes are in.");
    // The default locale is shared by the process, so without this reset later tests would format
    // numbers the German way.
    QLocale::setDefault(QLocale::c());
}

TEST(RelinkTexts, rowsSayWhatWasFound)
{
    struct Case {
        Kind kind;
        std::optional<QString> problem;
        std::optional<QString> detail;
    };
    // Short side and duration are joined by “ · ”, and a missing one is left out together with the
    // separator. 3725.4 seconds is 3600 + 2 × 60 + 5 with the fraction dropped, so 1:02:05; below
    // an hour the hours are omitted, as in 0:42. A found row has no problem text, and the other
    // kinds have no detail.
    const std::vector<Case> cases{
        {Kind::found(2160, 3725.4), std::nullopt, "4K · 1:02:05"},
        {Kind::found(1080, 42), std::nullopt, "1080p · 0:42"},
        {Kind::found(720, std::nullopt), std::nullopt, "720p"},
        {Kind::found(std::nullopt, 61), std::nullopt, "1:01"},
        {Kind::found(std::nullopt, std::nullopt), std::nullopt, std::nullopt},
        {Kind::onDrive("Archive"), "On “Archive”, which isn’t connected", std::nullopt},
        {Kind::notInFolder(), "Not in this folder", std::nullopt},
        {Kind::notThisTake(), "That file isn’t this take", std::nullopt},
        {Kind::noDetails(), "No file details recorded", std::nullopt},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.kind.problem(), test.problem);
        EXPECT_EQ(test.kind.detail(), test.detail);
    }
}

} // namespace
