/*
 * Drives CaptionEditing's word actions against a real EditorStore: AI marks, find and replace,
 * hiding, and the word menu. Each fixture test has to call WordsFixture::make first, as it creates
 * the store, the views and the CaptionEditing and hands the store to the host. One-shot steps
 * reach the store through StoreHost::applyChange, and the tests read the outcome from the store's
 * project and history, the toast and the haptics. The AI request is played by a coroutine that
 * returns the fixture's answer. The last test checks the swatch images alone.
 */
#include "CaptionsFixture.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "platform/runtime/testing/EventLoop.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace YDVideoEditor {
namespace {

using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditWord;
using YDVideoEditModel::EmphasisMark;
using YDVideoEditModel::EmphasisWord;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

QUuid wid(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }
// Transcripts are keyed by the source, not by the clip, so words are set and read under
// wordsSource.
const QUuid wordsClip = wid(1), wordsSource = wid(11);

// A host that runs one-shot steps through the store, as the editor screen does.
struct StoreHost : CaptionEditingHost {
    // Null until make sets it; applyChange dereferences it, so no step may run before that.
    std::shared_ptr<EditorStore> store;
    EditorSheetHost* sheets() override { return nullptr; }
    void rebuildOverlays() override {}
    bool applyChange(const EditorStore::Step& step, bool) override { return store->apply(step); }
    bool saveCaptionLook(const YDVideoEditModel::CaptionLook&, const QString&) override { return false; }
    bool makeDefaultCaptionLook(const YDVideoEditModel::CaptionLook&) override { return false; }
};

struct WordsFixture : ::testing::Test {
    std::shared_ptr<test::RecordingHaptics> haptics = std::make_shared<test::RecordingHaptics>();
    std::shared_ptr<EditorStore> store;
    std::unique_ptr<EditorPreviewView> preview;
    std::unique_ptr<EditorToastView> toast;
    std::shared_ptr<StoreHost> host = std::make_shared<StoreHost>();
    // Declared after the views and the host, so the fixture releases it before them; its context
    // holds the preview and the toast as bare pointers.
    std::shared_ptr<CaptionEditing> captions;
    int asks = 0;
    std::optional<std::vector<EmphasisMark>> answer;

    // Builds the store, views and CaptionEditing anew, so a table can call it for each row and
    // start with an empty history. The haptics, the host, asks and answer carry over. The features
    // argument goes into the configuration alone, while the store gets all features, so a test can
    // narrow the menu without narrowing the store.
    void make(std::vector<EditWord> words, VideoEditorFeatures features = VideoEditorFeatures::all)
    {
        EditProject project;
        project.clips = {EditClip{.id = wordsClip, .source = wordsSource, .inPoint = 0, .outPoint = 10}};
        // An empty list leaves the source without a transcript, rather than with an empty one.
        if (!words.empty())
            project.transcripts.set(wordsSource, YDVideoEditModel::TranscriptWords(words));
        store = std::make_shared<EditorStore>(
            project, std::vector<YDVideoEditModel::EditorSource>{{wordsSource, QStringLiteral("A"), 10, {}}},
            VideoEditorFeatures::all);
        host->store = store;
        EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), haptics};
        preview = std::make_unique<EditorPreviewView>(theme);
        toast = std::make_unique<EditorToastView>(theme);
        VideoEditorConfiguration configuration(QStringLiteral("Intro"), project, {}, nullptr, nullptr, theme.appearance,
                                               features, {}, std::nullopt, {}, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, std::nullopt, nullptr, nullptr);
        EditorContext context{configuration, theme, store, nullptr, nullptr, {}, preview.get(), toast.get(), {}, {}, {}};
        // Made last, because the context points at the preview and toast created just above.
        captions = std::make_shared<CaptionEditing>(context, host);
        // Counts the request, reports progress, then returns whatever answer holds at that moment.
        // The coroutine reaches this through the lambda object, not through a copy in its own
        // frame, so askForMarks must stay in place until the coroutine has finished.
        captions->askForMarks = [this](std::vector<EmphasisWord>, std::function<void(EmphasisProgress)> working)
            -> runtime::Task<std::optional<std::vector<EmphasisMark>>> {
            ++asks;
            working(EmphasisProgress::finding);
            co_return answer;
        };
    }
    QString toastText() const { return toast->label()->text(); }
    // The index counts the stored transcript, hidden words included, so it can differ from a
    // word's place in captions->captionLines().
    EditWord word(int i) const { return store->project().transcripts.value(wordsSource)[std::size_t(i)]; }
};

