#include "CaptionsFixture.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/captions/InlineCaptionViews.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QInputMethodEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <string>
#include <tuple>

namespace YDVideoEditor {
namespace {

using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditWord;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

QUuid uid(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }
const QUuid clip = uid(1), source = uid(11);

struct NoHost : CaptionEditingHost {
    EditorSheetHost* sheets() override { return nullptr; }
    void rebuildOverlays() override {}
    bool applyChange(const EditorStore::Step&, bool) override { return false; }
    bool saveCaptionLook(const YDVideoEditModel::CaptionLook&, const QString&) override { return false; }
    bool makeDefaultCaptionLook(const YDVideoEditModel::CaptionLook&) override { return false; }
};

// Line 0: "one two"; line 1: "solo" alone; a hidden "maybe" between "one" and "two".
EditProject typingEdit()
{
    EditProject project;
    project.clips = {EditClip{.id = clip, .source = source, .inPoint = 0, .outPoint = 10}};
    EditWord hidden(QStringLiteral("maybe"), 0.5, 0.6);
    hidden.hidden = true;
    project.transcripts.set(source, {EditWord(QStringLiteral("one"), 0.2, 0.45), hidden,
                                     EditWord(QStringLiteral("two"), 0.65, 1.0),
                                     EditWord(QStringLiteral("solo"), 7.0, 7.9)});
    return project;
}

struct InlineFixture : ::testing::Test {
    std::shared_ptr<test::RecordingHaptics> haptics = std::make_shared<test::RecordingHaptics>();
    std::shared_ptr<EditorStore> store;
    std::unique_ptr<EditorPreviewView> preview;
    std::unique_ptr<EditorToastView> toast;
    std::shared_ptr<NoHost> host = std::make_shared<NoHost>();
    std::shared_ptr<CaptionEditing> captions;
    double playhead = 0.3;

    void SetUp() override { open(typingEdit(), 10); }
    void open(const EditProject& project, double seconds)
    {
        store = std::make_shared<EditorStore>(project, std::vector<YDVideoEditModel::EditorSource>{{source, QStringLiteral("A"), seconds, {}}},
                                              VideoEditorFeatures::all);
        EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), haptics};
        preview = std::make_unique<EditorPreviewView>(theme);
        ui::test::showWindow(preview.get(), QSize(400, 700));
        toast = std::make_unique<EditorToastView>(theme);
        VideoEditorConfiguration configuration(QStringLiteral("Intro"), project, {}, nullptr, nullptr, theme.appearance,
                                               VideoEditorFeatures::all, {}, std::nullopt, {}, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, std::nullopt, nullptr, nullptr);
        EditorContext context{configuration, theme, store, nullptr, nullptr, {}, preview.get(), toast.get(), {}, {}, {}};
        captions = std::make_shared<CaptionEditing>(context, host);
        captions->playheadTime = [this] { return playhead; };
        captions->setPlayheadTime = [this](double t) { playhead = t; };
    }
    InlineCaptionTextView* box() const { return captions->inlineEdit()->textView; }
    // The field open over line `index` of the store's lines, the playhead in it and the
    // caret at its end; none when it did not open.
    InlineCaptionTextView* typeAtEndOf(std::size_t index)
    {
        playhead = YDVideoEditModel::captionLines(store->project())[index].start + 0.01;
        captions->beginInlineEdit(int(index));
        if (!captions->inlineEdit())
            return nullptr;
        box()->moveCursor(QTextCursor::End);
        return box();
    }
    void retype(const QString& text)
    {
        box()->selectAll();
        ui::test::keyClick(box(), Qt::Key_Backspace);
        for (const QChar c : text)
            ui::test::keyClick(box(), c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A, QString(c));
    }
    std::vector<EditWord> words() const
    {
        const auto list = store->project().transcripts.value(source);
        return std::vector<EditWord>(list.begin(), list.end());
    }
};

TEST_F(InlineFixture, TwoWordsTypedWithTwoSpacesKeepTheirTimingsAndTheEditIsOneStep)
{
    captions->beginInlineEdit(0);
    ASSERT_TRUE(captions->inlineEdit());
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("one two"));
    retype(QStringLiteral("uno  dos"));
    ui::test::keyClick(box(), Qt::Key_Return);
    EXPECT_FALSE(captions->inlineEdit());
    const auto after = words();
    EXPECT_EQ(after[0].text, QStringLiteral("uno"));
    EXPECT_EQ(after[2].text, QStringLiteral("dos"));
    EXPECT_DOUBLE_EQ(after[0].start, 0.2);
    EXPECT_DOUBLE_EQ(after[2].end, 1.0);
    store->undo();
    EXPECT_EQ(words()[0].text, QStringLiteral("one"));
    EXPECT_FALSE(store->history().canUndo()) << "every keystroke went into one step";
}

// Tab types no tab into the caption: the field, which wraps, showed a line that the tab
// pushed onto a second line, with the words scrolled out of it, and the keys stayed in.
TEST_F(InlineFixture, TabLeavesTheFieldAndTypesNothingIntoTheLine)
{
    auto* next = new ui::Button(QStringLiteral("Style"), preview.get());
    ui::setFrame(next, QRectF(20, 20, 100, 44));
    next->show();
    captions->beginInlineEdit(0);
    ASSERT_TRUE(captions->inlineEdit());
    QPointer<InlineCaptionTextView> field = box();
    QWidget* window = field->window();
    window->activateWindow();
    ASSERT_TRUE(runtime::test::runUntil([&] { return QApplication::activeWindow() == window; }));
    field->setFocus(Qt::OtherFocusReason);
    field->moveCursor(QTextCursor::End);
    ui::test::typeKey(window, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    if (field)
        EXPECT_EQ(field->toPlainText().toStdString(), "one two");
    EXPECT_EQ(window->focusWidget(), next) << "the keys stayed in the field";
    EXPECT_EQ(words()[0].text, QStringLiteral("one"));
    EXPECT_EQ(words()[2].text, QStringLiteral("two"));
}

TEST_F(InlineFixture, ThreeWordsOnAOneWordLineShareItsSpanEvenly)
{
    playhead = 3; // outside the line: the playhead moves into it
    captions->beginInlineEdit(1);
    EXPECT_NEAR(playhead, 7.05, 1e-9);
    retype(QStringLiteral("a b c"));
    captions->finishInlineEdit();
    const auto after = words();
    ASSERT_EQ(after.size(), 6u);
    const double edges[] = {7.0, 7.3, 7.6, 7.9};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(after[std::size_t(3 + i)].start, edges[i], 1e-6) << i;
        EXPECT_NEAR(after[std::size_t(3 + i)].end, edges[i + 1], 1e-6) << i;
    }
}

