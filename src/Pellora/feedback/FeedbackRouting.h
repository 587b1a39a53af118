#pragma once
// FeedbackRouting: what the feedback form's model asks of its screens: the markup screen
// for a screenshot (answering the marks it finished with, or the ones it was given when
// the user cancels or nothing can show it), one still picture from Photos (none when
// cancelled or unreadable), closing the form and an error toast over it. The flow's
// FeedbackRouter implements it. Main thread only.

#include "Pellora/feedback/PickedScreenshot.h"
#include "platform/runtime/Task.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace Pellora {

class FeedbackRouting {
public:
    virtual ~FeedbackRouting() = default;
    virtual runtime::Task<std::vector<FeedbackMark>> markUp(PickedScreenshot screenshot) = 0;
    virtual runtime::Task<std::optional<QImage>> pickPhoto() = 0;
    virtual void close() = 0;
    virtual void showFailure(QString text) = 0;
};

} // namespace Pellora
