#include "YDVideoEditorCore/drawing/CaptionTrack.h"

#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"

#include "edit-model/YDVideoEditModel/Timeline.h"

#include <algorithm>
#include <numeric>

namespace YDVideoEditorCore {

namespace {

// A line shows from a millisecond before its start until its end (the visibility track
// of its layer); the index answers a little wider, so rounding never leaves one out.
constexpr double kMargin = 0.002;

YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine> sharedLinesOf(const YDVideoEditModel::EditProject& project)
{
    // Shared with the timeline, which shows the same project's lines.
    return project.captions.enabled ? YDVideoEditModel::sharedCaptionLines(project)
                                    : YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>{};
}

} // namespace

// An export's lines: every line's times, and the words of the lines of one window. The
// frames ask for lines in time order (a few threads a few frames apart), so a window
// serves a thousand lines before the layout runs again.
class CaptionTrack::LineWindow {
public:
    // Lays the lines out once: their times, and the first window's lines kept.
    LineWindow(const YDVideoEditModel::EditProject& project, std::vector<double>& starts, std::vector<double>& ends)
        : project_(project)
    {
        std::vector<YDVideoEditModel::CaptionLine> first;
        YDVideoEditModel::forEachCaptionLine(project_, [&](YDVideoEditModel::CaptionLine&& line) {
            starts.push_back(line.start);
            ends.push_back(line.end);
            if (first.size() < windowLines)
                first.push_back(std::move(line));
        });
        runtime::MutexLock lock(mutex_);
        held_ = std::move(first);
    }

    YDVideoEditModel::CaptionLine line(std::size_t index)
    {
        runtime::MutexLock lock(mutex_);
        if (index < first_ || index - first_ >= held_.size()) {
            // Laid out again from the start; only the window's lines are kept.
            const std::size_t from = index > windowLinesBefore ? index - windowLinesBefore : 0;
            held_.clear();
            std::vector<YDVideoEditModel::CaptionLine> window;
            std::size_t at = 0;
            YDVideoEditModel::forEachCaptionLine(project_, [&](YDVideoEditModel::CaptionLine&& line) {
                if (at >= from && at - from < windowLines)
                    window.push_back(std::move(line));
                ++at;
            });
            first_ = from;
            held_ = std::move(window);
            ++layouts_;
        }
        return held_.at(index - first_);
    }

    std::size_t layouts() const
    {
        runtime::MutexLock lock(mutex_);
        return layouts_;
    }

private:
    const YDVideoEditModel::EditProject project_;
    mutable runtime::Mutex mutex_;
    std::vector<YDVideoEditModel::CaptionLine> held_ TOVO_GUARDED_BY(mutex_);
    std::size_t first_ TOVO_GUARDED_BY(mutex_) = 0;
    std::size_t layouts_ TOVO_GUARDED_BY(mutex_) = 1;
};

std::shared_ptr<CaptionTrack> CaptionTrack::make(const YDVideoEditModel::EditProject& project, QSizeF renderSize,
                                                 std::shared_ptr<CaptionPictureCache> pictures,
                                                 std::shared_ptr<runtime::Executor> executor)
{
    auto lines = sharedLinesOf(project);
    // The lines' times read chunk by chunk (lines laid out again after a retype stay in
    // chunks), from the lines they were renumbered from where not yet read: a renumbering
    // keeps every time, and the track reads only the few lines about to show.
    std::vector<double> starts;
    std::vector<double> ends;
    starts.reserve(lines.size());
    ends.reserve(lines.size());
    lines.forEachChunkOfLineage([&](std::size_t, std::span<const YDVideoEditModel::CaptionLine> chunk) {
        for (const YDVideoEditModel::CaptionLine& line : chunk) {
            starts.push_back(line.start);
            ends.push_back(line.end);
        }
    });
    return std::make_shared<CaptionTrack>(Private{}, std::move(lines), nullptr, starts, std::move(ends), project,
                                          renderSize, std::move(pictures), std::move(executor));
}

std::shared_ptr<CaptionTrack> CaptionTrack::forExport(const YDVideoEditModel::EditProject& project, QSizeF renderSize,
                                                      std::shared_ptr<CaptionPictureCache> pictures)
{
    std::vector<double> starts;
    std::vector<double> ends;
    std::shared_ptr<LineWindow> window;
    if (project.captions.enabled)
        window = std::make_shared<LineWindow>(project, starts, ends);
    return std::make_shared<CaptionTrack>(Private{}, YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>{},
                                          std::move(window), starts, std::move(ends), project, renderSize,
                                          std::move(pictures), nullptr);
}

CaptionTrack::CaptionTrack(Private, YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine> lines,
                           std::shared_ptr<LineWindow> window, const std::vector<double>& starts,
                           std::vector<double> ends, const YDVideoEditModel::EditProject& project, QSizeF renderSize,
                           std::shared_ptr<CaptionPictureCache> pictures, std::shared_ptr<runtime::Executor> executor)
    : lines_(std::move(lines))
    , window_(std::move(window))
    , captions_(project.captions)
    , renderSize_(renderSize)
    , duration_(YDVideoEditModel::timeline(project).duration)
    , ends_(std::move(ends))
    , pictures_(std::move(pictures))
    , executor_(std::move(executor))
    , owner_(runtime::mainExecutor())
{
    // The lines by start.
    byStart_.resize(ends_.size());
    std::iota(byStart_.begin(), byStart_.end(), 0);
    std::stable_sort(byStart_.begin(), byStart_.end(),
                     [&](int a, int b) { return starts[std::size_t(a)] < starts[std::size_t(b)]; });
    sortedStarts_.reserve(byStart_.size());
    latestEnd_.reserve(byStart_.size());
    for (const int index : byStart_) {
        sortedStarts_.push_back(starts[std::size_t(index)]);
        latestEnd_.push_back(std::max(latestEnd_.empty() ? ends_[std::size_t(index)] : latestEnd_.back(),
                                      ends_[std::size_t(index)]));
    }
}

std::vector<int> CaptionTrack::linesBetween(double from, double to) const
{
    // Lines starting before `to`, walked back while one of them may still end after `from`.
    const auto past = std::lower_bound(sortedStarts_.begin(), sortedStarts_.end(), to + kMargin);
    std::vector<int> found;
    for (auto k = std::size_t(past - sortedStarts_.begin()); k-- > 0;) {
        if (!(latestEnd_[k] + kMargin > from))
            break;
        if (ends_[std::size_t(byStart_[k])] + kMargin > from)
            found.push_back(byStart_[k]);
    }
    std::reverse(found.begin(), found.end());
    return found;
}

std::vector<int> CaptionTrack::linesAt(double time) const
{
    // By start from the index; painted in line order, as the whole tree paints them.
    std::vector<int> found = linesBetween(time, time);
    std::sort(found.begin(), found.end());
    return found;
}

std::shared_ptr<const CaptionTrack::Line> CaptionTrack::draw(int index) const
{
    OverlayLayerBuilder builder = OverlayLayerBuilder::emptyCache();
    builder.pictures = pictures_;
    auto line = std::make_shared<Line>();
    std::optional<YDVideoEditModel::CaptionLine> windowed;
    if (window_)
        windowed = window_->line(std::size_t(index));
    const YDVideoEditModel::CaptionLine& laid = windowed ? *windowed : lines_[std::size_t(index)];
    line->layer = builder.captionLineLayer(laid, index, captions_, renderSize_, duration_);
    if (line->layer) {
        // Flattened under a root like the whole tree's, so its elements are the tree's.
        auto root = layers::Layer::make(QRectF(QPointF(0, 0), renderSize_));
        root->addSublayer(line->layer);
        line->elements = layers::flatten(*root);
    }
    return line;
}

std::shared_ptr<const CaptionTrack::Line> CaptionTrack::kept(int index)
{
    for (KeptLine& entry : kept_) {
        if (entry.index == index) {
            entry.used = ++clock_;
            return entry.line;
        }
    }
    return nullptr;
}

void CaptionTrack::keep(int index, std::shared_ptr<const Line> line)
{
    if (kept(index))
        return;
    if (kept_.size() >= keptLines) {
        const auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                             [](const KeptLine& a, const KeptLine& b) { return a.used < b.used; });
        kept_.erase(oldest);
    }
    kept_.push_back({index, std::move(line), ++clock_});
}

