#pragma once
// Passes a job's progress on at most once per whole percent: a fraction goes through
// only when floor(clamp(fraction, 0, 1) × 100) rises above the last percent passed on,
// and it goes through as given (not clamped, not rounded).
//
//   ProgressReporter reporter(callback, 0);   // 0 after announcing 0.0 itself, -1 otherwise
//   reporter.report(0.013);
//
// Used by one pass at a time; the callback runs on the reporting thread.

#include <functional>

namespace YDVideoEditorCore {

class ProgressReporter {
public:
    ProgressReporter(std::function<void(double)> progress, int percent)
        : progress_(std::move(progress)), percent_(percent)
    {
    }

    void report(double fraction);
    int percent() const { return percent_; }

private:
    std::function<void(double)> progress_;
    int percent_;
};

} // namespace YDVideoEditorCore
