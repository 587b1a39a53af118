/*
 * Keeps lists of what the code under test asked of the scheduler and its tasks, and lets the test
 * play the system by launching handles.
 */
#include "PelloraCore/testing/FakeContinuedProcessing.h"

#include <stdexcept>

namespace PelloraCore::testing {

void FakeContinuedTask::update(const QString& title, const QString& subtitle, double completed)
{
    updates.push_back({title, subtitle, completed});
}

QString FakeContinuedTask::Update::text() const
{
    // The number has at most six significant digits: 0.5 reads "0.5", 1.0 reads "1" and a third
    // reads "0.333333".
    return title + QStringLiteral(" | ") + subtitle + QStringLiteral(" | ") + QString::number(completed);
}

bool FakeContinuedProcessing::request(const QString& identifier, const QString& title, const QString& subtitle)
{
    // Recorded whatever the answer, so refused requests are listed too.
    requested.push_back(identifier);
    requests.push_back(identifier + QStringLiteral(" | ") + title + QStringLiteral(" | ") + subtitle);
    return grants;
}

void FakeContinuedProcessing::launch(std::shared_ptr<ContinuedTaskHandle> handle) const
{
    if (!launch_)
        throw std::logic_error("no launch handler registered");
    launch_(std::move(handle));
}

std::shared_ptr<FakeContinuedTask> FakeContinuedProcessing::start(const QString& identifier) const
{
    auto task = std::make_shared<FakeContinuedTask>(identifier);
    // The handler runs inside this call, so what it did to the task is already recorded when the
    // test receives it.
    launch(task);
    return task;
}

} // namespace PelloraCore::testing
