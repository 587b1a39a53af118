// A long edit's caption row: chips for the lines near what the timeline shows, made again
// as it scrolls and zooms; short lines at a low zoom sharing one chip; the row standing
// where no line is near.
#include "TimelineFixture.h"
#include "YDVideoEditor/preview-gestures/InlineCaptionLayout.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "edit-model/YDVideoEditModel/edits/CaptionEdits.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>

namespace YDVideoEditor {
namespace {

using namespace test;

// A take of `minutes` with a word every 0.4 s, then a take of two silent minutes, then
// the first take again. With TOVO_SCREENSHOT_DIR set the rows are saved there.
YDVideoEditModel::EditProject spokenEdit(double minutes)
{
    const double seconds = minutes * 60;
    auto project = projectOf({clip(1, seconds), clip(2, 120), clip(3, seconds)});
    std::vector<YDVideoEditModel::EditWord> words;
    for (int i = 0; i * 0.4 + 0.3 < seconds; ++i)
        words.emplace_back(QStringLiteral("word%1").arg(i), i * 0.4, i * 0.4 + 0.3);
    project.transcripts.set(id(1001), words);
    project.transcripts.set(id(1003), words);
    return project;
}

std::vector<TimelineChipView*> captionChips(const TimelineView& view)
{
    std::vector<TimelineChipView*> found;
    for (auto* chip : view.chips)
        if (chip->kind().value == TimelineChipKind::Case::caption)
            found.push_back(chip);
    return found;
}

// The content x range the timeline shows.
std::pair<double, double> shownRange(const TimelineView& view)
{
    const double left = view.scrollView()->contentOffset().x();
    return {left, left + view.scrollView()->frame().width()};
}

// Whether a caption chip stands for line `index`, alone or sharing its chip.
bool hasChipFor(const TimelineView& view, const std::vector<TimelineChipView*>& chips, int index)
{
    return std::any_of(chips.begin(), chips.end(), [&](auto* chip) {
        const int first = chip->kind().captionIndex;
        return first <= index && index <= view.captionRuns.value(first).last;
    });
}

TEST(TimelineCaptionChips, ALongEditHasChipsForTheLinesNearTheViewOnly)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    view.setZoom(64);
    view.reload(spokenEdit(20), EditorSelection::none());
    ui::test::drainAndDelete();
    ASSERT_GT(view.captionLines.size(), 4000u);
    const double rowTop = captionChips(view).front()->frame().top();
    const double videoTop = view.videoTop;

    for (const double time : {0.0, 600.0, 1250.0, 2380.0}) {
        SCOPED_TRACE(time);
        view.setPlayheadTime(time);
        ui::test::drainAndDelete();
        const auto [left, right] = shownRange(view);
        ASSERT_TRUE(left <= time * 64 && time * 64 <= right) << "the view shows the playhead";
        const auto chips = captionChips(view);
        // About three widths' worth of lines, however long the edit.
        EXPECT_LT(chips.size(), 120u);
        for (const auto* chip : chips) {
            EXPECT_LT(chip->frame().left(), right + 800);
            EXPECT_GT(chip->frame().right(), left - 800);
            EXPECT_EQ(chip->frame().top(), rowTop);
        }
        // Every line the view shows has its chip.
        for (std::size_t index = 0; index < view.captionLines.size(); ++index) {
            const auto& line = view.captionLines[index];
            const double x = line.start * 64;
            if (x > left && x < right)
                ASSERT_TRUE(hasChipFor(view, chips, int(index))) << index;
        }
        // Where the view shows no line (the silent take) the row and the video stay.
        EXPECT_EQ(view.videoTop, videoTop);
    }
    view.setPlayheadTime(600);
    ui::test::drainAndDelete();
    ui::test::saveScreenshot(ui::test::render(&view), QStringLiteral("timeline-long-edit-captions"));