TEST_F(WordsFixture, AIMarksAsATable)
{
    struct Case {
        const char* name;
        bool hasWords;
        // No value and an empty list are different outcomes: the first ends without a toast, the
        // second tells the user that no marks came back.
        std::optional<std::vector<EmphasisMark>> answer;
        int asks;
        QString toast;
        bool applied;
    };
    const Case cases[] = {
        {"no words: nothing is asked", false, std::vector<EmphasisMark>{}, 0, QStringLiteral("No words to mark yet"), false},
        {"an empty answer", true, std::vector<EmphasisMark>{}, 1, QStringLiteral("No marks came back"), false},
        {"no answer (editor gone)", true, std::nullopt, 1, QString(), false},
        {"a keyword mark", true,
         std::vector<EmphasisMark>{{wordsSource, 1, YDVideoEditModel::WordEmphasis::key, QStringLiteral("\U0001F525")}}, 1,
         QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asks = 0;
        // The haptics outlive make, so sounds played in one row would otherwise count in the next.
        haptics->played.clear();
        answer = c.answer;
        make(c.hasWords ? std::vector<EditWord>{EditWord(QStringLiteral("so"), 0.2, 0.5),
                                                EditWord(QStringLiteral("fast"), 0.6, 0.9)}
                        : std::vector<EditWord>{});
        captions->findMarks();
        // The ! binds before the ==, so the second half asks that the HUD has text exactly when a
        // request is expected. The row without words needs no request and an empty HUD.
        runtime::test::runUntil([&] { return asks >= c.asks && !preview->hudText().isEmpty() == (c.asks > 0); });
        // The edit may land after the HUD shows its text, so the applied row also waits for the
        // undo step; for the other rows the condition is true at once.
        runtime::test::runUntil([&] { return c.applied ? store->history().canUndo() : true; });
        EXPECT_EQ(asks, c.asks);
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(store->history().canUndo(), c.applied);
        EXPECT_EQ(haptics->count(VideoFeel::done), c.applied ? 1 : 0);
        if (c.applied) {
            EXPECT_EQ(word(1).emphasis, YDVideoEditModel::WordEmphasis::key);
            EXPECT_EQ(word(1).emoji, QStringLiteral("\U0001F525"));
        }
    }
}

TEST_F(WordsFixture, FindAndReplaceAsATable)
{
    // This word has 63 characters. Replacing its "cat" with 50 y gives 110, which is cut to 100:
    // the 60 x and 40 of the y. Matches inside words count, which is why "cat" changes three of
    // the four words and "Cats" becomes "dogs".
    const QString longWord = QString(60, QLatin1Char('x')) + QStringLiteral("cat");
    struct Case {
        const char* name;
        QString find, replacement;
        QString toast;
        std::vector<QString> texts;
        std::vector<bool> hidden;
    };
    const Case cases[] = {
        {"any case, trimmed find", QStringLiteral("  CAT "), QStringLiteral("dog"), QStringLiteral("Replaced 3 words"),
         {QStringLiteral("dog"), QStringLiteral("dogs"), QStringLiteral("um"), QString(60, QLatin1Char('x')) + QStringLiteral("dog")},
         {false, false, false, false}},
        {"an emptied word is hidden and keeps its text", QStringLiteral("um"), QString(), QStringLiteral("Replaced 1 word"),
         {QStringLiteral("cat"), QStringLiteral("Cats"), QStringLiteral("um"), longWord},
         {false, false, true, false}},
        {"cut at 100 characters", QStringLiteral("cat"), QString(50, QLatin1Char('y')), QStringLiteral("Replaced 3 words"),
         {QString(50, QLatin1Char('y')), QString(50, QLatin1Char('y')) + QStringLiteral("s"), QStringLiteral("um"),
          (QString(60, QLatin1Char('x')) + QString(50, QLatin1Char('y'))).left(100)},
         {false, false, false, false}},
        {"nothing matches", QStringLiteral("zebra"), QStringLiteral("dog"), QStringLiteral("No words match"),
         {QStringLiteral("cat"), QStringLiteral("Cats"), QStringLiteral("um"), longWord},
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make({EditWord(QStringLiteral("cat"), 0.2, 0.5), EditWord(QStringLiteral("Cats"), 0.6, 0.9),
              EditWord(QStringLiteral("um"), 1.0, 1.2), EditWord(longWord, 1.3, 1.6)});
        const bool changed = captions->replaceAll(c.find, c.replacement);
        EXPECT_EQ(toastText(), c.toast);
        // The returned flag must agree with the history: true with an undo step, false with none,
        // as when nothing matches. Each row has a fresh store, so a step can only come from this
        // call.
        EXPECT_EQ(changed, store->history().canUndo());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(word(i).text, c.texts[std::size_t(i)]) << i;
            EXPECT_EQ(word(i).hidden, c.hidden[std::size_t(i)]) << i;
        }
    }
}

TEST_F(WordsFixture, AHiddenWordIsShownAgainFromTheWordsTabsLines)
{
    EditWord hidden(QStringLiteral("really"), 0.5, 0.7);
    hidden.hidden = true;
    make({EditWord(QStringLiteral("so"), 0.2, 0.45), hidden, EditWord(QStringLiteral("good"), 0.75, 1.0)});
    ASSERT_EQ(captions->captionLines().at(0).words.size(), 2u) << "hidden on the preview";
    const auto listed = captionLinesShowingAllWords(store->project());
    ASSERT_EQ(listed.at(0).words.size(), 3u);
    // The word has to come from the layout of all words, since captions->captionLines() does not
    // hold it while it is hidden.
    captions->setWordHidden(listed[0].words[1], false);
    EXPECT_EQ(captions->captionLines().at(0).words.size(), 3u);
    store->undo();
    EXPECT_TRUE(word(1).hidden);
}

// The menu's entries as "title" or "submenu/" lines, and its action of a title.
std::vector<QString> entries(QMenu* menu)
{
    std::vector<QString> titles;
    for (QAction* action : menu->actions())
        titles.push_back(action->menu() ? action->text() + QLatin1Char('/') : action->text());
    return titles;
}

// Searches depth first and tests an entry's own title before its submenu, so "Colour" gives the
// action that opens the submenu and "Red" gives one inside it. Returns null when no entry has the
// title.
QAction* find(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == title)
            return action;
        if (action->menu())
            if (QAction* inner = find(action->menu(), title))
                return inner;
    }
    return nullptr;
}