TEST_F(InlineFixture, AnEmptiedFieldEndsWithTheHintAndNoStep)
{
    captions->beginInlineEdit(0);
    CaptionWordStrip* strip = captions->inlineEdit()->strip;
    retype(QString());
    EXPECT_EQ(words()[0].text, QStringLiteral("one")) << "the line shows as it was";
    strip->doneButton()->click();
    EXPECT_FALSE(captions->inlineEdit());
    EXPECT_EQ(toast->label()->text(), QStringLiteral("Type at least one word"));
    EXPECT_EQ(haptics->count(VideoFeel::failure), 1);
    EXPECT_FALSE(store->history().canUndo());
}

TEST_F(InlineFixture, TheStripListsTheHiddenWordDimmed)
{
    captions->beginInlineEdit(0);
    const auto views = captions->inlineEdit()->strip->words();
    ASSERT_EQ(views.size(), 3u);
    const auto* hidden = static_cast<QPushButton*>(views[1]);
    EXPECT_EQ(hidden->text(), QStringLiteral("maybe"));
    EXPECT_TRUE(hidden->property("hiddenWord").toBool());
    EXPECT_NEAR(static_cast<const CaptionWordChip*>(hidden)->textColor().alphaF(), 0.4, 0.01);
    EXPECT_NEAR(static_cast<const CaptionWordChip*>(views[0])->textColor().alphaF(), 1, 0.01);
    EXPECT_EQ(views[0]->accessibleName(), QStringLiteral("one, caption 1"));
    // Pressing a word or Done must not take the focus from the field, which would end the typing.
    EXPECT_EQ(views[0]->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(captions->inlineEdit()->strip->doneButton()->focusPolicy(), Qt::NoFocus);
    ui::test::saveScreenshot(ui::test::render(preview.get()), QStringLiteral("inline-typing-with-word-strip"));
    captions->finishInlineEdit();
}

// A key keeps the chips of the words it left alone; a kept chip after a split word
// answers for that word as it is now numbered, not as it was.
TEST_F(InlineFixture, AKeyKeepsTheOtherWordsChipsAndTheyAnswerForTheirWordsNow)
{
    std::vector<YDVideoEditModel::TimelineWord> tapped;
    captions->onInlineWordTapped = [&](const YDVideoEditModel::TimelineWord& word) { tapped.push_back(word); };
    captions->beginInlineEdit(0);
    const auto before = captions->inlineEdit()->strip->words();
    ASSERT_EQ(before.size(), 3u);
    const QPointer<QWidget> maybe = before[1];
    box()->moveCursor(QTextCursor::Start);
    box()->moveCursor(QTextCursor::Right);
    box()->moveCursor(QTextCursor::Right);
    ui::test::keyClick(box(), Qt::Key_Space, QStringLiteral(" "));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto after = captions->inlineEdit()->strip->words();
    QStringList titles;
    for (QWidget* view : after)
        titles << static_cast<QPushButton*>(view)->text();
    ASSERT_EQ(titles, QStringList({QStringLiteral("on"), QStringLiteral("maybe"), QStringLiteral("e"), QStringLiteral("two")}));
    ASSERT_TRUE(maybe) << "the hidden word's chip was made again";
    EXPECT_EQ(after[1], maybe.data());
    for (QWidget* view : after)
        static_cast<QPushButton*>(view)->click();
    ASSERT_EQ(tapped.size(), 4u);
    const auto list = words();
    for (const auto& word : tapped) {
        ASSERT_GE(word.wordIndex, 0);
        ASSERT_LT(std::size_t(word.wordIndex), list.size());
        EXPECT_EQ(list[std::size_t(word.wordIndex)].text, word.text);
    }
    captions->finishInlineEdit();
}

// A letter typed at the end of a word retitles that word's chip where it stands (a new
// chip in its place painted the row twice, as it came and as the old one went), and the
// chip then answers for the word as typed.
TEST_F(InlineFixture, ALetterRetitlesItsWordsChipInPlace)
{
    std::vector<YDVideoEditModel::TimelineWord> tapped;
    captions->onInlineWordTapped = [&](const YDVideoEditModel::TimelineWord& word) { tapped.push_back(word); };
    captions->beginInlineEdit(0);
    const auto before = captions->inlineEdit()->strip->words();
    ASSERT_EQ(before.size(), 3u);
    const QPointer<QWidget> two = before[2];
    box()->moveCursor(QTextCursor::End);
    ui::test::keyClick(box(), Qt::Key_S, QStringLiteral("s"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto after = captions->inlineEdit()->strip->words();
    ASSERT_EQ(after.size(), 3u);
    ASSERT_TRUE(two);
    EXPECT_EQ(after[2], two.data());
    auto* chip = static_cast<QPushButton*>(after[2]);
    EXPECT_EQ(chip->text(), QStringLiteral("twos"));
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("twos, caption 1"));
    EXPECT_GE(chip->sizeHint().width(), static_cast<QPushButton*>(after[0])->sizeHint().width());
    chip->click();
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0].text, QStringLiteral("twos"));
    EXPECT_EQ(words()[std::size_t(tapped[0].wordIndex)].text, QStringLiteral("twos"));
    captions->finishInlineEdit();
}