    // The selected line has its chip wherever the view is.
    view.reload(view.project, EditorSelection::caption(3));
    const auto chips = captionChips(view);
    const auto selected = std::find_if(chips.begin(), chips.end(), [](auto* chip) { return chip->isChipSelected(); });
    ASSERT_NE(selected, chips.end());
    EXPECT_EQ((*selected)->kind().captionIndex, 3);
    EXPECT_EQ((*selected)->title(), YDVideoEditModel::TimelineWord::joinedText(view.captionLines[3].words));
}

// Zoomed to fit a three-hour edit, lines far shorter than a chip's least width share
// chips: one bar per spoken take, together covering every line once, in order.
TEST(TimelineCaptionChips, AtTheZoomThatFitsALongEditShortLinesShareChips)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    view.reload(spokenEdit(90), EditorSelection::none());
    view.zoomToFit();
    ui::test::drainAndDelete();
    ASSERT_LT(view.pointsPerSecond, 0.2);
    ui::test::saveScreenshot(ui::test::render(&view), QStringLiteral("timeline-long-edit-fitted"));
    auto chips = captionChips(view);
    ASSERT_FALSE(chips.empty());
    EXPECT_EQ(chips.size(), 2u);
    std::sort(chips.begin(), chips.end(),
              [](auto* a, auto* b) { return a->kind().captionIndex < b->kind().captionIndex; });
    int next = 0;
    for (auto* chip : chips) {
        const int first = chip->kind().captionIndex;
        EXPECT_EQ(first, next);
        const int last = view.captionRuns.value(first).last;
        ASSERT_GE(last, first);
        // A shared chip spans its lines, shows no title and moves no edge.
        const auto [start, end] = view.chipSpan(*chip);
        EXPECT_EQ(start, view.captionLines[std::size_t(first)].start);
        EXPECT_GE(end, view.captionLines[std::size_t(last)].end);
        if (last > first) {
            EXPECT_TRUE(chip->title().isEmpty());
            EXPECT_FALSE(chip->edgesMove);
        }
        next = last + 1;
    }
    EXPECT_EQ(std::size_t(next), view.captionLines.size());
}

// The caption chips a timeline shows, by first line: the lines each stands for, its title
// and frame, and whether it is selected.
std::vector<std::tuple<int, int, QString, QRectF, bool>> chipsShown(const TimelineView& view)
{
    std::vector<std::tuple<int, int, QString, QRectF, bool>> shown;
    for (auto* chip : captionChips(view)) {
        const int first = chip->kind().captionIndex;
        shown.emplace_back(first, view.captionRuns.value(first).last, chip->title(), chip->frame(),
                           chip->isChipSelected());
    }
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    return shown;
}

// What a screen reader reads of the timeline, element by element, in order: label, value,
// traits and actions.
std::vector<std::string> readOut(TimelineView& view)
{
    std::vector<std::string> read;
    for (auto* element : view.accessibilityElements()) {
        QString each = element->accessibilityLabel() + QStringLiteral(" | ") + element->accessibilityValue() +
                       QStringLiteral(" | %1 |").arg(int(element->accessibilityTraits()));
        for (const auto& action : element->accessibilityCustomActions())
            each += QStringLiteral(" ") + action.name;
        read.push_back(each.toStdString());
    }
    return read;
}

// A reload keeps the chips' runs while the lines' times, the place, the zoom and the
// selection stay: after each edit the chips, and what a screen reader reads, are those of
// a timeline that never saw the edit before, zoomed in (a chip a line), out (lines sharing
// chips) and in lanes.
TEST(TimelineCaptionChips, ChipsAfterEachEditAreThoseOfAFreshTimeline)
{
    using Words = std::vector<YDVideoEditModel::EditWord>;
    struct Step {
        const char* name;
        std::function<void(Words&)> edit;
        EditorSelection selection;
    };
    const Step steps[] = {
        {"a word retyped", [](Words& w) { w[10].text = QStringLiteral("retyped"); }, EditorSelection::none()},
        {"the first words a little later", [](Words& w) {
             for (std::size_t i = 0; i < 100; ++i) {
                 w[i].start += 0.05;
                 w[i].end += 0.05;
             }
         }, EditorSelection::none()},
        {"a word split", [](Words& w) {
             YDVideoEditModel::EditWord second = w[20];
             w[20].end = second.start = (w[20].start + w[20].end) / 2;
             w.insert(w.begin() + 21, second);
         }, EditorSelection::none()},
        {"the words moved later, the last past the clip's end", [](Words& w) {
             for (auto& word : w) {
                 word.start += 0.7;
                 word.end += 0.7;
             }
         }, EditorSelection::none()},
        {"a line selected", [](Words&) {}, EditorSelection::caption(5)},
        {"a selected line retyped", [](Words& w) { w[12].text = QStringLiteral("again"); }, EditorSelection::caption(5)},
        {"another line selected", [](Words&) {}, EditorSelection::caption(6)},
        {"nothing selected", [](Words&) {}, EditorSelection::none()},
    };
    for (const auto& [zoom, layers] : {std::pair{64.0, false}, {3.0, false}, {64.0, true}}) {
        SCOPED_TRACE(QStringLiteral("zoom %1%2").arg(zoom).arg(layers ? ", in lanes" : "").toStdString());
        ShownTimeline shown(QSize(800, 300));
        auto& view = shown.view;
        view.showsLayers = layers;
        view.setZoom(zoom);
        auto project = spokenEdit(3);
        view.reload(project, EditorSelection::none());
        ui::test::drainAndDelete();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            auto words = project.transcripts.value(id(1001)).vector();
            step.edit(words);
            project.transcripts.set(id(1001), words);
            view.reload(project, step.selection);
            ui::test::drainAndDelete();

            ShownTimeline fresh(QSize(800, 300));
            fresh.view.showsLayers = layers;
            fresh.view.setZoom(zoom);
            fresh.view.reload(project, step.selection);
            ui::test::drainAndDelete();
            ASSERT_EQ(fresh.view.scrollView()->contentOffset(), view.scrollView()->contentOffset());
            ASSERT_FALSE(captionChips(view).empty());
            EXPECT_EQ(chipsShown(view), chipsShown(fresh.view));
            // Read after every step, as a screen reader may: never the order of the step before.
            EXPECT_EQ(readOut(view), readOut(fresh.view));
        }
    }
}

