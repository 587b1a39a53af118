// The editor host's adapters: sources and their words from the clips store, the kept
// words and the service; the default look and fonts; caption emphasis in batches.
#include "Pellora/editor-host/EditorHostAdapters.h"
#include "PelloraCore/testing/FakeClipsStore.h"
#include "PelloraCore/testing/FakeFootageAPI.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

using namespace Pellora;
using PelloraCore::ClipScope;
using RUZadedaDUR::APIFailure;
using YDAutoEdits::EmphasisResult;
using YDAutoEdits::SourceWords;
using YDVideoEditModel::EditWord;
using YDVideoEditModel::EditorSource;
using YDVideoEditModel::EditProject;
namespace Schemas = PelloraAPIContract::Components::Schemas;

namespace {

// The editor knows a source as a QUuid, while the store, the kept words and the service use
// strings. This gives the text without braces and in lower case that the fakes are keyed by;
// QString keys compare case, so any other spelling would miss.
QString lower(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

std::vector<Schemas::Word> spoken(std::initializer_list<const char*> texts)
{
    std::vector<Schemas::Word> words;
    double at = 0;
    for (const char* text : texts) {
        Schemas::Word word;
        word.text = QString::fromUtf8(text);
        word.start = at;
        word.end = at + 0.5;
        at += 0.5;
        words.push_back(word);
    }
    return words;
}

// A words library in memory. Tests fill the current and outdated words and the states beforehand,
// then read what the adapter handed over for keeping. Handing words over only records them: they
// don't become current, so a second run in the same test starts from the same kept copies.
class KeptWords final : public EditorWordsLibrary {
public:
    // Ignores the ids asked for and returns both maps whole, so picking the right words for each
    // source is left to the adapter.
    runtime::Task<std::pair<WordMap, WordMap>> keptWords(std::vector<QString>) override
    {
        co_return std::pair{current, outdated};
    }
    runtime::Task<void> keepWords(WordMap words) override
    {
        kept.push_back(std::move(words));
        co_return;
    }
    // A clip with no entry answers unknown, which is what tests that set no state get.
    runtime::Task<ClipWordsState> wordsState(QString clipId) override
    {
        const auto found = states.find(clipId);
        co_return found == states.end() ? ClipWordsState::unknown : found->second;
    }

    WordMap current;
    WordMap outdated;
    // One entry per call, so its size counts the calls and not the clips or words in them.
    std::vector<WordMap> kept;
    std::map<QString, ClipWordsState> states;
};

// Drops the times, so a test compares the words and their order only.
QStringList texts(const YDVideoEditModel::SharedList<EditWord>& words)
{
    QStringList out;
    for (const EditWord& word : words)
        out << word.text;
    return out;
}

struct SourcesFixture : ::testing::Test {
    // All clips, loaded, with the ones `add` gives.
    std::shared_ptr<PelloraCore::testing::FakeClipsStore> clips = [] {
        auto store = std::make_shared<PelloraCore::testing::FakeClipsStore>();
        store->setAll({});
        return store;
    }();
    std::shared_ptr<PelloraCore::testing::FakeFootageAPI> service = std::make_shared<PelloraCore::testing::FakeFootageAPI>();
    std::shared_ptr<KeptWords> kept = std::make_shared<KeptWords>();
    // Has to stay below the three members it is built from, because members are initialised in the
    // order they are declared.
    ClipEditorSources sources{clips, service, kept};

    // The task has finished by the time its result is returned, so capturing the arguments by
    // reference is enough.
    std::vector<EditorSource> run(std::vector<QUuid> ids, std::optional<EditProject> project = std::nullopt)
    {
        return runtime::test::runTask([&] { return sources.sources(ids, project); });
    }
    SourceWords wordsOf(const QUuid& id)
    {
        return runtime::test::runTask([&] { return sources.words(id); });
    }
    // Copies the current list of all clips, appends the new one and sets the whole list again, so
    // clips added earlier stay in place. A clip without a duration can be added with nullopt.
    void add(const QUuid& id, QString name, std::optional<double> duration, Schemas::Clip::WordsStatePayload state)
    {
        Schemas::Clip clip;
        clip.id = lower(id);
        clip.name = std::move(name);
        clip.durationSeconds = duration;
        clip.wordsState = state;
        auto all = clips->pages()[ClipScope::all()].clips;
        all.push_back(clip);
        clips->setAll(std::move(all));
    }
};

} // namespace

TEST_F(SourcesFixture, OneSourcePerIdWithNamesDurationsAndWordsFromWhereTheyAre)
{
    const QUuid stored = QUuid::createUuid();
    const QUuid transcribed = QUuid::createUuid();
    const QUuid silent = QUuid::createUuid();
    const QUuid unknown = QUuid::createUuid();
    add(stored, "Intro", 4.0, Schemas::Clip::WordsStatePayload::ready);
    add(transcribed, "Walk", 2.0, Schemas::Clip::WordsStatePayload::ready);
    add(silent, "B-roll", 3.0, Schemas::Clip::WordsStatePayload::none);
    // Only these two have words at the service. The transcribed clip has none there, so its "mine"
    // can come from nowhere but the project's transcript.
    service->words[lower(stored)] = spoken({"hello", "there"});
    service->words[lower(unknown)] = spoken({"found"});

    EditProject project;
    project.transcripts.set(transcribed, YDVideoEditModel::TranscriptWords{EditWord("mine", 0, 1)});
    // The unknown source is absent from the store, so the 7.5 of its clip is the only length there
    // is to go by. The stored one ends at 2.0 here but has 4.0 in the store, which shows which of
    // the two counts.
    project.clips = YDVideoEditModel::SharedList<YDVideoEditModel::EditClip>{
        YDVideoEditModel::EditClip{.source = unknown, .outPoint = 7.5},
        YDVideoEditModel::EditClip{.source = stored, .outPoint = 2.0}};

    // The stored clip comes twice, once in capitals' clothing (QUuid compares values).
    const auto result = run({stored, transcribed, silent, stored, unknown}, project);

    ASSERT_EQ(result.size(), 4u);
    EXPECT_EQ(result[0].id, stored);
    EXPECT_EQ(result[0].name, "Intro");
    EXPECT_EQ(result[0].duration, 4.0); // the store's length beats a shorter clip
    EXPECT_EQ(texts(result[0].words), QStringList({"hello", "there"}));
    // The project's own transcript is used although the store also calls this clip's words ready.
    EXPECT_EQ(texts(result[1].words), QStringList({"mine"}));
    EXPECT_TRUE(result[2].words.empty());
    // The name given to a source the store doesn't know.
    EXPECT_EQ(result[3].name, "Take");
    EXPECT_EQ(result[3].duration, 7.5); // from the project's clips alone
    EXPECT_EQ(texts(result[3].words), QStringList({"found"}));

    // Only the clips without a transcript and with words to come reach the service.
    ASSERT_EQ(service->wordRequests.size(), 1u);
    // Both ids travel in one request, in the order they were asked for. The transcribed clip and
    // the silent one are left out.
    EXPECT_EQ(service->wordRequests[0], std::vector<QString>({lower(stored), lower(unknown)}));
    ASSERT_EQ(kept->kept.size(), 1u);
    // What the service answered for both clips is handed over to be kept in a single call.
    EXPECT_EQ(kept->kept[0].size(), 2u);
}

TEST_F(SourcesFixture, KeptWordsCurrentOutdatedAndMissing)
{
    const QUuid current = QUuid::createUuid();
    const QUuid outdated = QUuid::createUuid();
    const QUuid missing = QUuid::createUuid();
    kept->current[lower(current)] = spoken({"kept"});
    kept->outdated[lower(outdated)] = spoken({"old"});
    // This clip has words in both maps, so the result shows which map wins.
    kept->outdated[lower(current)] = spoken({"older"});

    struct Case {
        const char* name;
        bool offline;
        QStringList outdatedWords;
        QStringList missingWords;
    };
    // The service has an answer for the outdated clip only; the missing one ends up without words
    // whether the service is reachable or not.
    service->words[lower(outdated)] = spoken({"new"});
    // The outdated copy is a fallback: online it gives way to the service's "new", and offline its
    // "old" is still shown instead of nothing. A failed request doesn't fail the whole call, since
    // three sources come back either way.
    for (const Case& c : {Case{"online", false, {"new"}, {}}, Case{"offline", true, {"old"}, {}}}) {
        service->wordsFailure = c.offline ? std::optional<APIFailure>(APIFailure::offline()) : std::nullopt;
        service->wordRequests.clear();
        const auto result = run({current, outdated, missing});
        ASSERT_EQ(result.size(), 3u) << c.name;
        EXPECT_EQ(texts(result[0].words), QStringList({"kept"})) << c.name; // current copies win
        EXPECT_EQ(texts(result[1].words), c.outdatedWords) << c.name;
        EXPECT_EQ(texts(result[2].words), c.missingWords) << c.name;
        // A current kept copy is never asked for again.
        ASSERT_EQ(service->wordRequests.size(), 1u) << c.name;
        EXPECT_EQ(service->wordRequests[0], std::vector<QString>({lower(outdated), lower(missing)})) << c.name;
    }
}

// The kept library's state is looked at first. Preparing and pending wait, and none ends there,
// all without a request, although the service has words it could give. Ready and unknown go on to
// ask.
TEST_F(SourcesFixture, WordsOfOneSourceFollowTheLibraryState)
{
    const QUuid id = QUuid::createUuid();
    struct Case {
        const char* name;
        ClipWordsState state;
        // Nullopt leaves the service without an entry for the clip, while an empty list is an
        // answer with no words in it. For a ready clip the first means waiting and the second
        // none; for an unknown clip even an empty answer means waiting.
        std::optional<std::vector<Schemas::Word>> answer;
        SourceWords::Kind expected;
        bool asksService;
    };
    const std::vector<Case> cases{
        {"preparing", ClipWordsState::preparing, spoken({"x"}), SourceWords::Kind::waiting, false},
        {"pending", ClipWordsState::pending, spoken({"x"}), SourceWords::Kind::waiting, false},
        {"none", ClipWordsState::none, spoken({"x"}), SourceWords::Kind::none, false},
        {"ready", ClipWordsState::ready, spoken({"x", "y"}), SourceWords::Kind::ready, true},
        {"ready but empty", ClipWordsState::ready, std::vector<Schemas::Word>{}, SourceWords::Kind::none, true},
        {"ready, no answer", ClipWordsState::ready, std::nullopt, SourceWords::Kind::waiting, true},
        {"unknown, empty", ClipWordsState::unknown, std::vector<Schemas::Word>{}, SourceWords::Kind::waiting, true},
        {"unknown, words", ClipWordsState::unknown, spoken({"z"}), SourceWords::Kind::ready, true},
    };
    for (const Case& c : cases) {
        kept->states[lower(id)] = c.state;
        // Cleared for each case because an answer would otherwise carry over: the empty list of
        // "ready but empty" would turn the next case, which expects waiting, into none.
        service->words.clear();
        service->wordRequests.clear();
        if (c.answer)
            service->words[lower(id)] = *c.answer;
        const SourceWords words = wordsOf(id);
        EXPECT_EQ(words.kind, c.expected) << c.name;
        EXPECT_EQ(!service->wordRequests.empty(), c.asksService) << c.name;
    }
}

TEST_F(SourcesFixture, AnAnswerInAnotherLetterCaseStillMatches)
{
    const QUuid id = QUuid::createUuid();
    // The service now names clips in capitals while everything asked for is in lower case, so
    // matching the answers by plain string comparison would lose the words.
    service->answersInUpperCase = true;
    service->words[lower(id)] = spoken({"loud"});
    const auto result = run({id});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(texts(result[0].words), QStringList({"loud"}));
}

TEST(EditorHostLooks, NoLooksNoSavedNamesAndNoFonts)
{
    // With no looks to draw on, the adapter still names the group for new edits, and saving a look
    // answers false instead of throwing.
    AccountDefaultLook looks(nullptr, {});
    const auto setup = runtime::test::runTask([&] { return looks.looks(); });
    EXPECT_TRUE(setup.looks.empty());
    EXPECT_EQ(setup.groupName, QStringLiteral("new edits"));
    EXPECT_FALSE(looks.save(YDVideoEditModel::CaptionLook(), "Mine"));

    NoEditorFonts fonts;
    EXPECT_TRUE(fonts.fonts().empty());
    try {
        runtime::test::runTask([&] { return fonts.importFont(QUrl::fromLocalFile("/nonexistent.ttf")); });
        // FAIL records the failure and returns from the test, so it isn't caught by the handler
        // below. An exception of another type isn't caught there either and fails the test too.
        FAIL() << "a font was imported";
    } catch (const YDAutoEdits::EditorFontFailure& failure) {
        EXPECT_EQ(failure.message, QStringLiteral("Tovo AI captions use their own fonts."));
    }
}

// MARK: Emphasis

namespace {

// A captions service that answers one mark for each word it is offered: key emphasis for even
// indexes, an emoji and no emphasis for odd ones. The mark for index 1 names a source that is no
// UUID, so a batch holding that index yields one usable mark fewer than it has words.
class Captions final : public PelloraCore::CaptionsAPIProtocol {
public:
    runtime::Task<std::vector<Schemas::EmphasisMark>> getCaptionEmphasis(QString editId,
                                                                         std::vector<Schemas::EmphasisWord> words) override
    {
        // Recorded before the failure is thrown, so a failing call is counted too and the size
        // equals the number of the current call, starting at 1.
        asked.push_back({editId, words});
        if (failOnCall && asked.size() == *failOnCall)
            throw APIFailure::server(500);
        std::vector<Schemas::EmphasisMark> marks;
        for (const auto& word : words) {
            Schemas::EmphasisMark mark;
            mark.source = word.index == 1 ? QStringLiteral("not-a-uuid") : word.source;
            mark.index = word.index;
            if (word.index % 2 == 0)
                mark.emphasis = Schemas::EmphasisMark::EmphasisPayload::key;
            else
                mark.emoji = QStringLiteral("🔥");
            marks.push_back(mark);
        }
        co_return marks;
    }

