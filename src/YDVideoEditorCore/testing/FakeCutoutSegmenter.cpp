#include "YDVideoEditorCore/testing/FakeCutoutSegmenter.h"

#include <QPainter>

namespace YDVideoEditorCore::testing {

int SegmenterRecord::calls() const
{
    runtime::MutexLock lock(mutex_);
    return static_cast<int>(times_.size());
}

std::vector<double> SegmenterRecord::times() const
{
    runtime::MutexLock lock(mutex_);
    return times_;
}

std::vector<int> SegmenterRecord::orientations() const
{
    runtime::MutexLock lock(mutex_);
    return orientations_;
}

int SegmenterRecord::record(double time, int orientation)
{
    runtime::MutexLock lock(mutex_);
    times_.push_back(time);
    orientations_.push_back(orientation);
    return static_cast<int>(times_.size());
}

FakeCutoutSegmenter::FakeCutoutSegmenter(SegmenterScript script, std::shared_ptr<SegmenterRecord> record)
    : script_(std::move(script)), record_(std::move(record))
{
}

QImage FakeCutoutSegmenter::maskOf(QSize size, bool person)
{
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    if (person) {
        for (int y = 0; y < size.height(); ++y) {
            uchar* row = mask.scanLine(y);
            for (int x = 0; x < size.width() / 2; ++x)
                row[x] = 255;
        }
    }
    return mask;
}

QImage FakeCutoutSegmenter::segment(const frames::VideoFrame& frame, int orientation)
{
    const double time = frame.presentationTime.seconds();
    const int call = record_->record(time, orientation);
    if (script_.failingCalls.count(call))
        throw VisionSegmentingError();
    return maskOf(script_.maskSize, script_.personAt(time));
}

std::unique_ptr<CutoutSegmenting> FakeCutoutSegmenterFactory::makeSegmenter(CutoutMethod) const
{
    if (failsToMake)
        throw std::runtime_error("The model cannot report its compute devices");
    ++sessionsMade;
    return std::make_unique<FakeCutoutSegmenter>(script, record);
}

void ScriptedCutoutConditions::setCapacity(std::optional<std::int64_t> capacity)
{
    runtime::MutexLock lock(mutex_);
    capacity_ = capacity;
}

void ScriptedCutoutConditions::setThermal(std::deque<machine::ThermalState> upcoming, machine::ThermalState then)
{
    runtime::MutexLock lock(mutex_);
    thermalQueue_ = std::move(upcoming);
    thermal_ = then;
}

void ScriptedCutoutConditions::setBackground(std::deque<bool> upcoming, bool then)
{
    runtime::MutexLock lock(mutex_);
    backgroundQueue_ = std::move(upcoming);
    background_ = then;
}

int ScriptedCutoutConditions::backgroundQueries() const
{
    runtime::MutexLock lock(mutex_);
    return backgroundQueries_;
}

std::optional<std::int64_t> ScriptedCutoutConditions::freeCapacity(const QUrl&) const
{
    runtime::MutexLock lock(mutex_);
    return capacity_;
}

machine::ThermalState ScriptedCutoutConditions::thermalState() const
{
    runtime::MutexLock lock(mutex_);
    if (thermalQueue_.empty())
        return thermal_;
    const auto state = thermalQueue_.front();
    thermalQueue_.pop_front();
    return state;
}

runtime::Task<bool> ScriptedCutoutConditions::isInBackground() const
{
    runtime::MutexLock lock(mutex_);
    ++backgroundQueries_;
    if (backgroundQueue_.empty())
        co_return background_;
    const bool answer = backgroundQueue_.front();
    backgroundQueue_.pop_front();
    co_return answer;
}

} // namespace YDVideoEditorCore::testing