// Captions retyped in place, three lines in a row (the middle one, the second, the last),
// each typing as the editor's field does: its own layout of the edit as it stands, then a
// sentence typed key by key after the line's first word, each space splitting a word and
// renumbering every later line, the lines handed to the views as the keys make them.
// After every key the chips, and what a screen reader reads, are those of a fresh
// timeline over the same edit laid out afresh, zoomed in and out.
TEST(TimelineCaptionChips, CaptionsRetypedInPlaceOneAfterAnotherShowWhatAFreshTimelineShows)
{
    using YDVideoEditModel::EditProject;
    const QString sentence = QStringLiteral("and then we ");
    for (const double zoom : {64.0, 3.0}) {
        SCOPED_TRACE(QStringLiteral("zoom %1").arg(zoom).toStdString());
        ShownTimeline shown(QSize(800, 300));
        auto& view = shown.view;
        view.setZoom(zoom);
        EditProject project = spokenEdit(3);
        // In chunks, as the field keeps the words it retypes.
        for (const QUuid& source : {id(1001), id(1003)})
            *project.transcripts.mutableWords(source) =
                YDVideoEditModel::TranscriptWords::inChunks(project.transcripts.value(source).vector());
        view.reloadChanged(project, EditorSelection::none());
        ui::test::drainAndDelete();
        const std::pair<const char*, std::function<int()>> places[] = {
            {"the middle line", [&] { return int(view.captionLines.size() / 2); }},
            {"the second line", [] { return 1; }},
            {"the last line", [&] { return int(view.captionLines.size()) - 1; }}};
        for (const auto& [where, place] : places) {
            SCOPED_TRACE(where);
            const int index = place();
            const EditProject base = project;
            const YDVideoEditModel::CaptionLine line = view.captionLines[std::size_t(index)];
            const EditorSelection selection = EditorSelection::caption(index);
            view.reloadChanged(base, selection);
            ui::test::drainAndDelete();
            const InlineCaptionLayout layout(base, index);
            QStringList words;
            for (const auto& word : line.words)
                words.push_back(word.text);
            for (qsizetype typed = 1; typed <= sentence.size(); ++typed) {
                SCOPED_TRACE(sentence.left(typed).toStdString());
                QStringList text = words;
                text.insert(1, sentence.left(typed));
                const auto retyped = YDVideoEditModel::retypedCaptionLine(base, line, text.join(QLatin1Char(' ')));
                ASSERT_TRUE(layout.typed(retyped, YDVideoEditModel::VideoEditorFeatures::all))
                    << "the key's lines are laid out about the typed words";
                project = retyped.project;
                view.reloadChanged(project, selection);
                ui::test::drainAndDelete();

                YDVideoEditModel::forgetSharedCaptionLines();
                ShownTimeline fresh(QSize(800, 300));
                fresh.view.setZoom(zoom);
                fresh.view.reload(project, selection);
                ui::test::drainAndDelete();
                ASSERT_EQ(fresh.view.captionLines.size(), view.captionLines.size());
                ASSERT_EQ(fresh.view.scrollView()->contentOffset(), view.scrollView()->contentOffset());
                ASSERT_FALSE(captionChips(view).empty());
                EXPECT_EQ(chipsShown(view), chipsShown(fresh.view));
                EXPECT_EQ(readOut(view), readOut(fresh.view));
            }
        }
    }
}