// The strip's chips are kept through the keys (connected once): a press acts on the word
// as the last key left it, numbered and timed as the transcript has it, and goes to a tap
// handler set after the chip was made.
TEST_F(InlineFixture, AChipKeptThroughKeysActsOnItsWordAsItIsNow)
{
    captions->beginInlineEdit(0);
    const QPointer<QWidget> one = captions->inlineEdit()->strip->words()[0];
    box()->moveCursor(QTextCursor::End);
    const auto type = [&](const QString& text) {
        for (const QChar c : text)
            ui::test::keyClick(box(), c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A + (c.unicode() - 'a'),
                               QString(c));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    type(QStringLiteral(" and then we went home to see"));
    const auto lines = YDVideoEditModel::captionLines(store->project());
    ASSERT_GT(std::count_if(lines.begin(), lines.end(), [](const auto& line) { return line.start < 7; }), 1)
        << "the typed words fit one line";

    std::vector<YDVideoEditModel::TimelineWord> tapped;
    captions->onInlineWordTapped = [&](const YDVideoEditModel::TimelineWord& word) { tapped.push_back(word); };
    // A word split in the first line: the words after it are numbered again.
    box()->moveCursor(QTextCursor::Start);
    box()->moveCursor(QTextCursor::Right);
    type(QStringLiteral(" "));
    const auto after = captions->inlineEdit()->strip->words();
    ASSERT_TRUE(one);
    EXPECT_EQ(after[0], one.data());
    for (QWidget* view : after)
        static_cast<QPushButton*>(view)->click();
    ASSERT_EQ(tapped.size(), after.size()) << "a chip made before the handler opened its menu";
    const auto list = words();
    for (std::size_t i = 0; i < tapped.size(); ++i) {
        const auto& word = tapped[i];
        EXPECT_EQ(word.text, static_cast<QPushButton*>(after[i])->text().section(QLatin1Char(' '), 0, 0));
        ASSERT_LT(std::size_t(word.wordIndex), list.size());
        EXPECT_EQ(list[std::size_t(word.wordIndex)].text, word.text) << i;
        EXPECT_DOUBLE_EQ(list[std::size_t(word.wordIndex)].start, word.start) << i;
    }
    EXPECT_EQ(tapped.front().text, QStringLiteral("o"));
    EXPECT_EQ(tapped.back().text, QStringLiteral("see"));
    captions->finishInlineEdit();
}

TEST_F(InlineFixture, AComposedWordSurvivesARestyleAndLandsWhenCommitted)
{
    captions->beginInlineEdit(0);
    InlineCaptionTextView* field = box();
    field->moveCursor(QTextCursor::End);
    QInputMethodEvent composing(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(field, &composing);
    ASSERT_TRUE(field->isComposing());
    field->pointsPerPixel = 0.5; // the preview changed scale mid-composition
    field->applyLook();
    EXPECT_TRUE(field->isComposing());
    EXPECT_EQ(field->textCursor().block().layout()->preeditAreaText(), QStringLiteral("ka"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u304B"));
    QCoreApplication::sendEvent(field, &commit);
    EXPECT_FALSE(field->isComposing());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("one two\u304B"));
    captions->finishInlineEdit();
    EXPECT_EQ(words()[2].text, QStringLiteral("two\u304B"));
}

// In a long transcript of lines with hidden words, forced breaks and sentence ends, every
// keystroke (a letter, a space that splits a word, a word taken out, all of it retyped)
// leaves the lines every view is handed for the typed state, and their count, those of
// its whole layout; the field's line stays selected and the strip lists its words.
// 400 words over 161 s, some ending sentences, some hidden, some breaking their line.
EditProject longTypingEdit(bool hidesWords = true)
{
    EditProject project;
    std::vector<EditWord> list;
    for (int i = 0; i < 400; ++i) {
        EditWord word(QStringLiteral("w%1%2").arg(i).arg(i % 9 == 8 ? "." : ""), i * 0.4, i * 0.4 + 0.3);
        word.hidden = hidesWords && i % 23 == 7;
        if (i % 13 == 5)
            word.lineBreak = YDVideoEditModel::WordLineBreak::force;
        list.push_back(word);
    }
    project.clips = {EditClip{.id = clip, .source = source, .inPoint = 0, .outPoint = 161}};
    project.transcripts.set(source, YDVideoEditModel::TranscriptWords(list));
    return project;
}

TEST_F(InlineFixture, EveryKeystrokeHandsTheViewsTheTypedStatesOwnLines)
{
    open(longTypingEdit(), 161);
    const auto linesNow = [&] { return YDVideoEditModel::captionLines(store->project()); };
    InlineCaptionTextView* field = typeAtEndOf(linesNow().size() / 2);
    ASSERT_TRUE(field);
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const auto expected = linesNow();
        EXPECT_EQ(YDVideoEditModel::captionLineCount(store->project()), expected.size());
        EXPECT_EQ(YDVideoEditModel::sharedCaptionLines(store->project()).vector(), expected);
        ASSERT_TRUE(captions->inlineEdit());
        const int index = captions->inlineEdit()->index;
        EXPECT_EQ(store->selection(), EditorSelection::caption(index));
        const auto& typed = captions->inlineEdit()->line;
        EXPECT_TRUE(expected[std::size_t(index)].start < typed.end && expected[std::size_t(index)].end > typed.start);
        EXPECT_FALSE(captions->inlineEdit()->strip->words().empty());
    };
    ui::test::keyClick(field, Qt::Key_A, QStringLiteral("a"));
    check("a letter");
    field->moveCursor(QTextCursor::Left);
    ui::test::keyClick(field, Qt::Key_Space, QStringLiteral(" "));
    check("a space that splits the last word");
    // Keys that shift the later words alike share their renumbered lines.
    ui::test::keyClick(field, Qt::Key_B, QStringLiteral("b"));
    check("a letter after the space");
    ui::test::keyClick(field, Qt::Key_Space, QStringLiteral(" "));
    check("a second space");
    ui::test::keyClick(field, Qt::Key_Backspace);
    check("the second space taken back");
    ui::test::keyClick(field, Qt::Key_Backspace);
    ui::test::keyClick(field, Qt::Key_Backspace);
    check("the space taken back");
    retype(QStringLiteral("one two three four five six seven"));
    check("more words than the line had");
    retype(QStringLiteral("solo"));
    check("one word");
    captions->finishInlineEdit();
    EXPECT_EQ(YDVideoEditModel::sharedCaptionLines(store->project()).vector(), linesNow());
}

// The word strip lists the words of the lines about the typed one, hidden ones too: after
// each key, what a fresh layout of the store's project lists, whether the edit hides any
// word or none.
TEST_F(InlineFixture, AfterEachKeyTheStripListsWhatAFreshLayoutLists)
{
    for (const bool hidesWords : {true, false}) {
        SCOPED_TRACE(hidesWords ? "some words hidden" : "no word hidden");
        open(longTypingEdit(hidesWords), 161);
        const auto lines = YDVideoEditModel::captionLines(store->project());
        // From the middle on, a line that holds the words either side of a hidden one
        // (the strip lists it too), where words are hidden.
        const auto holdsAHiddenOne = [](const YDVideoEditModel::CaptionLine& line) {
            for (std::size_t k = 0; k + 1 < line.words.size(); ++k)
                if (line.words[k].wordIndex % 23 == 6 && line.words[k + 1].wordIndex % 23 == 8)
                    return true;
            return false;
        };
        std::size_t index = lines.size() / 2;
        while (hidesWords && index + 1 < lines.size() && !holdsAHiddenOne(lines[index]))
            ++index;
        ASSERT_TRUE(!hidesWords || holdsAHiddenOne(lines[index]));
        InlineCaptionTextView* field = typeAtEndOf(index);
        ASSERT_TRUE(field);
        const auto check = [&](const char* step) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(captions->inlineEdit());
            const auto& typed = captions->inlineEdit()->line;
            const double from = typed.start - 0.001, to = typed.end + 0.001;
            QStringList expected;
            for (const auto& line : captionLinesShowingAllWords(store->project()))
                if (line.start < to + 0.001 && line.end > from - 0.001)
                    for (const auto& word : line.words)
                        if (word.start >= from && word.end <= to)
                            expected << word.text;
            QStringList listed;
            for (QWidget* chip : captions->inlineEdit()->strip->words())
                listed << static_cast<QPushButton*>(chip)->text();
            EXPECT_EQ(listed, expected);
            EXPECT_EQ(YDVideoEditModel::sharedCaptionLines(store->project()).vector(),
                      YDVideoEditModel::captionLines(store->project()));
        };
        check("as the typing begins");
        ui::test::keyClick(field, Qt::Key_A, QStringLiteral("a"));
        check("a letter");
        field->moveCursor(QTextCursor::Left);
        ui::test::keyClick(field, Qt::Key_Space, QStringLiteral(" "));
        check("a space that splits the last word");
        ui::test::keyClick(field, Qt::Key_Backspace);
        check("the space taken back");
        retype(QStringLiteral("one two three four five"));
        check("more words than the line had");
        captions->finishInlineEdit();
    }
}

// Typing forward near the start: each word more renumbers every later line, and the
// lines the next word asks for are made ahead, while the letters before it are typed.
TEST_F(InlineFixture, TypingForwardFindsTheNextWordsLinesMadeAhead)
{
    open(longTypingEdit(), 161);
    const auto linesNow = [&] { return YDVideoEditModel::captionLines(store->project()); };
    playhead = linesNow()[1].start + 0.01;
    captions->beginInlineEdit(1);
    ASSERT_TRUE(captions->inlineEdit());
    const auto layout = captions->inlineEdit()->layout;
    ASSERT_TRUE(layout);
    const YDVideoEditModel::TimelineWord last = captions->inlineEdit()->line.words.back();
    InlineCaptionTextView* field = box();
    field->moveCursor(QTextCursor::End);
    // The shifts of a retype that put `added` words more on the line: every later word of
    // its source renumbered by that many.
    const auto shifted = [&](int added) {
        return std::vector<YDVideoEditModel::CaptionLayout::LaidOutWords::IndexShift>{{last.source, last.wordIndex, added}};
    };
    const auto waitForLines = [&](int added) {
        QElapsedTimer waited;
        waited.start();
        while (!layout->holdsRenumbered(shifted(added)) && waited.elapsed() < 10'000)
            QThread::msleep(1);
        return layout->holdsRenumbered(shifted(added));
    };
    EXPECT_FALSE(layout->holdsRenumbered(shifted(1))) << "nothing is made before a key";
    int added = 0;
    for (const QChar c : QStringLiteral(" and then we went")) {
        const bool startsWord = c != QLatin1Char(' ') && field->toPlainText().endsWith(QLatin1Char(' '));
        if (startsWord) {
            ++added;
            ASSERT_TRUE(waitForLines(added)) << "the lines for word " << added << " more were not made within 10 s";
        }
        ui::test::keyClick(field, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A, QString(c));
        SCOPED_TRACE(qPrintable(field->toPlainText()));
        const auto expected = linesNow();
        ASSERT_EQ(YDVideoEditModel::sharedCaptionLines(store->project()).vector(), expected);
    }
    EXPECT_EQ(added, 4);
    ui::test::keyClick(field, Qt::Key_Backspace);
    ui::test::keyClick(field, Qt::Key_Backspace);
    ui::test::keyClick(field, Qt::Key_Backspace);
    ui::test::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(YDVideoEditModel::sharedCaptionLines(store->project()).vector(), linesNow()) << "a word taken back";
    captions->finishInlineEdit();
    EXPECT_EQ(YDVideoEditModel::sharedCaptionLines(store->project()).vector(), linesNow());
}

// As many words as a transcript may hold: a key that makes one more is refused by the
// store. The field goes back to the text the edit keeps, the caret where the key found it,
// and the lines kept for the last accepted key still answer for what the store shows (a
// refused key laid the whole transcript out again).
TEST_F(InlineFixture, AKeyPastTheWordLimitIsNotTakenAndTheKeptLinesStillAnswer)
{
    constexpr int limit = YDVideoEditModel::EditLimits::maxTranscriptWords;
    {
        EditProject project;
        std::vector<EditWord> list;
        list.reserve(std::size_t(limit));
        for (int i = 0; i < limit; ++i)
            list.emplace_back(QStringLiteral("w%1").arg(i), i * 0.1, i * 0.1 + 0.08);
        project.clips = {EditClip{.id = clip, .source = source, .inPoint = 0, .outPoint = limit * 0.1}};
        project.transcripts.set(source, YDVideoEditModel::TranscriptWords(list));
        open(project, limit * 0.1);
    }
    InlineCaptionTextView* field = typeAtEndOf(YDVideoEditModel::captionLines(store->project()).size() / 2);
    ASSERT_TRUE(field);
    const QString start = field->toPlainText();
    const auto keptLinesAnswer = [&] {
        const InlineCaptionEdit& edit = *captions->inlineEdit();
        const EditProject& shown = store->project();
        return shown == edit.base || (edit.typed && edit.typedLines && shown == *edit.typed);
    };
    const auto lastWordOnLine = [&] {
        return store->project().transcripts.value(source)[captions->inlineEdit()->line.words.back().wordIndex].text;
    };
    const auto press = [&](Qt::Key key, const char* text) { ui::test::keyClick(field, key, QString::fromLatin1(text)); };
    const auto shown = [&] { return field->toPlainText().toStdString(); };

    press(Qt::Key_A, "a");
    ASSERT_EQ(lastWordOnLine(), start.section(QLatin1Char(' '), -1) + QStringLiteral("a")) << "a letter is kept";
    press(Qt::Key_Space, " ");
    press(Qt::Key_X, "x");
    EXPECT_EQ(shown(), (start + QStringLiteral("a ")).toStdString()) << "a word past the limit is not shown";
    EXPECT_EQ(field->textCursor().position(), start.size() + 2);
    EXPECT_EQ(store->project().transcripts.value(source).size(), std::size_t(limit));
    EXPECT_EQ(lastWordOnLine(), start.section(QLatin1Char(' '), -1) + QStringLiteral("a"));
    EXPECT_TRUE(keptLinesAnswer());

    // At the front: a letter joins the first word, a space after it is refused.
    field->moveCursor(QTextCursor::Start);
    press(Qt::Key_Y, "y");
    press(Qt::Key_Space, " ");
    EXPECT_EQ(shown(), (QStringLiteral("y") + start + QStringLiteral("a ")).toStdString());
    EXPECT_EQ(field->textCursor().position(), 1);
    EXPECT_TRUE(keptLinesAnswer());
    press(Qt::Key_Backspace, "");
    EXPECT_EQ(shown(), (start + QStringLiteral("a ")).toStdString()) << "the next key edits the kept text";
    EXPECT_EQ(YDVideoEditModel::sharedCaptionLines(store->project()).vector(),
              YDVideoEditModel::captionLines(store->project()));

    captions->finishInlineEdit();
    store->undo();
    EXPECT_EQ(store->project().transcripts.value(source)[std::size_t(limit) - 1].text, QStringLiteral("w%1").arg(limit - 1));
    EXPECT_FALSE(store->history().canUndo()) << "the typing was one step";
}

// Typing forward inside a line, as a writer does after its first word: each space splits
// the letters from the word after them, a word more before every later line. The lines
// the next space will ask for are made ahead on a worker; when they are kept before any
// view asks for this key's lines, this key's must still be there, not laid out again on
// the main thread (three are kept: this key's, the key's before and the next word's).
TEST_F(InlineFixture, LinesMadeAheadNeverPushOutTheLinesOfTheKeyJustTyped)
{
    open(longTypingEdit(), 161);
    const auto linesNow = [&] { return YDVideoEditModel::captionLines(store->project()); };
    playhead = linesNow()[1].start + 0.01;
    captions->beginInlineEdit(1);
    ASSERT_TRUE(captions->inlineEdit());
    const auto layout = captions->inlineEdit()->layout;
    ASSERT_TRUE(layout);
    InlineCaptionTextView* field = box();
    field->moveCursor(QTextCursor::Start);
    field->moveCursor(QTextCursor::EndOfWord);
    field->moveCursor(QTextCursor::Right);
    for (int added = 1; added <= 5; ++added) {
        ui::test::keyClick(field, Qt::Key_A, QStringLiteral("a"));
        ui::test::keyClick(field, Qt::Key_Space, QStringLiteral(" "));
        SCOPED_TRACE(qPrintable(field->toPlainText()));
        ASSERT_TRUE(captions->inlineEdit());
        const auto typed = captions->inlineEdit()->typedLines;
        ASSERT_TRUE(typed);
        const auto shifts = typed->change.shifts;
        ASSERT_EQ(shifts.size(), 1u);
        EXPECT_EQ(shifts.front().by, added);
        auto next = shifts;
        ++next.front().by;
        // This key's lines may still be on their way from the worker the letter before it
        // started, behind the next word's: both are kept once both have landed, whichever
        // lands first. Lines let go never come back, so a push-out ends the wait unmet.
        QElapsedTimer waited;
        waited.start();
        while (!(layout->holdsRenumbered(next) && layout->holdsRenumbered(shifts)) && waited.elapsed() < 10'000)
            QThread::msleep(1);
        ASSERT_TRUE(layout->holdsRenumbered(next)) << "the next word's lines were not made within 10 s";
        EXPECT_TRUE(layout->holdsRenumbered(shifts)) << "the lines of " << added << " words more were let go";
        ASSERT_EQ(YDVideoEditModel::sharedCaptionLines(store->project()).vector(), linesNow());
    }
    captions->finishInlineEdit();
}

// Letters, and a space that splits the typed word, each taken back: the selection never
// leaves the typed line, and the typing stays one open change until it ends.
TEST_F(InlineFixture, TheSelectionStaysOnTheTypedLineThroughASpace)
{
    EditProject project;
    std::vector<EditWord> list;
    for (int i = 0; i < 400; ++i)
        list.push_back(EditWord(QStringLiteral("word%1").arg(1000 + i), i * 0.4, i * 0.4 + 0.3));
    project.clips = {EditClip{.id = clip, .source = source, .inPoint = 0, .outPoint = 161}};
    project.transcripts.set(source, YDVideoEditModel::TranscriptWords(list));
    open(project, 161);
    // A word a line (two never fit in one), but the typed word's first half fits beside
    // the word before it: the space moves that half onto the line before.
    const auto lines = YDVideoEditModel::captionLines(store->project());
    ASSERT_EQ(lines.size(), list.size());
    const int middle = int(lines.size() / 2);
    playhead = lines[std::size_t(middle)].start + 0.01;
    captions->beginInlineEdit(middle);
    ASSERT_TRUE(captions->inlineEdit());
    InlineCaptionTextView* field = box();
    std::vector<EditorSelection> selected;
    int steps = 0;
    store->onChange = [&](const EditorStoreChange& change) {
        if (change.kind == EditorStoreChange::Kind::selection)
            selected.push_back(store->selection());
        if (change.kind == EditorStoreChange::Kind::project && !change.interactive)
            ++steps;
    };
    const struct {
        const char* name;
        Qt::Key key;
        QString text;
    } keys[] = {{"a letter", Qt::Key_A, QStringLiteral("a")},
                {"a letter taken back", Qt::Key_Backspace, QString()},
                {"a space that splits the last word", Qt::Key_Space, QStringLiteral(" ")},
                {"the space taken back", Qt::Key_Backspace, QString()},
                {"a letter kept", Qt::Key_B, QStringLiteral("b")}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        if (key.key != Qt::Key_Backspace)
            field->moveCursor(QTextCursor::End);
        if (key.key == Qt::Key_Space)
            field->moveCursor(QTextCursor::Left);
        ui::test::keyClick(field, key.key, key.text);
        EXPECT_EQ(store->selection(), EditorSelection::caption(middle));
        EXPECT_EQ(captions->inlineEdit()->index, middle);
    }
    EXPECT_TRUE(selected.empty()) << "the selection moved " << selected.size() << " times";
    EXPECT_EQ(steps, 0) << "the typing was committed while it went on";
    captions->finishInlineEdit();
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(words()[std::size_t(middle)].text, QStringLiteral("word1200b"));
    store->undo();
    EXPECT_EQ(words(), list) << "one undo gives the words back";
}

// The word strip goes over the field where the preview has no room under it, never on
// it; a field that grew a line as it was typed into shows its first line again.
TEST_F(InlineFixture, TheStripLeavesTheFieldSeenAndTheFieldShowsItsFirstLine)
{
    for (const QSize size : {QSize(400, 700), QSize(640, 300)}) {
        SCOPED_TRACE(size.height());
        preview->resize(size);
        captions->beginInlineEdit(0);
        InlineCaptionTextView* field = box();
        const QWidget* strip = captions->inlineEdit()->strip;
        ASSERT_TRUE(field && strip);
        EXPECT_FALSE(strip->geometry().intersects(field->geometry()));
        EXPECT_GE(strip->y(), 0);
        EXPECT_LE(strip->geometry().bottom(), preview->height());
        captions->finishInlineEdit();
    }
    preview->resize(400, 700);
    captions->beginInlineEdit(0);
    InlineCaptionTextView* field = box();
    field->moveCursor(QTextCursor::End);
    for (const QChar c : QStringLiteral(" and then more"))
        ui::test::keyClick(field, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A, QString(c));
    ASSERT_EQ(field->document()->lineCount(), 2) << "the text wrapped";
    ASSERT_GT(field->height(), 2 * field->fontMetrics().height()) << "two lines tall";
    EXPECT_EQ(field->verticalScrollBar()->value(), field->verticalScrollBar()->minimum());
    captions->finishInlineEdit();
}

TEST(InlineCaptionViewsTest, TheFieldNeverShowsBelowTwelvePointsAndOutlinesAsTheLookSays)
{
    const EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
    YDVideoEditModel::CaptionLook look;
    look.stroke = YDVideoEditModel::CaptionStroke(QStringLiteral("#000000"), 0.08);
    InlineCaptionTextView field(theme, look, 60);
    field.setUp(QString());
    EXPECT_EQ(field.pointSize(), 12) << "before the preview sets its scale";
    field.pointsPerPixel = 0.15; // 9 pt on the preview
    EXPECT_EQ(field.pointSize(), 12);
    field.pointsPerPixel = 0.5;
    EXPECT_EQ(field.pointSize(), 30);
    ASSERT_TRUE(field.strokeWidth());
    EXPECT_NEAR(*field.strokeWidth(), -8, 1e-9);
    look.stroke.reset();
    EXPECT_FALSE(InlineCaptionTextView(theme, look, 60).strokeWidth());

    const QSizeF empty = field.fittingSize(300);
    EXPECT_NEAR(empty.width(), 2 * InlineCaptionTextView::insetX + 12, 1e-9);
    EXPECT_GT(empty.height(), 2 * InlineCaptionTextView::insetY);
    field.setPlainText(QString(40, QLatin1Char('w')) + QStringLiteral(" ") + QString(40, QLatin1Char('w')));
    const QSizeF long_ = field.fittingSize(300);
    EXPECT_LE(long_.width(), 300);
    EXPECT_GT(long_.height(), empty.height());

    int ends = 0;
    field.onEnd = [&] { ++ends; };
    const QString before = field.toPlainText();
    ui::test::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(field.toPlainText(), before) << "return inserts nothing";
    field.moveCursor(QTextCursor::End);
    field.insertPlainText(QStringLiteral("a\nb"));
    EXPECT_TRUE(field.toPlainText().endsWith(QStringLiteral("a\nb"))) << "pasted breaks stay";

    CaptionWordStrip strip(theme);
    strip.setUp();
    EXPECT_EQ(strip.sizeHint().height(), 104);
    strip.setWords({new QPushButton(QStringLiteral("a")), new QPushButton(QStringLiteral("b"))});
    strip.setWords({new QPushButton(QStringLiteral("c"))});
    EXPECT_EQ(strip.words().size(), 1u) << "replaced, never appended";
    strip.setWords({});
    EXPECT_TRUE(strip.words().empty());
}

// A chip kept through the keys measures as a chip made afresh with its title and font,
// whatever it measured before.
TEST(InlineCaptionViewsTest, AKeptChipMeasuresAsAFreshChip)
{
    CaptionWordChip chip(QStringLiteral("wo"), Qt::white, Qt::black);
    chip.setFont(QFont(QStringLiteral("Sans"), 14));
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a letter", [&] { chip.restyle(QStringLiteral("wor"), Qt::white, Qt::black); }},
        {"a wide letter", [&] { chip.restyle(QStringLiteral("worW"), Qt::white, Qt::black); }},
        {"a letter taken back", [&] { chip.restyle(QStringLiteral("wor"), Qt::white, Qt::black); }},
        {"another colour, the same title", [&] { chip.restyle(QStringLiteral("wor"), Qt::gray, Qt::black); }},
        {"a larger font", [&] { chip.setFont(QFont(QStringLiteral("Sans"), 30)); }},
        {"a bold font", [&] { chip.setFont(QFont(QStringLiteral("Sans"), 30, QFont::Bold)); }},
        {"a title set as a button's", [&] { chip.setText(QStringLiteral("woman")); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        (void)chip.sizeHint();
        step.change();
        CaptionWordChip fresh(chip.text(), Qt::white, Qt::black);
        fresh.setFont(chip.font());
        EXPECT_EQ(chip.sizeHint(), fresh.sizeHint());
    }
}

// The field's size, at any width asked: as wide as the text wrapped at its words
// measures (a word wider than the field overflows that measure, capped at the width),
// and tall enough for every line the field wraps, a word too wide broken anywhere.
TEST(InlineCaptionViewsTest, TheFieldFitsItsTextAsItWrapsIt)
{
    const EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
    YDVideoEditModel::CaptionLook look;
    look.stroke = YDVideoEditModel::CaptionStroke(QStringLiteral("#000000"), 0.08);
    InlineCaptionTextView field(theme, look, 60);
    field.setUp(QString());
    field.pointsPerPixel = 0.5;
    field.applyLook();
    const QFont font = field.currentCharFormat().font();
    const QFontMetricsF metrics(font);
    const QString wide(40, QLatin1Char('w'));
    struct Case {
        QString text;
        double width;
    };
    const std::vector<Case> cases{
        {QStringLiteral("so"), 300},
        {QStringLiteral("and then we went home to see the sea"), 10000},
        {QStringLiteral("and then we went home to see the sea"), 300},
        {QStringLiteral("and then we went home to see the sea "), 181.5},
        {QStringLiteral(" and  then "), 120},
        {wide, 300},
        {QStringLiteral("a ") + wide + QStringLiteral(" b"), 300},
        {QStringLiteral("a\nb"), 300},
        {QStringLiteral("a\tb c"), 100},
    };
    for (const auto& [text, width] : cases) {
        SCOPED_TRACE(text.toStdString() + " at " + std::to_string(width));
        field.setPlainText(text);
        field.applyLook();
        const double inner = width - 2 * InlineCaptionTextView::insetX - 12;
        const QRectF measured = metrics.boundingRect(QRectF(0, 0, inner, 1e6), Qt::TextWordWrap, text);
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        int lines = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++lines)
            line.setLineWidth(inner);
        layout.endLayout();
        const QSizeF size = field.fittingSize(width);
        EXPECT_EQ(size.width(), std::min(2 * InlineCaptionTextView::insetX + std::ceil(measured.width()) + 12, width));
        EXPECT_EQ(size.height(),
                  2 * InlineCaptionTextView::insetY +
                      std::ceil(std::max({metrics.height(), measured.height(), lines * metrics.lineSpacing()})));
        EXPECT_EQ(field.fittingSize(width), size) << "asked again";
    }
}

// The strip's row of chips shows the strip under it, and a chip put in the row is
// restyled no more than one put in a plain widget (a key that adds a word adds a chip).
TEST(InlineCaptionViewsTest, TheStripsRowIsSeeThroughAndTakesAChipAsAPlainWidgetDoes)
{
    EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
    QWidget window;
    auto* strip = new CaptionWordStrip(theme, &window);
    strip->setUp();
    auto* plain = new QWidget(&window);
    auto* plainRow = new QHBoxLayout(plain);
    strip->setGeometry(0, 0, 400, CaptionWordStrip::height);
    plain->setGeometry(0, CaptionWordStrip::height, 400, 40);
    ui::test::showWindow(&window, QSize(400, CaptionWordStrip::height + 40));
    QCoreApplication::processEvents();
    const QImage bare = strip->grab().toImage();
    // Below the prompt, right of the row's margin: where the row is, with no chip yet.
    const QPoint inRow(200, 8 + 44 + 6 + 17);
    EXPECT_EQ(bare.pixel(inRow), theme.appearance.colors.surface.qColor().rgb()) << "the row fills nothing";

    struct StyleWatch : QObject {
        int changes = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            changes += event->type() == QEvent::StyleChange;
            return false;
        }
    } inStrip, inPlain;
    auto* chip = new QPushButton(QStringLiteral("word"));
    chip->installEventFilter(&inStrip);
    strip->setWords({chip});
    auto* other = new QPushButton(QStringLiteral("word"));
    other->installEventFilter(&inPlain);
    plainRow->addWidget(other);
    QCoreApplication::processEvents();
    EXPECT_EQ(inStrip.changes, inPlain.changes);
    EXPECT_EQ(strip->words(), std::vector<QWidget*>{chip});
}

// A chip put in a shown strip (a space that splits a word adds one) shows in the same turn,
// so the row is laid out once with it, not first without it; one hidden on purpose stays so.
TEST(InlineCaptionViewsTest, ANewChipShowsInTheTurnItIsPutInTheRow)
{
    EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
    QWidget window;
    auto* strip = new CaptionWordStrip(theme, &window);
    strip->setUp();
    strip->setGeometry(0, 0, 400, CaptionWordStrip::height);
    ui::test::showWindow(&window, QSize(400, CaptionWordStrip::height));
    auto* first = new QPushButton(QStringLiteral("and"));
    auto* last = new QPushButton(QStringLiteral("then"));
    strip->setWords({first, last});
    QCoreApplication::processEvents();
    ASSERT_TRUE(first->isVisible() && last->isVisible());

    auto* added = new QPushButton(QStringLiteral("we"));
    auto* hidden = new QPushButton(QStringLiteral("went"));
    hidden->hide();
    strip->setWords({first, added, last, hidden});
    EXPECT_TRUE(added->isVisible()) << "shown before the event loop turns";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GT(added->geometry().left(), first->geometry().right());
    EXPECT_GT(last->geometry().left(), added->geometry().right());
    QCoreApplication::processEvents();
    EXPECT_TRUE(hidden->isHidden());
}

// The field paints the style sheet's translucent scrim and rounded border itself, handing
// the style only areas that reach the border: over a picture, after a repaint of any part
// (inside, across the border, at a corner, the viewport's caret area) it shows what a
// repaint of the whole window shows.
TEST(InlineCaptionViewsTest, TheScrimAndBorderShowAsTheStyleSheetPaintsThemAfterAnyRepaint)
{
    // Under the field, a picture that differs from pixel to pixel, so the scrim's blend
    // shows; drawn from an image, the same pixels whatever part is repainted (a gradient's
    // are not).
    struct Picture : QWidget {
        QImage image{240, 120, QImage::Format_RGB32};
        explicit Picture(QWidget* parent) : QWidget(parent)
        {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, qRgb(x * 5 % 256, y * 7 % 256, (x * y) % 256));
        }
        void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image); }
    };
    const EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
    const QRect placed(12, 14, 200, 90);
    QWidget window;
    auto* under = new Picture(&window);
    under->setGeometry(0, 0, 240, 120);
    auto* field = new InlineCaptionTextView(theme, YDVideoEditModel::CaptionLook{}, 40, &window);
    field->pointsPerPixel = 0.5;
    field->setUp(QString());
    field->setCursorWidth(0);
    field->setGeometry(placed);
    ui::test::showWindow(&window, QSize(240, 120));

    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    window.repaint();
    const QImage expected = ui::test::shownOnScreen(&window);
    ASSERT_NE(ui::test::areaThatDiffers(expected.copy(placed), under->grab().toImage().copy(placed), 0), QRect())
        << "the sheet's scrim and border show";

    const auto fieldArea = [&](QRect area) { field->repaint(area); };
    const auto viewportArea = [&](QRect area) { field->viewport()->repaint(area); };
    const std::vector<std::tuple<const char*, std::function<void(QRect)>, QRect>> repaints = {
        {"the whole field", fieldArea, QRect(QPoint(), placed.size())},
        {"well inside", fieldArea, QRect(40, 30, 60, 20)},
        {"touching the top border", fieldArea, QRect(40, 1, 60, 20)},
        {"the left border only", fieldArea, QRect(0, 30, 2, 20)},
        {"just inside the left border", fieldArea, QRect(2, 30, 4, 20)},
        {"a corner", fieldArea, QRect(0, 0, 14, 14)},
        {"across a corner's rounding", fieldArea, QRect(2, 2, 14, 14)},
        {"inside a corner's rounding", fieldArea, QRect(4, 4, 6, 6)},
        {"lines down to the bottom left corner", fieldArea, QRect(8, 40, 120, placed.height() - 42)},
        {"the bottom row inside the border", fieldArea, QRect(0, placed.height() - 3, placed.width(), 1)},
        {"the bottom right corner", fieldArea, QRect(placed.width() - 9, placed.height() - 9, 9, 9)},
        {"a caret's strip in the viewport", viewportArea, QRect(20, 0, 2, 30)},
        {"the viewport whole", viewportArea, QRect(QPoint(), field->viewport()->size())},
    };
    for (const auto& [what, repaint, area] : repaints) {
        SCOPED_TRACE(what);
        // The area alone, the picture under it painted afresh: a scrim blended twice or in
        // a shade apart, or a border left out or drawn inside, differs from the whole's.
        repaint(area);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui::test::areaThatDiffers(ui::test::shownOnScreen(&window), expected, 0), QRect());
    }
}