    std::vector<std::pair<QString, std::vector<Schemas::EmphasisWord>>> asked;
    std::optional<std::size_t> failOnCall;
};

// All words share one source and have indexes 0 to count - 1. Index 1 therefore occurs once, in
// the first batch, whatever the count.
std::vector<YDVideoEditModel::EmphasisWord> offered(const QUuid& source, int count)
{
    std::vector<YDVideoEditModel::EmphasisWord> words;
    for (int index = 0; index < count; ++index)
        words.push_back({.source = source, .index = index, .text = QStringLiteral("w%1").arg(index)});
    return words;
}

struct EmphasisFixture : ::testing::Test {
    std::shared_ptr<Captions> captions = std::make_shared<Captions>();
    std::vector<QString> copyChecks;
    bool copySent = true;
    // The check reads copySent through `this` each time it runs, so a test can change the answer
    // between two runs. It is a coroutine lambda, whose captures live in the closure and not in
    // the task, so the closure has to outlive each task it starts; here the adapter is given it to
    // hold.
    LiveEmphasis emphasis{"Edit-1", captions, [this](QString editId) -> runtime::Task<bool> {
                              copyChecks.push_back(editId);
                              co_return copySent;
                          }};
    std::vector<bool> progress;

    // The words are moved out when the lambda runs, so it is good for one call only. Progress is
    // added to the fixture's list and not reset, so it adds up over several runs in a test.
    EmphasisResult run(std::vector<YDVideoEditModel::EmphasisWord> words)
    {
        return runtime::test::runTask(
            [&] { return emphasis.emphasis(std::move(words), [this](bool on) { progress.push_back(on); }); });
    }
};

} // namespace

TEST_F(EmphasisFixture, MarksComeBackInOrderWithoutTheOnesNamingNoSource)
{
    // Written in capitals to show that the text sent to the service is in lower case however the
    // id was spelled.
    const QUuid source = QUuid::fromString(QStringLiteral("{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}"));
    const EmphasisResult result = run(offered(source, 4));

    ASSERT_EQ(captions->asked.size(), 1u);
    EXPECT_EQ(captions->asked[0].first, "Edit-1");
    for (const auto& word : captions->asked[0].second)
        EXPECT_EQ(word.source, QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d")); // lower case on the wire
    EXPECT_EQ(result.kind, EmphasisResult::Kind::marks);
    ASSERT_EQ(result.marks.size(), 3u); // index 1's source was no UUID
    EXPECT_EQ(result.marks[0].index, 0);
    EXPECT_EQ(result.marks[0].emphasis, YDVideoEditModel::WordEmphasis::key);
    EXPECT_EQ(result.marks[1].index, 2);
    EXPECT_EQ(result.marks[2].index, 3);
    EXPECT_EQ(result.marks[2].emphasis, std::nullopt); // only the emoji
    EXPECT_EQ(result.marks[2].emoji, QStringLiteral("🔥"));
    // The adapter reports true once and sends no false after it when the marks arrive.
    EXPECT_EQ(progress, std::vector<bool>{true});
}

TEST_F(EmphasisFixture, AFailingSecondBatchKeepsTheFirstBatchsMarks)
{
    const QUuid source = QUuid::createUuid();
    captions->failOnCall = 2;
    // Ten words more than a batch holds make exactly two requests, a full one and one of ten, and
    // the second is the one that fails. Derived from the batch size, so the test still fits if
    // that size changes.
    const std::size_t count = YDAutoEdits::EmphasisBatches::size + 10;
    const EmphasisResult result = run(offered(source, static_cast<int>(count)));

    ASSERT_EQ(captions->asked.size(), 2u);
    EXPECT_EQ(captions->asked[0].second.size(), YDAutoEdits::EmphasisBatches::size);
    EXPECT_EQ(result.kind, EmphasisResult::Kind::failed);
    // A failed result carries the service's own error and the marks gathered before it, so a
    // caller can use those marks although the kind is failed.
    EXPECT_EQ(result.failure, APIFailure::server(500));
    EXPECT_EQ(result.marks.size(), YDAutoEdits::EmphasisBatches::size - 1); // less the non-UUID mark
}

TEST_F(EmphasisFixture, AnUnsentCopyFailsOfflineWithoutAskingAndAnEmptyListAsksNothing)
{
    copySent = false;
    const EmphasisResult unsent = run(offered(QUuid::createUuid(), 3));
    EXPECT_EQ(unsent.kind, EmphasisResult::Kind::failed);
    // No request was made and none failed: the adapter itself reports offline when the edit's copy
    // hasn't been sent.
    EXPECT_EQ(unsent.failure, APIFailure::offline());
    EXPECT_TRUE(unsent.marks.empty());
    EXPECT_TRUE(captions->asked.empty());

    copySent = true;
    const EmphasisResult empty = run({});
    EXPECT_EQ(empty.kind, EmphasisResult::Kind::marks);
    EXPECT_TRUE(empty.marks.empty());
    EXPECT_TRUE(captions->asked.empty());
    EXPECT_EQ(copyChecks.size(), 2u); // the copy is checked even for no words
    // The list covers both runs, so only one of the two reported progress.
    EXPECT_EQ(progress, std::vector<bool>{true});
}