// After a change of the store the timeline shows what a fresh one shows, whether the
// change touched only the words and captions (the clips left standing) or more, in the
// lanes and with the rows above and behind the video.
TEST(TimelineCaptionChips, AChangedTimelineShowsWhatAFreshOneShows)
{
    using YDVideoEditModel::EditProject;
    const auto retype = [](EditProject& p, std::size_t index, const char* text) {
        auto words = p.transcripts.value(id(1001)).vector();
        words[index].text = QString::fromLatin1(text);
        p.transcripts.set(id(1001), words);
    };
    struct Step {
        const char* name;
        std::function<void(EditProject&)> edit;
        EditorSelection selection;
    };
    const Step steps[] = {
        {"a word retyped", [&](EditProject& p) { retype(p, 3, "retyped"); }, EditorSelection::none()},
        {"a word split", [](EditProject& p) {
             auto words = p.transcripts.value(id(1001)).vector();
             YDVideoEditModel::EditWord second = words[4];
             words[4].end = second.start = (words[4].start + words[4].end) / 2;
             second.text = QStringLiteral("half");
             words.insert(words.begin() + 5, second);
             p.transcripts.set(id(1001), words);
         }, EditorSelection::none()},
        {"captions off", [](EditProject& p) { p.captions.enabled = false; }, EditorSelection::none()},
        {"captions on", [](EditProject& p) { p.captions.enabled = true; }, EditorSelection::none()},
        {"the first clip shorter and a word retyped", [&](EditProject& p) {
             auto clips = p.clips.vector();
             clips[0].outPoint -= 20;
             p.clips = clips;
             retype(p, 6, "shorter");
         }, EditorSelection::none()},
        {"a text added", [](EditProject& p) { p.texts = std::vector{text(9, 2, 6, 1)}; }, EditorSelection::none()},
        {"a clip selected", [](EditProject&) {}, EditorSelection::clip(id(2))},
        {"a word retyped with the clip selected", [&](EditProject& p) { retype(p, 7, "clip"); },
         EditorSelection::clip(id(2))},
        {"a line selected", [](EditProject&) {}, EditorSelection::caption(2)},
        {"the selected line retyped", [&](EditProject& p) { retype(p, 2, "again"); }, EditorSelection::caption(2)},
    };
    for (const bool layers : {false, true}) {
        SCOPED_TRACE(layers ? "rows above and behind" : "lanes");
        ShownTimeline shown(QSize(800, 300));
        auto& view = shown.view;
        view.showsLayers = layers;
        view.setZoom(24);
        auto project = spokenEdit(1);
        view.reloadChanged(project, EditorSelection::none());
        ui::test::drainAndDelete();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.edit(project);
            view.reloadChanged(project, step.selection);
            ui::test::drainAndDelete();

            ShownTimeline fresh(QSize(800, 300));
            fresh.view.showsLayers = layers;
            fresh.view.setZoom(24);
            fresh.view.reload(project, step.selection);
            ui::test::drainAndDelete();
            ASSERT_EQ(fresh.view.scrollView()->contentOffset(), view.scrollView()->contentOffset());
            EXPECT_EQ(chipsShown(view), chipsShown(fresh.view));
            for (const auto& clip : project.clips)
                EXPECT_EQ(view.blocks.value(clip.id)->frame(), fresh.view.blocks.value(clip.id)->frame());
            EXPECT_TRUE(view.grab().toImage() == fresh.view.grab().toImage()) << "the pictures differ";
        }
    }
}

