/*
 * Tests how an edit gets a copy that opens with another take of its first line. The builders make
 * a small project whose opening line was spoken three times, and HookChoice works out from it
 * which takes can be offered. The view model reads the edit from a fake store, settles in a phase,
 * and on make() asks the store for a duplicate. The router logs what the user would be shown, so
 * tests compare phase, store requests and router calls.
 */
#include "YDAutoEdits/models/NewHookViewModel.h"
#include "YDAutoEdits/tests/AutoEditFakes.h"

#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace YDAutoEdits;
using RUZadedaDUR::APIFailure;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::Transcripts;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditWord;
using YDVideoEditModel::LinePiece;
using YDVideoEditModel::ProjectLine;
using YDVideoEditModel::SharedList;
using YDVideoEditModel::TranscriptWords;

namespace {

void drainHookEvents()
{
    runtime::test::drainEvents(30);
}

// Pads n with zeros to the last twelve digits, so uuid(2) ends in 000000000002 and equal numbers
// give equal ids. Lines use 1 to 4 and clips 11 and 12, which keeps them apart.
QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Clips, lines and the transcript must all name this source, or the words could not be matched to
// the lines.
const QUuid sourceA = uuid(901);

EditClip clipOf(int id, double in, double out)
{
    return EditClip{.id = uuid(id), .source = sourceA, .inPoint = in, .outPoint = out};
}

// A line with no cut reason is one that plays. A retake carries the reason and, in takeOf, the id
// of the line it is another take of.
ProjectLine lineOf(int id, double start, double end, std::optional<LineCutReason> cut = std::nullopt,
                   std::optional<QUuid> takeOf = std::nullopt)
{
    return ProjectLine(uuid(id), sourceA, start, end, cut, takeOf, std::nullopt, {LinePiece(start, end)},
                       std::nullopt, std::nullopt);
}

// Words "w0", "w1", ... half a second long, one every second.
TranscriptWords evenWords(int count)
{
    std::vector<EditWord> words;
    for (int i = 0; i < count; ++i)
        words.emplace_back(QStringLiteral("w%1").arg(i), i, i + 0.5);
    return TranscriptWords(std::move(words));
}

EditProject projectWith(std::vector<EditClip> clips, std::vector<ProjectLine> lines)
{
    EditProject project;
    project.clips = SharedList<EditClip>(std::move(clips));
    // Eight words run from 0 to 7.5, which covers the lines used here; the line from 0 to 1 holds
    // just "w0".
    project.transcripts = Transcripts{{sourceA, evenWords(8)}};
    project.lines = SharedList<ProjectLine>(std::move(lines));
    return project;
}

// Writes each call as a word plus its argument into one list, so a test can check order and
// content together.
class FakeHookRouter final : public NewHookRouting {
public:
    std::vector<QString> calls;
    void close() override { calls.push_back("close"); }
    void made(QString id) override { calls.push_back("made " + id); }
    void showFailure(QString message) override { calls.push_back("failure " + message); }
    void showNewerEdit() override { calls.push_back("newer"); }
};

// Three takes of the opening line in line order (lines 1, 2 and 3), the second playing
// first; line 4 plays after it.
EditProject threeTakes()
{
    return projectWith({clipOf(11, 2, 2.9), clipOf(12, 6, 6.9)},
                       {lineOf(1, 0, 1, LineCutReason::retake, uuid(2)), lineOf(2, 2, 3),
                        lineOf(3, 4, 5, LineCutReason::retake, uuid(2)), lineOf(4, 6, 7)});
}

Edit readyEdit(std::optional<EditDocument> document)
{
    Edit edit;
    edit.id = "e1";
    edit.name = "Intro";
    edit.state = EditState::ready;
    edit.document = std::move(document);
    return edit;
}

class NewHookTest : public ::testing::Test {
protected:
    // Passing nullopt makes the read fail. Calls within one test share the store and router, so
    // router calls add up across models.
    std::shared_ptr<NewHookViewModel> started(std::optional<Edit> answer)
    {
        // Must be set before start(), which begins the read; the drain then lets it end.
        store->documentAnswer = std::move(answer);
        // Gives the same text for every error, so finding "Offline." shows that the message went
        // through this function.
        auto model = NewHookViewModel::create("e1", store, [](std::exception_ptr) { return QStringLiteral("Offline."); },
                                              router);
        model->start();
        drainHookEvents();
        return model;
    }

    std::shared_ptr<test::FakeEditsClient> store = test::editsHoldingCreates();
    std::shared_ptr<FakeHookRouter> router = std::make_shared<FakeHookRouter>();
};

} // namespace