// A field of three wrapped lines in a window of its own, outlined as captions are.
struct PaintedField : ::testing::Test {
    EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
    QWidget window;
    InlineCaptionTextView* field = nullptr;
    QRegion painted;

    struct PaintWatch : QObject {
        QRegion* into;
        explicit PaintWatch(QRegion* into) : into(into) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                *into += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } watch{&painted};

    void SetUp() override
    {
        YDVideoEditModel::CaptionLook look;
        look.stroke = YDVideoEditModel::CaptionStroke(QStringLiteral("#000000"), 0.12);
        field = new InlineCaptionTextView(theme, look, 40, &window);
        field->pointsPerPixel = 0.5;
        field->setUp(QStringLiteral("once upon a time there lived a quiet fox by the sea"));
        field->setGeometry(10, 10, 220, 200);
        ui::test::showWindow(&window, QSize(240, 220));
        field->setFocus();
        settle();
        field->viewport()->installEventFilter(&watch);
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        painted = QRegion();
    }
    QRectF lineRect(int index) const
    {
        // Unscrolled and without a margin, the first paragraph starts at the viewport's corner.
        return field->document()->firstBlock().layout()->lineAt(index).naturalTextRect();
    }
};

TEST_F(PaintedField, ALetterRepaintsOnlyTheLineItChanges)
{
    ASSERT_GE(field->document()->firstBlock().layout()->lineCount(), 3);
    const QRectF first = lineRect(0);
    field->moveCursor(QTextCursor::End);
    // The first key shows where the focus is, all over the window.
    ui::test::keyClick(field, Qt::Key_S, QStringLiteral("s"));
    settle();
    ui::test::keyClick(field, Qt::Key_S, QStringLiteral("s"));
    QCoreApplication::processEvents();
    const int last = field->document()->firstBlock().layout()->lineCount() - 1;
    const QRectF typed = lineRect(last);
    EXPECT_TRUE(painted.intersects(typed.toRect())) << "the typed line shows its letter";
    EXPECT_FALSE(painted.intersects(first.adjusted(0, 0, 0, -first.height() / 2).toRect()))
        << "the first line, unchanged, is not painted again";
    EXPECT_FALSE(painted.intersects(QRectF(typed.topLeft(), QSizeF(typed.width() / 3, typed.height())).toRect()))
        << "the typed line's words before the letter stay as they show";
}

