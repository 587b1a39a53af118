// The script editor's save as a table of texts (the 20,000-unit limit of the trimmed text,
// a character outside the basic plane counting two, unchanged and cleared scripts), one
// save at a time, a refused save, the display form of a script, and a save that reaches
// the library file and the stand-in through sync.

#include "Pellora/scripts/ScriptEditorViewModel.h"
#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/tests/LibraryFixture.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraCore/values/FailureTexts.h"

using namespace Pellora;
using namespace Pellora::testing;

namespace {

// Counts the calls instead of keeping a flag, so closing the sheet twice would fail a test that
// expects 1.
class CountingCloser final : public ScriptEditorRouting {
public:
    void close() override { ++closes; }
    int closes = 0;
};

// No script and an empty script are different inputs here, so the argument is optional. The id "v"
// reappears in the library's recorded calls, as in "script v First".
LibraryClientProtocol::Project video(std::optional<QString> script)
{
    LibraryClientProtocol::Project made;
    made.id = QStringLiteral("v");
    made.name = QStringLiteral("Trip");
    made.script = std::move(script);
    return made;
}

const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xAC"); // a clapper board: two UTF-16 units
const QString tooLong = QStringLiteral("A script can be up to 20,000 characters. Shorten it to save.");

} // namespace

// Runs one save per row and checks three results together: what reached the library, whether the
// sheet closed and whether the notice was shown.
TEST(ScriptEditorSave, TextsAgainstTheLimitAndTheOpenedScript)
{
    struct Case {
        const char* name;
        std::optional<QString> opened;
        QString typed;
        // An empty text is not the same as none: the clearing row expects a call with nothing
        // after "script v ", while none expects no call.
        std::optional<QString> stored; // what reaches the library; none: nothing
        bool closes;
        bool notice;
    };
    // The emoji rows build on this text: 19,999 units plus 2 is 20,001 and is refused, although it
    // is 20,000 characters to a reader; 19,998 plus 2 is exactly 20,000 and is stored.
    const QString limit(ScriptEditorViewModel::maximumLength, QLatin1Char('x'));
    // The typed text is trimmed before it is compared, but the opened script is not. So "
    // Hello\n" over "Hello" is unchanged, while " Hello\n" over itself differs and is stored as
    // "Hello". A missing script compares as empty, so typing only spaces writes nothing.
    const Case cases[] = {
        {"20,000 units", std::nullopt, limit, limit, true, false},
        {"20,001 units", std::nullopt, limit + QLatin1Char('x'), std::nullopt, false, true},
        {"an emoji counts two", std::nullopt, limit.left(19'999) + emoji, std::nullopt, false, true},
        {"an emoji at the limit", std::nullopt, limit.left(19'998) + emoji, limit.left(19'998) + emoji, true, false},
        {"spaces around do not count and are not stored", std::nullopt, QStringLiteral("\n  ") + limit + QStringLiteral(" \t\n"),
         limit, true, false},
        {"unchanged closes without a write", QStringLiteral("Hello"), QStringLiteral("  Hello\n"), std::nullopt, true, false},
        {"only spaces on a video without a script", std::nullopt, QStringLiteral(" \n\n "), std::nullopt, true, false},
        {"a stored script with spaces around is saved trimmed", QStringLiteral(" Hello\n"), QStringLiteral(" Hello\n"),
         QStringLiteral("Hello"), true, false},
        {"clearing a script stores the empty text", QStringLiteral("Hello"), QString(), QString(), true, false},
    };
    for (const auto& c : cases) {
        // Each row needs its own model, because one that has closed its sheet stays in the saving
        // state and takes no further save.
        auto library = std::make_shared<FakeLibrary>();
        auto router = std::make_shared<CountingCloser>();
        auto model = ScriptEditorViewModel::create(video(c.opened), library, router);
        QStringList notices;
        // The token keeps the subscription for the whole pass, and `notices` is declared before it
        // so that the list outlives the callback writing to it.
        auto token = model->notices().sink([&](const QString& text) { notices << text; });
        model->save(c.typed);
        runtime::test::drainEvents();
        EXPECT_EQ(library->calls, c.stored ? QStringList{QStringLiteral("script v ") + *c.stored} : QStringList{}) << c.name;
        EXPECT_EQ(router->closes, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(notices, c.notice ? QStringList{tooLong} : QStringList{}) << c.name;
    }
}

// Follows one model through a refused save, a second save made meanwhile and a retry that
// succeeds.
TEST(ScriptEditorSave, OneSaveAtATimeAndARefusalLeavesTheSheetOpen)
{
    auto library = std::make_shared<FakeLibrary>();
    auto router = std::make_shared<CountingCloser>();
    auto model = ScriptEditorViewModel::create(video(std::nullopt), library, router);
    QStringList notices;
    auto token = model->notices().sink([&](const QString& text) { notices << text; });

    library->refusal = APIFailure::offline();
    model->save(QStringLiteral("First"));
    // Comes before any events are drained, so the first save is still under way. It is dropped,
    // not queued: "Second" never shows up in the calls, even after the first has ended.
    model->save(QStringLiteral("Second"));
    EXPECT_TRUE(model->state().isSaving);
    runtime::test::drainEvents();
    EXPECT_EQ(library->calls, QStringList{"script v First"});
    // A refusal must clear this flag, or the retry below would be ignored like the second save
    // was.
    EXPECT_FALSE(model->state().isSaving);
    EXPECT_EQ(notices, QStringList{PelloraCore::message(APIFailure::offline())});
    EXPECT_EQ(router->closes, 0);

    // The refusal is not reset here; the retry relies on the fake library using it for one call
    // only.
    model->save(QStringLiteral("Again"));
    runtime::test::drainEvents();
    EXPECT_EQ(router->closes, 1);
    EXPECT_TRUE(model->state().isSaving) << "the sheet is going away";
}

// A label goes only at the start of a line and with its colon, in upper or lower case, along with
// the spaces around it. A number may follow the word, but "Hook 1 :" with a space before the colon
// is kept, while "Hook :" is removed. A line that was only a label stays as an empty line, so the
// last case has 4 lines before and after.
TEST(ScriptEditorSave, DisplayFormDropsLineLabelsOnly)
{
    const struct {
        const char* script;
        const char* shown;
    } cases[] = {
        {"HOOK:  Stop scrolling\nBody line\nCTA 2: Follow", "Stop scrolling\nBody line\nFollow"},
        {"hook1:no spaces", "no spaces"},
        {"  \tHook 1 :kept", "  \tHook 1 :kept"},
        {"  \tHook :gone", "gone"},
        {"Say HOOK: here", "Say HOOK: here"},
        {"CTA follow now", "CTA follow now"},
        {"Line\n\nCta:\nEnd", "Line\n\n\nEnd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayScript(QString::fromUtf8(c.script)), QString::fromUtf8(c.shown)) << c.script;
}

class ScriptEditorLibraryTest : public LibraryFixture {
protected:
    // Built from the base fixture's `library`, which exists by then because base classes are
    // constructed first. The fixed clock keeps times independent of when the test runs.
    std::shared_ptr<SyncedLibraryClient> client = SyncedLibraryClient::create(
        library, [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()); });
};

TEST_F(ScriptEditorLibraryTest, ASavedScriptReachesTheLibraryAndTheService)
{
    library->start();
    client->start();
    openAs(accountA);
    const auto trip = runtime::test::runTask([&] { return client->createProject("Trip", std::nullopt); });
    auto router = std::make_shared<CountingCloser>();
    auto model = ScriptEditorViewModel::create(trip, client, router);
    // The inner line break and the emoji must survive, while the line break and spaces added
    // around the text in save() must not.
    const QString text = QStringLiteral("Hook line ") + emoji + QStringLiteral("\nSecond line");
    model->save(QStringLiteral("\n") + text + QStringLiteral("  "));
    // Polls for the close instead of draining a set number of events, since how many turns the
    // real store takes is not known here.
    ASSERT_TRUE(runtime::test::runUntil([&] { return router->closes == 1; }));

    const auto shown = [&]() -> std::optional<QString> {
        for (const auto& each : client->state().projects)
            if (each.id == trip.id)
                return each.script;
        // A project that is not in the list gives none, which never equals `text`, so the wait
        // simply goes on.
        return std::nullopt;
    };
    EXPECT_TRUE(runtime::test::runUntil([&] { return shown() == text; }));
    EXPECT_TRUE(runtime::test::runUntil([&] {
        // The row is raw JSON, where a line break is written as an escape, so the two lines are
        // searched for separately and not as one text.
        const auto row = standIn.rowJSON("project", trip.id.toStdString());
        return row && row->find("Second line") != std::string::npos && row->find("Hook line") != std::string::npos;
    })) << "sync carried it to the service";
}