// Keys typed in a caption change a line or two of thousands, the words kept in chunks
// as the editor keeps them: after each such edit, and after going back to the edit as it
// was, the chips are those of a fresh timeline, at three zooms, with a line selected or
// none; and a change near the start of a fitted long edit walks a few hundred lines, not
// all of them again.
TEST(TimelineCaptionChips, EditsOfAFewLinesInALongEditShowWhatAFreshTimelineShows)
{
    using YDVideoEditModel::EditWord;
    using Words = YDVideoEditModel::TranscriptWords;
    // The word cut into `count` equal words.
    const auto pieces = [](const EditWord& word, int count) {
        std::vector<EditWord> cut(std::size_t(count), word);
        for (int i = 0; i < count; ++i) {
            cut[std::size_t(i)].start = word.start + (word.end - word.start) * i / count;
            cut[std::size_t(i)].end = word.start + (word.end - word.start) * (i + 1) / count;
            cut[std::size_t(i)].text = QStringLiteral("piece%1").arg(i);
        }
        return cut;
    };
    struct Step {
        const char* name;
        // The transcript edited, given the first word of the selected line.
        std::function<void(Words&, std::size_t)> edit;
    };
    const Step steps[] = {
        {"a word near the start cut in eight", [&](Words& w, std::size_t) { w.replace(2, 1, pieces(w[2], 8)); }},
        {"its pieces joined again", [](Words& w, std::size_t) {
             EditWord joined = w[2];
             joined.end = w[9].end;
             w.replace(2, 8, {joined});
         }},
        {"the selected line's word split", [&](Words& w, std::size_t at) { w.replace(at, 1, pieces(w[at], 2)); }},
        {"a word just after the selected line cut in eight", [&](Words& w, std::size_t at) {
             w.replace(at + 3, 1, pieces(w[at + 3], 8));
         }},
        {"ten words before the selected line taken out", [](Words& w, std::size_t at) { w.replace(at - 30, 10, {}); }},
        {"three words near the end taken out", [](Words& w, std::size_t) { w.replace(w.size() - 5, 3, {}); }},
        {"a word before the selected line a little later", [](Words& w, std::size_t at) {
             EditWord later = w[at - 40];
             later.start += 0.05;
             later.end += 0.05;
             w.replace(at - 40, 1, {later});
         }},
        {"a word retyped", [](Words& w, std::size_t at) {
             EditWord retyped = w[at + 1];
             retyped.text = QStringLiteral("retyped");
             w.replace(at + 1, 1, {retyped});
         }},
    };
    // Zoomed to fit; in so far that short lines and longer ones take turns in runs; and
    // far in, a chip a line.
    for (const double zoom : {0.0, 21.0, 64.0}) {
        const bool fitted = zoom == 0;
        for (const bool selects : {true, false}) {
            SCOPED_TRACE(QStringLiteral("zoom %1, %2").arg(zoom).arg(selects ? "a line selected" : "none").toStdString());
            ShownTimeline shown(QSize(800, 300));
            auto& view = shown.view;
            if (!fitted)
                view.setZoom(zoom);
            auto project = spokenEdit(90);
            *project.transcripts.mutableWords(id(1001)) = Words::inChunks(project.transcripts.value(id(1001)).vector());
            view.reload(project, EditorSelection::none());
            if (fitted)
                view.zoomToFit();
            ui::test::drainAndDelete();
            const int selected = int(view.captionLines.size() / 5);
            const EditorSelection selection = selects ? EditorSelection::caption(selected) : EditorSelection::none();
            const auto firstWord = std::size_t(view.captionLines[std::size_t(selected)].words.front().wordIndex);
            if (!fitted)
                view.setPlayheadTime(view.captionLines[std::size_t(selected)].start);
            view.reload(project, selection);
            ui::test::drainAndDelete();
            const auto original = project;
            std::vector<const Step*> table;
            for (const Step& step : steps)
                table.push_back(&step);
            const Step back{"back to the edit as it was", nullptr};
            table.push_back(&back);
            for (const Step* step : table) {
                SCOPED_TRACE(step->name);
                if (step->edit)
                    step->edit(*project.transcripts.mutableWords(id(1001)), firstWord);
                else
                    project = original;
                const std::size_t walked = view.captionLinesWalked;
                view.reload(project, selection);
                ui::test::drainAndDelete();
                // A change at or after the selected line: the walk reads about the lines
                // whose times changed (a cut re-flows a few hundred), not all again.
                if (fitted && (step == &steps[2] || (!selects && step == &steps[0])))
                    EXPECT_LT(view.captionLinesWalked - walked, 2000u) << "of " << view.captionLines.size() << " lines";

                ShownTimeline fresh(QSize(800, 300));
                if (!fitted)
                    fresh.view.setZoom(zoom);
                fresh.view.reload(project, selection);
                if (fitted)
                    fresh.view.zoomToFit();
                else
                    fresh.view.setPlayheadTime(view.playheadTime());
                ui::test::drainAndDelete();
                ASSERT_EQ(fresh.view.scrollView()->contentOffset(), view.scrollView()->contentOffset());
                ASSERT_FALSE(captionChips(view).empty());
                EXPECT_EQ(chipsShown(view), chipsShown(fresh.view));
            }
        }
    }
}

// What the timeline repaints, in its own coordinates.
struct PaintedArea : QObject {
    explicit PaintedArea(QWidget* timeline)
        : timeline(timeline)
    {
        qApp->installEventFilter(this);
    }
    ~PaintedArea() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && (widget == timeline || timeline->isAncestorOf(widget)))
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                painted += QRect(widget->mapTo(timeline, rect.topLeft()), rect.size());
        return false;
    }
    QWidget* timeline;
    QRegion painted;
};

// Typing in a caption reloads the timeline on every keystroke: the new text repaints the
// caption row, never the clips or the ruler above it, whether or not a line is selected.
TEST(TimelineCaptionChips, ANewCaptionTextRepaintsTheCaptionRowOnly)
{
    for (const auto& selection : {EditorSelection::none(), EditorSelection::caption(3)}) {
        SCOPED_TRACE(selection == EditorSelection::none() ? "nothing selected" : "a line selected");
        ShownTimeline shown(QSize(800, 300));
        auto& view = shown.view;
        view.setZoom(64);
        auto project = spokenEdit(2);
        view.reload(project, selection);
        ui::test::drainAndDelete();
        view.reload(project, selection);
        ui::test::drainAndDelete();
        const auto chips = captionChips(view);
        ASSERT_FALSE(chips.empty());
        // The clips' row, over the caption row; the ruler over both.
        const double clipsBottom = view.blocks.value(id(1))->frameInView().bottom();
        ASSERT_LT(clipsBottom, chips.front()->frameInView().top());

        for (const char* typed : {"wordx", "word x", "word"}) {
            SCOPED_TRACE(typed);
            auto words = project.transcripts.value(id(1001)).vector();
            words[3].text = QString::fromLatin1(typed);
            project.transcripts.set(id(1001), words);
            PaintedArea area(&view);
            view.reload(project, selection);
            ui::test::drainAndDelete();
            ASSERT_FALSE(area.painted.isEmpty()) << "the new text is drawn";
            EXPECT_GE(area.painted.boundingRect().top(), int(std::ceil(clipsBottom)))
                << "painted from y " << area.painted.boundingRect().top() << ", the clips end at " << clipsBottom;
        }
    }
}