// The field draws its outlined text glyph by glyph, as the text control draws it whole:
// the same pixels for every text, look and width, the caret included, though it paints
// the glyphs that stand apart from the rest on their own. An inert extra
// selection (no range, no format) has the text control draw it for comparison.
TEST_F(PaintedField, TheOutlinedTextShowsAsTheTextControlDrawsIt)
{
    struct Case {
        const char* what;
        QString text;
        QString color;
        double stroke;
        int width;
    };
    const std::vector<Case> cases = {
        {"wrapped words", QStringLiteral("once upon a time there lived a quiet fox by the sea"), "#FFFFFF", 0.12, 220},
        {"a thick outline in colour", QStringLiteral("Jiggly quaffing waves"), "#FFD400", 0.3, 220},
        {"accents and marks", QStringLiteral("Ünïcödé cafe\u0301 naïve façade"), "#FFFFFF", 0.12, 180},
        {"punctuation and digits", QStringLiteral("It's 3:45, isn't it? \"Yes\" (100%)"), "#33CCFF", 0.08, 200},
        {"an emoji among words", QStringLiteral("the fox \U0001F98A ran home"), "#FFFFFF", 0.12, 220},
        {"another script", QStringLiteral("你好世界 hello"), "#FFFFFF", 0.12, 220},
        {"scripts mixed in a line", QStringLiteral("hello привет world"), "#FFFFFF", 0.12, 220},
        {"right to left", QStringLiteral("مرحبا بالعالم and more"), "#FFFFFF", 0.12, 220},
        {"one long word", QString(30, QLatin1Char('w')), "#FFFFFF", 0.12, 160},
        // Glyphs whose outlines cross their neighbours', several deep at a pixel.
        {"glyphs that overlap", QStringLiteral("AVAWAY Tyjf ffi WWWVVV"), "#FFD400", 0.3, 220},
        // A pen of a pixel or less, which the painter draws as hairlines, not as a stroke.
        {"a hairline outline", QStringLiteral("once upon a time there lived a quiet fox by the sea"), "#FFFFFF", 0.04, 220},
        // Glyphs a space or more apart, painted in runs of their own.
        {"letters spaced apart", QStringLiteral("i l  j   f    ri  tl   y."), "#FFFFFF", 0.12, 220},
        {"letters spaced apart in a hairline", QStringLiteral("i l  j   f    ri  tl   y."), "#FFFFFF", 0.04, 220},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        YDVideoEditModel::CaptionLook look;
        look.color = test.color;
        look.stroke = YDVideoEditModel::CaptionStroke(QStringLiteral("#000000"), test.stroke);
        auto* shown = new InlineCaptionTextView(theme, look, 40, &window);
        shown->pointsPerPixel = 0.5;
        shown->setUp(test.text);
        shown->setGeometry(10, 10, test.width, 200);
        shown->show();
        shown->setFocus();
        shown->moveCursor(QTextCursor::End);
        settle();
        const QImage drawn = shown->grab().toImage();
        QTextEdit::ExtraSelection inert;
        inert.cursor = shown->textCursor();
        shown->setExtraSelections({inert});
        const QImage whole = shown->grab().toImage();
        EXPECT_EQ(ui::test::areaThatDiffers(drawn, whole, 0), QRect());
        EXPECT_NE(drawn, QImage(drawn.size(), drawn.format())) << "something shows";
        delete shown;
    }
}