TEST_F(WordsFixture, TheWordMenuFollowsTheWordAndTheFeatures)
{
    using YDVideoEditModel::WordEmphasis;
    EditWord hidden(QStringLiteral("really"), 0.5, 0.7);
    hidden.hidden = true;
    EditWord key(QStringLiteral("good"), 0.75, 1.0);
    key.emphasis = WordEmphasis::key;
    make({EditWord(QStringLiteral("so"), 0.2, 0.45), hidden, key});
    // Taken once, before any edit: the menus below are all built from this snapshot while the
    // store's words move on.
    const auto line = captionLinesShowingAllWords(store->project()).at(0);
    int after = 0;
    // Emits aboutToShow by hand, as no menu is really opened here, and takes ownership so that the
    // menu is deleted with its scope. The second argument is true for word 0 alone, the first of
    // the line.
    const auto menuOf = [&](int i) {
        QMenu* menu = captions->wordMenu(line.words[std::size_t(i)], i == 0, line.words, [&] { ++after; });
        Q_EMIT menu->aboutToShow();
        return std::unique_ptr<QMenu>(menu);
    };

    auto first = menuOf(0);
    // Word 0 is offered joining with the caption before; word 1 is offered a new caption from
    // there.
    EXPECT_EQ(entries(first.get()),
              (std::vector<QString>{QStringLiteral("Hide word"), QStringLiteral("Supersize"), QStringLiteral("Colour/"),
                                    QStringLiteral("Emoji/"), QStringLiteral("Join with the caption before"),
                                    QStringLiteral("Timing/")}));
    EXPECT_EQ(first->title(), QStringLiteral("so"));
    // One entry more than the 12 swatches that SwatchImageTest counts.
    ASSERT_EQ(find(first.get(), QStringLiteral("Colour"))->menu()->actions().size(), 13);

    auto menu = menuOf(1);
    ASSERT_TRUE(find(menu.get(), QStringLiteral("Show word"))) << "a hidden word can be shown again";
    EXPECT_TRUE(find(menu.get(), QStringLiteral("New caption from here")));
    // A triggered action runs before trigger returns, so the store and the callback count can be
    // checked straight away.
    find(menu.get(), QStringLiteral("Show word"))->trigger();
    EXPECT_FALSE(word(1).hidden);
    EXPECT_EQ(after, 1);
    Q_EMIT menu->aboutToShow(); // built afresh when opened again
    EXPECT_TRUE(find(menu.get(), QStringLiteral("Hide word")));

    struct Case {
        int word;
        const char* action;
        std::optional<WordEmphasis> emphasis;
    };
    // The order matters. Word 2 starts as key, the first row makes it super, and only then does
    // the second row find "Normal size", which clears the emphasis instead of bringing key back.
    // The snapshot still says key, so the entry has to follow the word in the store.
    for (const Case& c : {Case{2, "Supersize", WordEmphasis::super}, Case{2, "Normal size", std::nullopt}}) {
        auto m = menuOf(c.word);
        ASSERT_TRUE(find(m.get(), QString::fromLatin1(c.action))) << c.action;
        find(m.get(), QString::fromLatin1(c.action))->trigger();
        EXPECT_EQ(word(c.word).emphasis, c.emphasis) << c.action;
    }

    auto timing = menuOf(2);
    find(timing.get(), QStringLiteral("A little later"))->trigger();
    // The step is 0.05 s: 0.75 becomes 0.80.
    EXPECT_NEAR(word(2).start, 0.80, 1e-9) << "the last word moves the whole step";
    auto red = menuOf(0);
    find(red.get(), QStringLiteral("Red"))->trigger();
    EXPECT_EQ(word(0).color, QStringLiteral("#FF453A"));
}