// A word split near the start of the row adds a line and renumbers every line after it;
// words taken out join lines and renumber them back. Either way the chips of the later
// lines, at the same times, are not painted again: only the changed lines' chips are,
// and the row shows what a fresh timeline shows. Sentences of three words, each ending a
// line, keep a change to the sentences it touches.
TEST(TimelineCaptionChips, ALineAddedOrTakenOutRepaintsOnlyTheChangedLinesChips)
{
    using YDVideoEditModel::EditWord;
    using Words = YDVideoEditModel::TranscriptWords;
    std::vector<EditWord> sentences;
    for (int i = 0; i < 150; ++i)
        sentences.emplace_back(QStringLiteral("word%1").arg(i) + (i % 3 == 2 ? QStringLiteral(".") : QString()),
                               i * 0.4 + (i / 3) * 0.6, i * 0.4 + (i / 3) * 0.6 + 0.3);
    struct Step {
        const char* name;
        std::function<void(Words&)> edit;
    };
    const Step steps[] = {
        {"a word cut in eight", [](Words& w) {
             std::vector<EditWord> cut(8, w[1]);
             for (int i = 0; i < 8; ++i) {
                 cut[std::size_t(i)].start = w[1].start + (w[1].end - w[1].start) * i / 8;
                 cut[std::size_t(i)].end = w[1].start + (w[1].end - w[1].start) * (i + 1) / 8;
                 cut[std::size_t(i)].text = QStringLiteral("piece%1").arg(i);
             }
             w.replace(1, 1, cut);
         }},
        {"its pieces joined again", [](Words& w) {
             EditWord joined = w[1];
             joined.end = w[8].end;
             joined.text = QStringLiteral("word1");
             w.replace(1, 8, {joined});
         }},
        {"the first sentence's end taken out, joining it to the next", [](Words& w) { w.replace(1, 2, {}); }},
    };
    for (const auto& selection : {EditorSelection::none(), EditorSelection::caption(0)}) {
        SCOPED_TRACE(selection == EditorSelection::none() ? "nothing selected" : "the first line selected");
        ShownTimeline shown(QSize(800, 300));
        auto& view = shown.view;
        view.setZoom(64);
        auto project = projectOf({clip(1, 120)});
        project.transcripts.set(id(1001), sentences);
        view.reload(project, selection);
        ui::test::drainAndDelete();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            std::vector<std::pair<double, double>> timesBefore;
            for (std::size_t i = 0; i < view.captionLines.size(); ++i)
                timesBefore.emplace_back(view.captionLines[i].start, view.captionLines[i].end);
            step.edit(*project.transcripts.mutableWords(id(1001)));
            PaintedArea area(&view);
            view.reload(project, selection);
            ui::test::drainAndDelete();
            const std::size_t count = view.captionLines.size();
            ASSERT_NE(count, timesBefore.size()) << "the edit adds or takes out a line";
            // The lines after the changed ones, at the same times as before.
            std::size_t same = 0;
            while (same < std::min(count, timesBefore.size()) &&
                   view.captionLines[count - 1 - same].start == timesBefore[timesBefore.size() - 1 - same].first &&
                   view.captionLines[count - 1 - same].end == timesBefore[timesBefore.size() - 1 - same].second)
                ++same;
            const int firstSame = int(count - same);
            QRegion kept;
            int keptCount = 0;
            for (auto* chip : captionChips(view))
                if (chip->kind().captionIndex > firstSame && chip->frameInView().left() < 800) {
                    kept += chip->frameInView().toAlignedRect();
                    ++keptCount;
                }
            ASSERT_GE(keptCount, 3) << "later lines' chips show";
            ASSERT_FALSE(area.painted.isEmpty()) << "the changed lines are drawn";
            EXPECT_TRUE(area.painted.intersected(kept).isEmpty())
                << "painted " << area.painted.boundingRect().width() << " px wide from x "
                << area.painted.boundingRect().left();

            ShownTimeline fresh(QSize(800, 300));
            fresh.view.setZoom(64);
            fresh.view.reload(project, selection);
            ui::test::drainAndDelete();
            EXPECT_EQ(chipsShown(view), chipsShown(fresh.view));
        }
    }
}