// Whatever the field is asked to do, what it shows is what a paint of all of it shows.
TEST_F(PaintedField, WhatShowsIsWhatAWholePaintShows)
{
    const auto key = [&](int code, const char* text) { ui::test::keyClick(field, code, QString::fromUtf8(text)); };
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a letter at the end", [&] { field->moveCursor(QTextCursor::End), key(Qt::Key_S, "s"); }},
        {"a space that splits a word", [&] { field->moveCursor(QTextCursor::Left), key(Qt::Key_Space, " "); }},
        {"a letter in the first line", [&] { field->moveCursor(QTextCursor::Start), key(Qt::Key_W, "w"); }},
        {"a letter inside a word", [&] { field->moveCursor(QTextCursor::Right), key(Qt::Key_I, "i"); }},
        {"a word that wraps the next line", [&] { field->insertPlainText(QStringLiteral("ide ")); }},
        {"a backspace", [&] { key(Qt::Key_Backspace, ""); }},
        {"an undo that unwraps the next line", [&] { field->undo(), field->undo(); }},
        {"a redo", [&] { field->redo(); }},
        {"the caret moved", [&] { field->moveCursor(QTextCursor::Down); }},
        {"a word selected",
         [&] {
             field->moveCursor(QTextCursor::StartOfWord);
             field->moveCursor(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
         }},
        {"the selection typed over", [&] { key(Qt::Key_X, "x"); }},
        {"a larger scale", [&] { field->pointsPerPixel = 0.6, field->applyLook(); }},
        {"a letter at the larger size", [&] { key(Qt::Key_Y, "y"); }},
        {"a narrower field", [&] { field->resize(180, 200); }},
        {"a letter in the narrower field", [&] { key(Qt::Key_Z, "z"); }},
        {"a pasted line break", [&] { field->moveCursor(QTextCursor::End), field->insertPlainText(QStringLiteral("\nand")); }},
        {"a letter in the second paragraph", [&] { key(Qt::Key_S, "s"); }},
        {"a letter in the first paragraph, moving the second", [&] {
             field->moveCursor(QTextCursor::Start), field->insertPlainText(QStringLiteral("a long new word "));
         }},
        {"the caret hidden", [&] { field->setCursorWidth(0); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        settle();
        const QImage shown = ui::test::shownOnScreen(&window);
        window.repaint();
        const QImage whole = ui::test::shownOnScreen(&window);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(ui::test::areaThatDiffers(shown, whole, 0), QRect()) << what;
    }
}

} // namespace
} // namespace YDVideoEditor
