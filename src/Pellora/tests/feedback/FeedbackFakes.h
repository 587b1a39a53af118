#pragma once
// A feedback router the tests answer: the marks the markup screen would finish with,
// the picture Photos would give, and the toasts and closes asked for.

#include "Pellora/feedback/FeedbackRouting.h"
#include "platform/runtime/Continuation.h"

#include <QImage>
#include <QStringList>

#include <optional>
#include <vector>

namespace Pellora::testing {

class RecordingFeedbackRouter final : public FeedbackRouting {
public:
    runtime::Task<std::vector<FeedbackMark>> markUp(PickedScreenshot screenshot) override
    {
        markedUp.push_back(screenshot);
        co_return co_await runtime::withContinuation<std::vector<FeedbackMark>>(
            [this](runtime::Continuation<std::vector<FeedbackMark>> answer) { pendingMarks.push_back(answer); });
    }
    runtime::Task<std::optional<QImage>> pickPhoto() override
    {
        ++picks;
        co_return photo;
    }
    void close() override { ++closes; }
    void showFailure(QString text) override { failures.push_back(text); }

    std::vector<PickedScreenshot> markedUp;
    std::vector<runtime::Continuation<std::vector<FeedbackMark>>> pendingMarks;
    std::optional<QImage> photo;
    int picks = 0;
    int closes = 0;
    QStringList failures;
};

} // namespace Pellora::testing