bool CaptionTrack::isKept(int index) const
{
    runtime::MutexLock lock(mutex_);
    return std::any_of(kept_.begin(), kept_.end(), [&](const KeptLine& entry) { return entry.index == index; });
}

std::shared_ptr<const CaptionTrack::Line> CaptionTrack::keptLine(int index)
{
    runtime::MutexLock lock(mutex_);
    return kept(index);
}

std::size_t CaptionTrack::layouts() const
{
    return window_ ? window_->layouts() : 0;
}

std::shared_ptr<const CaptionTrack::Line> CaptionTrack::line(int index)
{
    if (index < 0 || std::size_t(index) >= ends_.size())
        return nullptr;
    {
        runtime::MutexLock lock(mutex_);
        if (auto found = kept(index))
            return found;
    }
    // Drawn here rather than waited for: a line the job is drawing at this moment costs
    // this thread no more than drawing it itself.
    auto drawn = draw(index);
    runtime::MutexLock lock(mutex_);
    keep(index, drawn);
    return drawn;
}

void CaptionTrack::prefetch(double time)
{
    const std::vector<int> soon = linesBetween(time, time + prefetchAhead);
    runtime::MutexLock lock(mutex_);
    wanted_.clear();
    for (const int index : soon)
        if (!std::any_of(kept_.begin(), kept_.end(), [&](const KeptLine& entry) { return entry.index == index; }))
            wanted_.push_back(index);
    if (wanted_.empty() || drawing_ || !executor_)
        return;
    drawing_ = true;
    executor_->enqueue([weak = weak_from_this()] { drawWanted(weak); });
}

void CaptionTrack::drawWanted(const std::weak_ptr<CaptionTrack>& weak)
{
    for (;;) {
        const auto self = weak.lock();
        if (!self)
            return;
        int index = 0;
        {
            runtime::MutexLock lock(self->mutex_);
            if (self->wanted_.empty()) {
                self->drawing_ = false;
                return;
            }
            index = self->wanted_.front();
            self->wanted_.pop_front();
            if (std::any_of(self->kept_.begin(), self->kept_.end(),
                            [&](const KeptLine& entry) { return entry.index == index; }))
                continue;
        }
        auto drawn = self->draw(index);
        {
            runtime::MutexLock lock(self->mutex_);
            self->keep(index, std::move(drawn));
        }
        self->owner_->enqueue([weak, index] {
            if (const auto track = weak.lock(); track && track->drawnHandler_)
                track->drawnHandler_(index);
        });
    }
}

} // namespace YDVideoEditorCore