// A line too short for its chip to hold the glyph has the glyph stand out past the chip's
// right edge. The window, painted bit by bit as lines move, are retyped and pass over it,
// shows what painting it afresh shows: the glyph is drawn again where another chip
// leaves, and taken away where its chip has gone from.
TEST(TimelineCaptionChips, ANarrowChipsGlyphIsRepaintedWhereItStandsOut)
{
    using YDVideoEditModel::EditWord;
    const auto edit = [](double shortStart, const char* shortText, double nextStart) {
        auto project = projectOf({clip(1, 30)});
        std::vector<EditWord> words{{QString::fromLatin1(shortText), shortStart, shortStart + 0.05}};
        for (const char* word : {"So", "then", "we", "go."}) {
            words.emplace_back(QString::fromLatin1(word), nextStart, nextStart + 0.3);
            nextStart += 0.4;
        }
        words.emplace_back(QStringLiteral("Yes."), 9.0, 9.05);
        project.transcripts.set(id(1001), words);
        return project;
    };
    struct Step {
        const char* name;
        YDVideoEditModel::EditProject project;
    };
    const Step steps[] = {
        {"the short line moved later", edit(1.5, "Oh.", 3.0)},
        {"the short line retyped", edit(1.5, "Ah.", 3.0)},
        {"the next line moved over the glyph", edit(1.5, "Ah.", 1.65)},
        {"the next line moved off it", edit(1.5, "Ah.", 3.0)},
        {"the short line moved back", edit(1.0, "Oh.", 3.0)},
    };
    for (const double zoom : {64.0, 100.0}) {
        SCOPED_TRACE(zoom);
        ShownTimeline shown(QSize(800, 300));
        auto& view = shown.view;
        view.setZoom(zoom);
        view.reload(edit(1.0, "Oh.", 3.0), EditorSelection::none());
        ui::test::drainAndDelete();
        const auto chips = captionChips(view);
        ASSERT_FALSE(chips.empty());
        ASSERT_LT(chips.front()->frame().width(), 18) << "the first chip is narrower than its glyph's reach";
        ui::test::saveScreenshot(ui::test::render(&view), QStringLiteral("timeline-narrow-caption-zoom-%1").arg(zoom));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            view.reload(step.project, EditorSelection::none());
            ui::test::drainAndDelete();
            EXPECT_TRUE(shownAsPaintedAfresh(&view));
        }
    }
}

// `fresh` showing `project`, its caption lines laid out at once, as the timelines it is
// compared with are set.
void showLaidOutAtOnce(ShownTimeline& fresh, const YDVideoEditModel::EditProject& project, bool layers)
{
    fresh.view.showsLayers = layers;
    fresh.view.setZoom(24);
    fresh.view.reload(project, EditorSelection::none());
    ui::test::drainAndDelete();
}