TEST(HookLetters, CountLikeSpreadsheetColumns)
{
    // There is no zero digit: 26 one-letter names come first, then 676 two-letter ones from 26 to
    // 701, so 702 is "AAA". A negative number gives an empty text.
    const std::pair<long long, const char*> cases[] = {{0, "A"},  {25, "Z"},  {26, "AA"}, {27, "AB"},
                                                       {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {-1, ""}};
    for (const auto& [number, letters] : cases)
        EXPECT_EQ(hookLetters(number), letters) << number;
}

TEST(HookChoice, OffersTheTakesThatDoNotPlayNumberedInLineOrder)
{
    const auto choice = HookChoice::from(threeTakes());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->current.id, uuid(2));
    // Numbers follow line order from 1, so the playing take is 2 although it is heard first.
    EXPECT_EQ(choice->current.number, 2);
    EXPECT_EQ(choice->current.clipId, sourceA.toString(QUuid::WithoutBraces).toLower());
    ASSERT_EQ(choice->others.size(), 2u);
    EXPECT_EQ(choice->others[0].id, uuid(1));
    EXPECT_EQ(choice->others[0].number, 1);
    EXPECT_EQ(choice->others[0].quote, "w0");
    EXPECT_EQ(choice->others[1].number, 3);
    // Letters do not follow take numbers: the first offered take, number 1, gets B and take 3 gets
    // C.
    EXPECT_EQ(choice->letter(), "B");

    // One take only: nothing to offer.
    EXPECT_FALSE(HookChoice::from(projectWith({clipOf(11, 0, 0.9)}, {lineOf(1, 0, 1)})));
}

TEST_F(NewHookTest, ReadingEndsInTheRightPhase)
{
    using Kind = NewHookViewModel::State::Phase::Kind;
    EXPECT_EQ(started(std::nullopt)->state().phase, (NewHookViewModel::State::Phase{Kind::failed, "Offline.", {}}));

    Edit cutting = readyEdit(EditDocument{threeTakes()});
    // An unfinished state wins even when a document is there, and a ready edit without a document
    // counts as unfinished too.
    cutting.state = EditState::cutting;
    EXPECT_EQ(started(cutting)->state().phase.kind, Kind::unfinished);
    EXPECT_EQ(started(readyEdit(std::nullopt))->state().phase.kind, Kind::unfinished);

    EXPECT_EQ(started(readyEdit(EditDocument{EditDocument::Newer{9}}))->state().phase.kind, Kind::loading);
    // The only entry after four models, so the failed and unfinished reads told the router
    // nothing.
    EXPECT_EQ(router->calls, std::vector<QString>{"newer"});

    auto model = started(readyEdit(EditDocument{threeTakes()}));
    EXPECT_TRUE(model->state().phase.isChoosing());
    EXPECT_EQ(model->state().copyName(), QStringLiteral("Intro \u00B7 Hook B"));
}

TEST_F(NewHookTest, SelectingTakesOnlyAnotherOfferedTake)
{
    auto model = started(readyEdit(EditDocument{threeTakes()}));
    model->select(uuid(2)); // the current take
    model->select(uuid(99));
    // Both calls are ignored, since neither id is on offer, and the first offered take stays
    // selected.
    EXPECT_EQ(model->state().phase.choice->selected, uuid(1));
    model->select(uuid(3));
    EXPECT_EQ(model->state().copyName(), QStringLiteral("Intro \u00B7 Hook C"));
}

TEST_F(NewHookTest, AFailedCopyGoesBackToChoosingAndRetriesUnderTheSameId)
{
    auto model = started(readyEdit(EditDocument{threeTakes()}));
    store->duplicateFailure = APIFailure::offline();
    model->make();
    // The phase changes inside make() before any event runs, which is what stops the second call.
    EXPECT_EQ(model->state().phase.kind, NewHookViewModel::State::Phase::Kind::making);
    model->make(); // already making: nothing
    drainHookEvents();
    EXPECT_TRUE(model->state().phase.isChoosing());
    EXPECT_EQ(router->calls, std::vector<QString>{"failure Offline."});
    // A failed attempt is recorded too, so one entry here means the second make() sent nothing.
    ASSERT_EQ(store->duplicates.size(), 1u);
    EXPECT_EQ(store->duplicates[0].name, QStringLiteral("Intro \u00B7 Hook B"));
    EXPECT_EQ(YDVideoEditModel::openingLine(store->duplicates[0].project)->id, uuid(1));

    store->duplicateFailure.reset();
    model->make();
    drainHookEvents();
    ASSERT_EQ(store->duplicates.size(), 2u);
    // The retry keeps the id of the failed attempt, so both requests name the same copy.
    EXPECT_EQ(store->duplicates[1].newId, store->duplicates[0].newId);
    EXPECT_EQ(router->calls.back(), "made " + store->duplicates[0].newId);

    // The phase stays in making after success, so the selection can no longer change.
    model->select(uuid(3)); // in making: nothing
    EXPECT_EQ(model->state().phase.choice->selected, uuid(1));
}
