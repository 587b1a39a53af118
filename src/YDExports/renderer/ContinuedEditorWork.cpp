#include "YDExports/renderer/ContinuedEditorWork.h"

#include <QUuid>

namespace YDExports {

using PelloraCore::ContinuedTaskHandle;

ContinuedEditorRun::ContinuedEditorRun(QString title, Carrier carrier, std::function<bool()> isAppActive,
                                       std::function<void(const QString&)> withdraw)
    : title_(std::move(title)), carrier_(std::move(carrier)), isAppActive_(std::move(isAppActive)),
      withdraw_(std::move(withdraw))
{
}

void ContinuedEditorRun::report(const QString& status, double completed)
{
    subtitle_ = status;
    progress_ = completed;
    if (const auto* tasked = std::get_if<Tasked>(&carrier_))
        tasked->handle->update(title_, status, completed);
}

void ContinuedEditorRun::setExpiryHandler(std::function<void()> expired) { expiration_ = std::move(expired); }

void ContinuedEditorRun::finish(bool succeeded)
{
    if (const auto* asked = std::get_if<Asked>(&carrier_)) {
        const QString jobId = asked->jobId;
        carrier_ = Ended{};
        withdraw_(jobId);
    } else if (const auto* tasked = std::get_if<Tasked>(&carrier_)) {
        const auto handle = tasked->handle;
        carrier_ = Ended{};
        handle->finish(succeeded);
    } else {
        carrier_ = Ended{};
    }
}

void ContinuedEditorRun::attach(std::shared_ptr<ContinuedTaskHandle> handle)
{
    if (!std::holds_alternative<Asked>(carrier_)) {
        handle->finish(false);
        return;
    }
    handle->setExpirationHandler([weakRun = weak_from_this(), weakHandle = std::weak_ptr<ContinuedTaskHandle>(handle)] {
        const auto run = weakRun.lock();
        const auto handle = weakHandle.lock();
        if (run && handle)
            run->expire(handle);
    });
    carrier_ = Tasked{handle};
    if (subtitle_)
        handle->update(title_, *subtitle_, progress_);
}

void ContinuedEditorRun::expire(const std::shared_ptr<ContinuedTaskHandle>& handle)
{
    const auto* tasked = std::get_if<Tasked>(&carrier_);
    if (!tasked || tasked->handle != handle)
        return;
    handle->finish(false);
    if (isAppActive_()) {
        carrier_ = Untasked{};
        return;
    }
    carrier_ = Ended{};
    if (expiration_)
        expiration_();
}

std::shared_ptr<ContinuedEditorWork> ContinuedEditorWork::make(
    std::shared_ptr<PelloraCore::ContinuedProcessingProtocol> scheduler, std::function<bool()> isAppActive)
{
    return std::make_shared<ContinuedEditorWork>(Private{}, std::move(scheduler), std::move(isAppActive));
}

ContinuedEditorWork::ContinuedEditorWork(Private, std::shared_ptr<PelloraCore::ContinuedProcessingProtocol> scheduler,
                                         std::function<bool()> isAppActive)
    : scheduler_(std::move(scheduler)), isAppActive_(std::move(isAppActive))
{
}

std::shared_ptr<YDVideoEditorCore::EditorBackgroundRun> ContinuedEditorWork::begin(const QString& title,
                                                                                   const QString& subtitle)
{
    const std::weak_ptr<ContinuedEditorWork> weak = weak_from_this();
    scheduler_->registerLaunchHandler([weak](std::shared_ptr<ContinuedTaskHandle> handle) {
        if (const auto work = weak.lock())
            work->launched(std::move(handle));
    });
    const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const bool accepted = scheduler_->request(identifier, title, subtitle);
    ContinuedEditorRun::Carrier carrier = ContinuedEditorRun::Untasked{};
    if (accepted)
        carrier = ContinuedEditorRun::Asked{identifier};
    auto run = std::make_shared<ContinuedEditorRun>(title, std::move(carrier), isAppActive_,
                                                    [weak](const QString& identifier) {
                                                        if (const auto work = weak.lock())
                                                            work->withdraw(identifier);
                                                    });
    if (accepted)
        asked_.insert(identifier, run);
    return run;
}

void ContinuedEditorWork::launched(std::shared_ptr<ContinuedTaskHandle> handle)
{
    const auto run = asked_.take(handle->identifier());
    if (run)
        run->attach(std::move(handle));
    else
        handle->finish(false);
}

void ContinuedEditorWork::withdraw(const QString& identifier)
{
    if (asked_.remove(identifier) > 0)
        scheduler_->withdraw(identifier);
}

} // namespace YDExports
