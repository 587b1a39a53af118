#pragma once
// A project's caption lines as the preview and an export show them: each line's layer
// made when it is about to show, not the whole timeline's at once. An index of the lines
// by time gives the lines that may show at a time without looking at the others, so
// opening an edit, drawing a frame and starting an export cost what the frame shows,
// whatever the edit's length. A line's layer is the one the whole overlay tree holds for
// it ("caption-<i>", made by `OverlayLayerBuilder::captionLineLayer`), so what the
// preview shows is what an export draws.
//
// Kept: the layers of the `keptLines` lines used last, and their pictures in the
// `CaptionPictureCache` given (shared with the preview's next track, so an edit redraws
// only the lines it changed). `prefetch` draws the lines that show within `prefetchAhead`
// seconds of a time on the executor (the thread pool), nearest first, so a playing
// preview finds them drawn; `line` draws a line not kept on the calling thread, while
// `keptLine` never draws: a caller that must not wait for a picture (a paint, the
// opening of an edit) prefetches and is told on its own thread, by the handler set with
// `setDrawnHandler`, of each line the job has kept.
//
// Thread: the preview's track is made and asked on the main thread; the executor's job
// holds it weakly and stops once it is gone; the drawn handler runs on the main thread,
// on a later turn of its loop. `lines`, `linesAt`, `linesBetween`, `line`, `keptLine` and
// `isKept` may be called from any thread at once (an export's frame threads draw through
// one track made with `forExport`, which prefetches nothing). The lines and their layers
// are immutable values. An export's track holds its lines' times alone and the words of
// a window of lines from the one last asked for, laid out again from the start when a
// line past it is asked for: its memory stays that of the lines of the moment.
//
//     auto track = CaptionTrack::make(project, QSizeF(1080, 1920), pictures);
//     track->setDrawnHandler([view](int index) { view->update(); });
//     for (int index : track->linesAt(time))
//         if (auto line = track->keptLine(index))
//             paint(layers::visibleElements(line->elements, time));
//     track->prefetch(time);

#include "YDVideoEditorCore/drawing/CaptionPictureCache.h"

#include "edit-model/YDVideoEditModel/EditCaptions.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "platform/layers/LayerEvaluator.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <QSizeF>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditorCore {

class CaptionTrack : public std::enable_shared_from_this<CaptionTrack> {
public:
    // One line drawn: its layer (none when it draws nothing) and the layer flattened as
    // the root of the whole tree would flatten it.
    struct Line {
        layers::LayerPtr layer;
        std::vector<layers::FlatElement> elements;
    };

    static constexpr double prefetchAhead = 8;     // seconds
    static constexpr std::size_t keptLines = 48;
    // An export's window: the lines from a little before the one asked for on.
    static constexpr std::size_t windowLines = 1024;
    static constexpr std::size_t windowLinesBefore = 64;

    static std::shared_ptr<CaptionTrack> make(const YDVideoEditModel::EditProject& project, QSizeF renderSize,
                                              std::shared_ptr<CaptionPictureCache> pictures,
                                              std::shared_ptr<runtime::Executor> executor = runtime::threadPoolExecutor());
    // An export's track: its lines worked out for it alone (the lines the editor's views
    // share stay theirs) and held a window at a time, drawn by whichever thread asks for
    // one, their pictures in `pictures` (none: only in the kept lines).
    static std::shared_ptr<CaptionTrack> forExport(const YDVideoEditModel::EditProject& project, QSizeF renderSize,
                                                   std::shared_ptr<CaptionPictureCache> pictures);

    std::size_t lineCount() const { return ends_.size(); }
    // The project's caption lines, by index; shared with whoever keeps them past the track.
    // None for an export's track, which holds them a window at a time.
    const YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>& lines() const { return lines_; }
    QSizeF renderSize() const { return renderSize_; }
    // The lines that may show at `time` (a little more than exactly those), in line order.
    std::vector<int> linesAt(double time) const;
    // The lines that may show at some moment in [from, to), by start.
    std::vector<int> linesBetween(double from, double to) const;
    // Line `index` drawn, kept or drawn now; none for an index out of range.
    std::shared_ptr<const Line> line(int index);
    // Line `index` if it is kept drawn; none otherwise (nothing is drawn).
    std::shared_ptr<const Line> keptLine(int index);
    // Called on the track's own thread with each line the executor's job kept.
    void setDrawnHandler(std::function<void(int index)> handler) { drawnHandler_ = std::move(handler); }
    // Starts drawing the lines that show within `prefetchAhead` seconds from `time` that
    // are not kept, on the executor; lines asked for before and not started yet are left.
    void prefetch(double time);
    // Whether line `index` is kept drawn.
    bool isKept(int index) const;

    // How many times an export's track has laid its lines out (once as it is made, then
    // once for each window); 0 for the editor's.
    std::size_t layouts() const;

    class LineWindow;
    struct Private {};
    CaptionTrack(Private, YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine> lines,
                 std::shared_ptr<LineWindow> window, const std::vector<double>& starts, std::vector<double> ends,
                 const YDVideoEditModel::EditProject& project, QSizeF renderSize,
                 std::shared_ptr<CaptionPictureCache> pictures, std::shared_ptr<runtime::Executor> executor);

private:
    std::shared_ptr<const Line> draw(int index) const;
    void keep(int index, std::shared_ptr<const Line> line) TOVO_REQUIRES(mutex_);
    std::shared_ptr<const Line> kept(int index) TOVO_REQUIRES(mutex_);
    static void drawWanted(const std::weak_ptr<CaptionTrack>& weak);

    const YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine> lines_;
    const std::shared_ptr<LineWindow> window_; // an export's, in place of `lines_`
    const YDVideoEditModel::EditCaptions captions_;
    const QSizeF renderSize_;
    const double duration_;
    // The lines' indexes by start, their starts in that order, the latest end among each
    // one and those before it; each line's end by index.
    std::vector<int> byStart_;
    std::vector<double> sortedStarts_;
    std::vector<double> latestEnd_;
    std::vector<double> ends_;
    const std::shared_ptr<CaptionPictureCache> pictures_;
    const std::shared_ptr<runtime::Executor> executor_;
    // The thread that made the track, where the drawn handler runs.
    const std::shared_ptr<runtime::Executor> owner_;
    std::function<void(int index)> drawnHandler_;

    struct KeptLine {
        int index = 0;
        std::shared_ptr<const Line> line;
        std::uint64_t used = 0;
    };
    mutable runtime::Mutex mutex_;
    std::vector<KeptLine> kept_ TOVO_GUARDED_BY(mutex_);
    std::uint64_t clock_ TOVO_GUARDED_BY(mutex_) = 0;
    std::deque<int> wanted_ TOVO_GUARDED_BY(mutex_);
    bool drawing_ TOVO_GUARDED_BY(mutex_) = false;
};

} // namespace YDVideoEditorCore
