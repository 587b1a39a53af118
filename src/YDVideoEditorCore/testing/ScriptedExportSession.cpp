#include "YDVideoEditorCore/testing/ScriptedExportSession.h"

#include <QFile>

namespace YDVideoEditorCore::testing {

std::shared_ptr<ScriptedExportSession> ScriptedExportSession::make(std::shared_ptr<const media::Composition> composition)
{
    return std::make_shared<ScriptedExportSession>(std::move(composition));
}

ScriptedExportSession::ScriptedExportSession(std::shared_ptr<const media::Composition> composition)
    : ExportSession(Private{}, composition ? std::move(composition) : std::make_shared<media::Composition>(),
                    mediaexport::ExportPreset::highestQuality)
{
}

runtime::Task<void> ScriptedExportSession::exportTo(QUrl url, mediaexport::OutputFileType type)
{
    {
        runtime::MutexLock lock(mutex_);
        url_ = url;
        type_ = type;
        status_ = Status::exporting;
    }
    if (script) {
        try {
            script(url);
        } catch (...) {
            setState(Status::failed, progress());
            throw;
        }
        setState(Status::completed, 1);
        co_return;
    }
    runtime::CancellationHandler onCancel([this] { cancelExport(); });
    co_await runtime::withContinuation<std::monostate>([this](runtime::Continuation<std::monostate> continuation) {
        {
            runtime::MutexLock lock(mutex_);
            if (!cancelled_) {
                continuation_ = std::move(continuation);
                return;
            }
        }
        continuation.resumeThrowing(runtime::CancellationError());
    });
}

void ScriptedExportSession::cancelExport()
{
    {
        runtime::MutexLock lock(mutex_);
        cancelled_ = true;
        status_ = Status::cancelled;
    }
    if (!endsLate)
        resume(std::make_exception_ptr(runtime::CancellationError()));
}

void ScriptedExportSession::endCancelled() { resume(std::make_exception_ptr(runtime::CancellationError())); }

void ScriptedExportSession::complete(const std::optional<QByteArray>& contents)
{
    {
        runtime::MutexLock lock(mutex_);
        status_ = Status::completed;
        if (url_ && contents) {
            QFile file(url_->toLocalFile());
            if (file.open(QIODevice::WriteOnly))
                file.write(*contents);
        }
    }
    resume(nullptr);
}

void ScriptedExportSession::fail(std::exception_ptr error)
{
    {
        runtime::MutexLock lock(mutex_);
        status_ = Status::failed;
    }
    resume(std::move(error));
}

void ScriptedExportSession::resume(std::exception_ptr error)
{
    std::optional<runtime::Continuation<std::monostate>> continuation;
    {
        runtime::MutexLock lock(mutex_);
        continuation = std::exchange(continuation_, std::nullopt);
    }
    if (!continuation)
        return;
    if (error)
        continuation->resumeThrowing(error);
    else
        continuation->resume(std::monostate{});
}

mediaexport::ExportSession::Status ScriptedExportSession::status() const
{
    runtime::MutexLock lock(mutex_);
    return status_;
}

double ScriptedExportSession::progress() const
{
    runtime::MutexLock lock(mutex_);
    return fraction_;
}

void ScriptedExportSession::setState(Status status, double fraction)
{
    runtime::MutexLock lock(mutex_);
    status_ = status;
    fraction_ = fraction;
}

bool ScriptedExportSession::wasCancelled() const
{
    runtime::MutexLock lock(mutex_);
    return cancelled_;
}

std::optional<QUrl> ScriptedExportSession::url() const
{
    runtime::MutexLock lock(mutex_);
    return url_;
}

std::optional<mediaexport::OutputFileType> ScriptedExportSession::fileType() const
{
    runtime::MutexLock lock(mutex_);
    return type_;
}

} // namespace YDVideoEditorCore::testing
