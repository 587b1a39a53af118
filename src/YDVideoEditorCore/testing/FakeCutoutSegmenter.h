#pragma once
// A deterministic stand-in for the person segmentation model, for tests of the cutout
// run and maker: the mask of a frame is decided by the frame's time alone, and failures
// can be scripted by call number. Also scripted machine conditions.
//
//   auto factory = std::make_shared<FakeCutoutSegmenterFactory>();
//   factory->script.personAt = [](double t) { return t < 2; };   // a person until 2 s
//   auto maker = CutoutMaker::create(folder, factory, conditions, clock);
//
// Thread-safe: the run calls from pool threads while the test reads the record.

#include "YDVideoEditorCore/cutout/CutoutConditions.h"
#include "YDVideoEditorCore/cutout/CutoutSegmenting.h"

#include "platform/runtime/ThreadSafety.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace YDVideoEditorCore::testing {

struct SegmenterScript {
    // The segmenter's own mask size (upright), as a model has one.
    QSize maskSize{32, 18};
    // Whether the person fills the left half of the mask of the frame at t seconds; the
    // rest of the mask is background. Always by default.
    std::function<bool(double t)> personAt = [](double) { return true; };
    // Calls (counted from 1 over every session of the factory) that throw noMask.
    std::set<int> failingCalls;
};

// What the sessions saw, shared by every session of one factory.
class SegmenterRecord {
public:
    int calls() const;
    std::vector<double> times() const;
    std::vector<int> orientations() const;
    int record(double time, int orientation);

private:
    mutable runtime::Mutex mutex_;
    std::vector<double> times_ TOVO_GUARDED_BY(mutex_);
    std::vector<int> orientations_ TOVO_GUARDED_BY(mutex_);
};

class FakeCutoutSegmenter : public CutoutSegmenting {
public:
    FakeCutoutSegmenter(SegmenterScript script, std::shared_ptr<SegmenterRecord> record);
    QImage segment(const frames::VideoFrame& frame, int orientation) override;

    // The mask the fake gives for a person (or none) at its size: left half 255.
    static QImage maskOf(QSize size, bool person);

private:
    SegmenterScript script_;
    std::shared_ptr<SegmenterRecord> record_;
};

class FakeCutoutSegmenterFactory : public CutoutSegmenterFactory {
public:
    SegmenterScript script;
    std::shared_ptr<SegmenterRecord> record = std::make_shared<SegmenterRecord>();
    bool failsToMake = false;
    mutable std::atomic<int> sessionsMade{0};

    std::unique_ptr<CutoutSegmenting> makeSegmenter(CutoutMethod method) const override;
};

// Conditions a test sets: free space, a queue of thermal states (then `thermal`), and
// a queue of background answers (then `background`). Records how often each was asked.
class ScriptedCutoutConditions : public CutoutConditions {
public:
    void setCapacity(std::optional<std::int64_t> capacity);
    void setThermal(std::deque<machine::ThermalState> upcoming, machine::ThermalState then);
    void setBackground(std::deque<bool> upcoming, bool then);
    int backgroundQueries() const;

    std::optional<std::int64_t> freeCapacity(const QUrl& url) const override;
    machine::ThermalState thermalState() const override;
    runtime::Task<bool> isInBackground() const override;

private:
    mutable runtime::Mutex mutex_;
    std::optional<std::int64_t> capacity_ TOVO_GUARDED_BY(mutex_);
    mutable std::deque<machine::ThermalState> thermalQueue_ TOVO_GUARDED_BY(mutex_);
    machine::ThermalState thermal_ TOVO_GUARDED_BY(mutex_) = machine::ThermalState::nominal;
    mutable std::deque<bool> backgroundQueue_ TOVO_GUARDED_BY(mutex_);
    bool background_ TOVO_GUARDED_BY(mutex_) = false;
    mutable int backgroundQueries_ TOVO_GUARDED_BY(mutex_) = 0;
};

} // namespace YDVideoEditorCore::testing
