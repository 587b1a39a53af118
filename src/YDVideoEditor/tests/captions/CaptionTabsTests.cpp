/*
 * Checks the logic behind the caption tabs: which tabs the features give, which gallery card
 * counts as chosen, the sample text and the word lines, then how CaptionEditing saves looks. The
 * first four tests call free functions with hand-made values. The later ones build a
 * CaptionEditing through LookSavingFixture, whose LookHost records the names it is given and
 * answers true or false; a toast and a done haptic are expected only after true. Results are read
 * back from the host, the toast label and the recording haptics.
 */
#include "CaptionsFixture.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "edit-model/YDVideoEditModel/EditProject.h"

#include <gtest/gtest.h>

namespace YDVideoEditor {
namespace {

using YDVideoEditModel::CaptionPreset;
using YDVideoEditModel::EditCaptions;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditWord;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;
using F = VideoEditorFeatures;

// Pads n with zeros to the twelve decimal digits of the last group, so id(11) ends in 000000000011
// and different numbers give different ids.
QUuid id(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

TEST(CaptionTabsTest, TheFeaturesDecideTheTabs)
{
    using T = CaptionTab;
    struct Case {
        VideoEditorFeatures visible;
        std::vector<CaptionTab> tabs;
    };
    // The tabs are compared as vectors, so their order counts as well as their presence. Looks is
    // in every row, even with no feature at all. Words appears both in the activeWord row and in
    // the superEmphasis row, which have no flag in common.
    const Case cases[] = {
        {F::all, {T::looks, T::font, T::style, T::highlight, T::motion, T::words}},
        {F(), {T::looks}},
        {F::captionStyles, {T::looks, T::font, T::style}},
        {F::activeWord | F::captionPacing | F::hideFillers, {T::looks, T::words}},
        {F::captionStyles | F::captionEmoji, {T::looks, T::font, T::style, T::highlight}},
        {F::captionStyles | F::captionAnimation | F::superEmphasis, {T::looks, T::font, T::style, T::motion, T::words}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(availableCaptionTabs(c.visible), c.tabs) << c.visible.rawValue();
    EXPECT_EQ(title(CaptionTab::highlight), QStringLiteral("Highlight"));
}

TEST(CaptionTabsTest, TheCurrentGalleryCardFollowsTheSavedIdBeforeThePreset)
{
    YDVideoEditModel::CaptionLook savedLook = YDVideoEditModel::look(CaptionPreset::neon);
    // Both looks share a name and a style, so only the id can tell them apart.
    const std::vector<SavedCaptionLook> saved{{id(1), QStringLiteral("Brand"), savedLook},
                                              {id(2), QStringLiteral("Brand"), savedLook}};
    // The ten preset entries come first and the saved looks after them, so the two looks here are
    // entries 10 and 11.
    const auto entries = galleryEntries(saved, F::all);
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[0].name, QStringLiteral("Pop"));
    EXPECT_EQ(entries[11].preset, CaptionPreset::custom);
    EXPECT_EQ(galleryEntries(saved, F::all - F::lookSaving).size(), 10u);

    struct Case {
        const char* name;
        bool enabled;
        CaptionPreset preset;
        std::optional<QUuid> presetId;
        // Card 0 is the None card, so entry i is card i + 1: the look with id(2) is entry 11 and
        // card 12. No value means that no card is marked, which is not the same as None.
        std::optional<int> card;
    };
    // Being off is decided before the preset: the first row holds neon and still gives card 0,
    // while the second, switched on, gives 8.
    const Case cases[] = {
        {"off is the None card", false, CaptionPreset::neon, std::nullopt, 0},
        {"a preset marks its own card", true, CaptionPreset::neon, std::nullopt, 8},
        {"a saved look wins over its preset", true, CaptionPreset::custom, id(2), 12},
        {"a saved look no longer listed marks nothing", true, CaptionPreset::custom, id(9), std::nullopt},
        {"custom without a saved id marks nothing", true, CaptionPreset::custom, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EditCaptions captions;
        captions.enabled = c.enabled;
        captions.preset = c.preset;
        captions.presetId = c.presetId;
        EXPECT_EQ(chosenGalleryCard(entries, captions), c.card) << c.name;
    }
}

TEST(CaptionTabsTest, TheSampleTextTakesUpToThreeWordsAsTheyStand)
{
    // Every word gets the same times and ids, as only the text matters here.
    const auto word = [](const char* text) {
        return YDVideoEditModel::TimelineWord(QString::fromUtf8(text), 0, 1, 0, id(1), id(2), 0);
    };
    struct Case {
        std::vector<YDVideoEditModel::TimelineWord> words;
        QString text;
    };
    // The limit of three applies to the caption's own words; the fallback for an empty list is a
    // whole sentence of five.
    const Case cases[] = {
        {{}, QStringLiteral("Three ways to style it")},
        {{word("Hello,"), word("WORLD")}, QStringLiteral("Hello, WORLD")},
        {{word("a"), word("b"), word("c"), word("d"), word("e")}, QStringLiteral("a b c")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gallerySampleText(c.words), c.text);
}

TEST(CaptionTabsTest, HiddenWordsStayInTheWordsTabsLines)
{
    EditProject project;
    project.clips = {EditClip{.id = id(1), .source = id(11), .inPoint = 0, .outPoint = 10}};
    // The hidden word stands between two shown ones, so a layout that left it out would have two
    // words, with "yes" at index 1.
    EditWord hidden(QStringLiteral("maybe"), 0.5, 0.7);
    hidden.hidden = true;
    project.transcripts.set(id(11), {EditWord(QStringLiteral("so"), 0.2, 0.45), hidden,
                                     EditWord(QStringLiteral("yes"), 0.75, 1.0)});
    const auto lines = captionLinesShowingAllWords(project);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].words.size(), 3u);
    EXPECT_EQ(lines[0].words[1].text, QStringLiteral("maybe"));
    EXPECT_TRUE(project.transcripts.value(id(11))[1].hidden) << "the project is not changed";

    EditWord alone(QStringLiteral("only"), 0.2, 0.5);
    alone.hidden = true;
    project.transcripts.set(id(11), {alone});
    EXPECT_EQ(captionLinesShowingAllWords(project).size(), 1u) << "every word hidden still lists its line";
    // Without a transcript there is nothing to lay out, and the result is empty rather than one
    // line without words.
    project.transcripts = {};
    EXPECT_TRUE(captionLinesShowingAllWords(project).empty());
}

// Saving looks.

struct LookHost : CaptionEditingHost {
    bool hasDelegate = true;
    std::vector<QString> savedNames;
    int defaults = 0;
    EditorSheetHost* sheets() override { return nullptr; }
    void rebuildOverlays() override {}
    bool applyChange(const EditorStore::Step&, bool) override { return false; }
    // Records the name exactly as it arrives. When hasDelegate is false the name is dropped and
    // the answer is false.
    bool saveCaptionLook(const YDVideoEditModel::CaptionLook&, const QString& name) override
    {
        if (hasDelegate)
            savedNames.push_back(name);
        return hasDelegate;
    }
    bool makeDefaultCaptionLook(const YDVideoEditModel::CaptionLook&) override
    {
        defaults += hasDelegate ? 1 : 0;
        return hasDelegate;
    }
};

struct LookSavingFixture : ::testing::Test {
    std::shared_ptr<test::RecordingHaptics> haptics = std::make_shared<test::RecordingHaptics>();
    std::shared_ptr<LookHost> host = std::make_shared<LookHost>();
    std::shared_ptr<EditorStore> store =
        std::make_shared<EditorStore>(EditProject(), std::vector<YDVideoEditModel::EditorSource>{}, F::all);
    // Members are initialised in the order they are declared: theme takes haptics and toast takes
    // theme, so neither may move above what it uses.
    EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), haptics};
    EditorToastView toast{theme};

    std::shared_ptr<CaptionEditing> make(std::optional<QString> brand)
    {
        VideoEditorConfiguration configuration(QStringLiteral("Intro"), EditProject(), {}, nullptr, nullptr,
                                               theme.appearance, F::all, {}, brand, {}, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, std::nullopt, nullptr, nullptr);
        // The context holds the fixture's toast by address, so a CaptionEditing made here must not
        // be used once the fixture is gone.
        EditorContext context{configuration, theme, store, nullptr, nullptr, {}, {}, &toast, {}, {}, {}};
        return std::make_shared<CaptionEditing>(context, host);
    }
    QString toastText() const { return toast.label()->text(); }
};

TEST_F(LookSavingFixture, NoDelegateMeansNoDoneFeelAndNoSuccessToast)
{
    auto captions = make(QStringLiteral("Acme"));
    host->hasDelegate = false;
    captions->saveLook(QStringLiteral("Mine"));
    captions->makeDefaultLook();
    EXPECT_TRUE(haptics->played.empty());
    EXPECT_TRUE(toastText().isEmpty());

    auto orphan = make(QStringLiteral("Acme"));
    host.reset(); // the screen is gone
    // With the fixture's reference to the host dropped, the call must still return and play
    // nothing.
    orphan->saveLook(QStringLiteral("Mine"));
    EXPECT_TRUE(haptics->played.empty());
}

TEST_F(LookSavingFixture, ADelegateTakesTheLookAndTheUserHearsOfIt)
{
    auto captions = make(std::nullopt);
    captions->saveLook(QStringLiteral(" Mine "));
    EXPECT_EQ(host->savedNames, std::vector<QString>{QStringLiteral(" Mine ")}) << "no trimming";
    EXPECT_EQ(toastText(), QStringLiteral("Look saved"));
    captions->makeDefaultLook();
    EXPECT_EQ(toastText(), QStringLiteral("Default look for this brand"));
    // Saving and making the default play done once each.
    EXPECT_EQ(haptics->count(VideoFeel::done), 2);
}

TEST_F(LookSavingFixture, ALookNameIsCutAtSixtyCharactersNeverInsideOne)
{
    auto captions = make(QStringLiteral("Acme"));
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    struct Case {
        QString typed;
        QString saved;
    };
    // Sixty counts characters as a reader sees them, not QChar units. In the second row 58
    // letters, the accented e (two units) and x make 60 characters in 61 units, so "yz" is
    // dropped. In the first row the family is the 60th character and stays whole.
    const Case cases[] = {
        {QString(59, QLatin1Char('a')) + family + QStringLiteral("bc"), QString(59, QLatin1Char('a')) + family},
        {QString(58, QLatin1Char('a')) + QStringLiteral("e\u0301xyz"), QString(58, QLatin1Char('a')) + QStringLiteral("e\u0301x")},
        {QString(60, QLatin1Char('a')), QString(60, QLatin1Char('a'))},
    };
    for (const Case& c : cases) {
        // The host keeps its names from row to row; without this the size check would fail from
        // the second row on.
        host->savedNames.clear();
        captions->saveLook(c.typed);
        ASSERT_EQ(host->savedNames.size(), 1u);
        EXPECT_EQ(host->savedNames[0], c.saved);
    }
}

} // namespace
} // namespace YDVideoEditor
