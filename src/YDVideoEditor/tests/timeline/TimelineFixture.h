/*
 * Builds small edits from plain numbers, records what a timeline asks of its editor and puts a
 * timeline in a window. Ids come from the numbers alone, so a test can build a clip or text,
 * reload the view with it and then look up its block or chip by the same number. `projectOf`
 * gathers clips and texts into the project a reload takes. The nodes and footage below stand in
 * for cut pieces, and the delegate keeps calls in the order they came.
 */
#pragma once
// A small edit builder and a shown timeline for the timeline's tests.

#include "YDVideoEditor/timeline/ClipBlockView.h"
#include "YDVideoEditor/timeline/PendingCaptionsView.h"
#include "YDVideoEditor/timeline/TimelineContentView.h"
#include "YDVideoEditor/timeline/TimelinePlayheadView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QUuid>
#include <memory>

namespace YDVideoEditor::test {

// The standard dark theme around the design's blue accent.
inline EditorTheme standardTheme()
{
    return EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
}

// The number fills the first field of the id and the rest stays zero, so equal numbers give equal
// ids. Zero gives the null id, so items need another number.
inline QUuid id(int n)
{
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// `seconds` is the length on the timeline, not in the source: clip(1, 2, 2) reads 4 s of source at
// double speed and so lasts 2 s. The source id is 1000 + n, which keeps it apart from the small
// numbers used for items; clip 1 plays source id(1001).
inline YDVideoEditModel::EditClip clip(int n, double seconds, double speed = 1)
{
    return YDVideoEditModel::EditClip{.id = id(n), .source = id(1000 + n), .inPoint = 0, .outPoint = seconds * speed,
                                      .speed = speed};
}

// Without a `track` the text carries none, and the timeline has to choose its row.
inline YDVideoEditModel::EditText text(int n, double start, double end, std::optional<int> track = std::nullopt)
{
    YDVideoEditModel::EditText text;
    text.id = id(n);
    text.text = QStringLiteral("Text %1").arg(n);
    text.start = start;
    text.end = end;
    text.track = track;
    return text;
}

inline YDVideoEditModel::EditProject projectOf(std::vector<YDVideoEditModel::EditClip> clips,
                                               std::vector<YDVideoEditModel::EditText> texts = {})
{
    YDVideoEditModel::EditProject project;
    project.clips = std::move(clips);
    project.texts = std::move(texts);
    return project;
}

// Records what the timeline asks of the editor.
struct RecordingTimelineDelegate : TimelineViewDelegate {
    std::vector<std::pair<QUuid, TimelineClipAction>> clipActions;
    std::vector<bool> keyframeSteps;
    std::vector<std::pair<QUuid, TimelineLayerAction>> layerActions;
    std::vector<QString> captionTiming;
    std::vector<double> followed;

    void performClipAction(const QUuid& clipID, TimelineClipAction action) override
    {
        clipActions.emplace_back(clipID, action);
    }
    void stepKeyframe(bool forward) override { keyframeSteps.push_back(forward); }
    void performLayerAction(const QUuid& itemID, TimelineLayerAction action) override
    {
        layerActions.emplace_back(itemID, action);
    }
    void beginCaptionTiming(int line, bool leading) override
    {
        captionTiming.push_back(QStringLiteral("begin %1 %2").arg(line).arg(leading ? "start" : "end"));
    }
    void endCaptionTiming(int line, bool leading, double delta) override
    {
        captionTiming.push_back(QStringLiteral("end %1 %2 %3").arg(line).arg(leading ? "start" : "end").arg(delta));
    }
    void followPlayhead(double time) override { followed.push_back(time); }
    void beginScrubbing() override { scrubbing.push_back(QStringLiteral("begin")); }
    void endScrubbing(double time) override { scrubbing.push_back(QStringLiteral("end %1").arg(time)); }
    void addClips() override { ++addClipsAsked; }
    // As with the caption timing, one list holds both calls, so an end without its begin shows.
    std::vector<QString> scrubbing;
    int addClipsAsked = 0;
};

// Diagonal light strokes over a cut piece.
class HatchNode : public ui::Node {
public:
    HatchNode() { setUserInteractionEnabled(false); }

protected:
    void draw(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 80), 2));
        const double h = bounds().height();
        // Starts one height left of the node because each stroke leans right by the height: at 56
        // pt high the first runs from (-56, 56) to (0, 0). Starting at 0 would leave the upper
        // left corner bare.
        for (double x = -h; x < bounds().width(); x += 10)
            painter.drawLine(QPointF(x, h), QPointF(x + h, 0));
    }
};

// A cut piece as the interaction layer makes one: grey and hatched, holding a filmstrip;
// it notes every selection it draws in `log` (when given), which outlives it.
class PieceNode : public ui::Node, public CutPieceHost {
public:
    explicit PieceNode(std::shared_ptr<std::vector<QString>> log = nullptr)
        : log_(std::move(log))
    {
        setBackgroundColor(ui::Color::rgba(0.22, 0.22, 0.24));
        setCornerRadius(6);
        // The strip and the hatching are 4000 pt wide whatever the piece's own width; clipping
        // cuts them to the piece.
        setClipsToBounds(true);
        strip_ = add<ui::Node>();
        strip_->setAlpha(0.5);
        strip_->setFrame(QRectF(0, 0, 4000, 56));
        add<HatchNode>()->setFrame(QRectF(0, 0, 4000, 56));
    }
    ui::Node* filmstrip() const override { return strip_; }
    ui::Node* hostNode() override { return this; }
    void applySelection() override
    {
        // Notes each call, even one that changes nothing, so a test can count needless redraws as
        // well as read the final state.
        if (log_)
            log_->push_back(QStringLiteral("%1 %2").arg(accessibilityLabel(), isSelected ? "on" : "off"));
        // The empty border takes away the one an earlier selection drew.
        setBorder(isSelected ? ui::NodeBorder{ui::Color::rgba(1, 1, 1), 2, {}} : ui::NodeBorder{});
    }

private:
    ui::Node* strip_;
    std::shared_ptr<std::vector<QString>> log_;
};

// The footage's source is the one clip(1, …) plays, whatever `line` is; a test with other media
// sets it afterwards.
inline YDVideoEditModel::CutFootage footageOf(int line, int slot, std::vector<YDVideoEditModel::SourceRange> pieces)
{
    YDVideoEditModel::CutFootage footage;
    footage.line.id = id(line);
    footage.line.source = id(1001);
    footage.slot = slot;
    footage.pieces = std::move(pieces);
    return footage;
}

// Whether the shown `window`, painted bit by bit, shows what painting it afresh shows;
// where it does not, the area that differs.
inline ::testing::AssertionResult shownAsPaintedAfresh(QWidget* window)
{
    // Both pictures are taken from the same window, so a difference points to an area that was not
    // repainted after a change.
    const QRect differs = ui::test::areaThatDiffers(ui::test::shownOnScreen(window), ui::test::render(window), 0);
    if (differs.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the shown picture differs from a fresh one over (" << differs.x() << ", "
                                         << differs.y() << ") " << differs.width() << " x " << differs.height();
}

// A timeline shown at `size`, dark theme.
struct ShownTimeline {
    explicit ShownTimeline(QSize size = QSize(1440, 300))
        : view(standardTheme())
    {
        // Runs once `view` is built. The view is a member, so it goes away with this struct, and
        // pointers to its blocks or chips must not be kept longer.
        ui::test::showWindow(&view, size);
    }
    TimelineView view;
};

} // namespace YDVideoEditor::test