// An opening timeline's caption lines laid out on a worker: the row stands (and the
// content is as tall) while they come, and once they have come the timeline shows what
// one that laid them out at once shows, pictures and all, in the lanes and with the rows
// above and behind the video. A reload of the same project meanwhile waits for them too.
TEST(TimelineCaptionChips, LinesLaidOutAsideShowWhatAReloadShows)
{
    const auto project = spokenEdit(20);
    for (const bool layers : {false, true}) {
        SCOPED_TRACE(layers ? "rows above and behind" : "lanes");
        YDVideoEditModel::forgetSharedCaptionLines();
        ShownTimeline fresh(QSize(800, 300));
        showLaidOutAtOnce(fresh, project, layers);
        YDVideoEditModel::forgetSharedCaptionLines();

        ShownTimeline shown(QSize(800, 300));
        auto& view = shown.view;
        view.showsLayers = layers;
        view.setZoom(24);
        view.reloadLinesAside(project, EditorSelection::none());
        view.reload(project, EditorSelection::none());
        EXPECT_TRUE(view.captionLines.empty()) << "laid out on the main thread";
        EXPECT_TRUE(view.showsCaptionRow());
        EXPECT_EQ(view.scrollView()->contentSize(), fresh.view.scrollView()->contentSize());
        EXPECT_EQ(view.gutterBands(), fresh.view.gutterBands());

        QElapsedTimer waited;
        waited.start();
        while (view.captionLines.empty() && waited.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ui::test::drainAndDelete();
        ASSERT_EQ(view.captionLines.size(), fresh.view.captionLines.size());
        EXPECT_TRUE(view.captionLines.sharesStorageWith(YDVideoEditModel::sharedCaptionLines(project)))
            << "kept for the preview";
        EXPECT_EQ(chipsShown(view), chipsShown(fresh.view));
        EXPECT_EQ(view.gutterBands(), fresh.view.gutterBands());
        EXPECT_TRUE(view.grab().toImage() == fresh.view.grab().toImage()) << "the pictures differ";
    }
    YDVideoEditModel::forgetSharedCaptionLines();
}

// An edit of a long transcript has its caption lines laid out on a worker: until they
// come the row shows what it showed (nothing at an opening, the chips as they stood after
// an edit), and once they have come the timeline shows what a fresh one shows. An edit
// landing before the opening's lines come has the opening's dropped.
TEST(TimelineCaptionChips, AnEditsLinesLaidOutAsideShowWhatAFreshTimelineShows)
{
    using YDVideoEditModel::EditProject;
    const auto clipsChanged = [](EditProject& p, const std::function<void(std::vector<YDVideoEditModel::EditClip>&)>& change) {
        auto clips = p.clips.vector();
        change(clips);
        p.clips = clips;
    };
    struct Step {
        const char* name;
        std::function<void(EditProject&)> edit;
    };
    const Step steps[] = {
        {"the first clip cut", [&](EditProject& p) { clipsChanged(p, [](auto& clips) { clips.erase(clips.begin()); }); }},
        {"the look's colour", [](EditProject& p) { p.captions.look.color = QStringLiteral("#FFD60A"); }},
        {"a clip split", [&](EditProject& p) {
             clipsChanged(p, [](auto& clips) {
                 auto second = clips.back();
                 second.id = id(77);
                 second.inPoint = clips.back().outPoint = (second.inPoint + second.outPoint) / 2;
                 clips.push_back(second);
             });
         }},
        {"a clip trimmed", [&](EditProject& p) { clipsChanged(p, [](auto& clips) { clips.front().outPoint -= 30; }); }},
    };
    // Whether `count` layouts made on workers have come back within a minute.
    const auto layoutsCame = [](TimelineView& view, std::size_t count) {
        QElapsedTimer waited;
        waited.start();
        while (view.captionLayoutsCome < count && waited.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ui::test::drainAndDelete();
        return view.captionLayoutsCome == count;
    };
    for (const bool layers : {false, true}) {
        SCOPED_TRACE(layers ? "rows above and behind" : "lanes");
        YDVideoEditModel::forgetSharedCaptionLines();
        ShownTimeline shown(QSize(800, 300));
        auto& view = shown.view;
        view.showsLayers = layers;
        view.setZoom(24);
        auto project = spokenEdit(20);
        ASSERT_TRUE(YDVideoEditModel::captionLinesTakeLong(project));
        view.reloadLinesAside(project, EditorSelection::none());
        steps[3].edit(project);
        view.reloadChanged(project, EditorSelection::none());
        ASSERT_TRUE(view.captionLines.empty()) << "laid out on the main thread";
        EXPECT_TRUE(view.showsCaptionRow());
        ASSERT_TRUE(layoutsCame(view, 2)) << "waiting for the opening's and the edit's lines from the workers";

        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            const auto linesBefore = view.captionLines;
            const auto chipsBefore = chipsShown(view);
            const std::size_t come = view.captionLayoutsCome;
            const std::size_t walked = view.captionLinesWalked;
            step.edit(project);
            // Looked at before the event loop turns: the lines can come back on its next turn.
            view.reloadChanged(project, EditorSelection::none());
            ASSERT_TRUE(view.captionLines.sharesStorageWith(linesBefore)) << "laid out on the main thread";
            EXPECT_EQ(chipsShown(view), chipsBefore) << "the chips moved before their lines came";
            EXPECT_EQ(view.captionLinesWalked, walked) << "the chips' runs made again from the lines they stand for";
            ASSERT_TRUE(layoutsCame(view, come + 1)) << "waiting for the edit's lines from a worker";

            YDVideoEditModel::forgetSharedCaptionLines();
            ShownTimeline fresh(QSize(800, 300));
            showLaidOutAtOnce(fresh, project, layers);
            ASSERT_EQ(view.captionLines.size(), fresh.view.captionLines.size());
            EXPECT_TRUE(view.captionLines == fresh.view.captionLines);
            EXPECT_EQ(fresh.view.scrollView()->contentSize(), view.scrollView()->contentSize());
            EXPECT_EQ(chipsShown(view), chipsShown(fresh.view));
            EXPECT_EQ(view.gutterBands(), fresh.view.gutterBands());
            EXPECT_TRUE(view.grab().toImage() == fresh.view.grab().toImage()) << "the pictures differ";
        }
    }
    YDVideoEditModel::forgetSharedCaptionLines();
}

} // namespace
} // namespace YDVideoEditor