TEST_F(WordsFixture, WithOnlyEmojiVisibleTheMenuHoldsOnlyEmoji)
{
    make({EditWord(QStringLiteral("so"), 0.2, 0.45)}, VideoEditorFeatures::captions | VideoEditorFeatures::captionEmoji);
    const auto line = captions->captionLines().at(0);
    // The word is passed as the first of its line, yet no join entry may appear with these
    // features. The callback is empty, so the action triggered below has to work without one.
    std::unique_ptr<QMenu> menu(captions->wordMenu(line.words[0], true, line.words, {}));
    EXPECT_EQ(entries(menu.get()), std::vector<QString>{QStringLiteral("Emoji/")});
    find(menu.get(), QStringLiteral("\u2728"))->trigger();
    EXPECT_EQ(word(0).emoji, QStringLiteral("\u2728"));
}

TEST(SwatchImageTest, OneDotPerColourAndNoneForWhatIsNotAColour)
{
    EXPECT_EQ(CaptionColor::swatches().size(), 12u);
    EXPECT_EQ(CaptionColor::swatches()[1], (CaptionColor{QStringLiteral("#111111"), QStringLiteral("Black")}));
    // QColor itself accepts "red" as a colour name, so swatchImage is stricter than QColor; the
    // next text has five digits instead of six.
    EXPECT_FALSE(swatchImage(QStringLiteral("red")));
    EXPECT_FALSE(swatchImage(QStringLiteral("#12345")));
    const auto dot = swatchImage(QStringLiteral("#FF453A"));
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->size(), QSize(18, 18));
    // The centre of the 18 by 18 image has the full colour, while the corner lies outside the
    // round dot and stays transparent.
    EXPECT_EQ(dot->pixelColor(9, 9), QColor(0xFF, 0x45, 0x3A));
    EXPECT_EQ(dot->pixelColor(0, 0).alpha(), 0);
    // Copies of a QImage share a cache key until one is changed, so equal keys mean that the
    // second call gave back the stored image instead of painting another.
    EXPECT_EQ(swatchImage(QStringLiteral("#FF453A"))->cacheKey(), dot->cacheKey()) << "drawn once";
}

} // namespace
} // namespace YDVideoEditor
