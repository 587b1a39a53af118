#pragma once
// An export session for tests: it writes nothing until told, reports the status and
// fraction the test sets, and records what it was asked.
//
//   auto session = ScriptedExportSession::make();
//   session->setState(ScriptedExportSession::Status::exporting, 0.4);
//   session->complete();             // or fail(error); a cancelled task cancels it

#include "platform/mediaexport/ExportSession.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/ThreadSafety.h"

#include <QUrl>

#include <functional>
#include <mutex>
#include <optional>

namespace YDVideoEditorCore::testing {

class ScriptedExportSession final : public mediaexport::ExportSession {
public:
    static std::shared_ptr<ScriptedExportSession> make(std::shared_ptr<const media::Composition> composition = nullptr);
    ScriptedExportSession(std::shared_ptr<const media::Composition> composition);

    runtime::Task<void> exportTo(QUrl url, mediaexport::OutputFileType type) override;
    void cancelExport() override;
    Status status() const override;
    double progress() const override;

    void setState(Status status, double fraction);
    // Ends a running export: writes `contents` to the URL (unless none), or fails with
    // `error`.
    void complete(const std::optional<QByteArray>& contents = QByteArray("movie"));
    void fail(std::exception_ptr error);

    // When set, an export runs it at once (it writes the file, or throws) instead of
    // waiting to be completed.
    std::function<void(const QUrl& url)> script;
    // When set, a cancelled export ends only at endCancelled(), as a real session first
    // finishes the frame it is on.
    bool endsLate = false;
    void endCancelled();

    bool wasCancelled() const;
    std::optional<QUrl> url() const;
    std::optional<mediaexport::OutputFileType> fileType() const;

private:
    void resume(std::exception_ptr error);

    mutable runtime::Mutex mutex_;
    Status status_ TOVO_GUARDED_BY(mutex_) = Status::waiting;
    double fraction_ TOVO_GUARDED_BY(mutex_) = 0;
    bool cancelled_ TOVO_GUARDED_BY(mutex_) = false;
    std::optional<QUrl> url_ TOVO_GUARDED_BY(mutex_);
    std::optional<mediaexport::OutputFileType> type_ TOVO_GUARDED_BY(mutex_);
    std::optional<runtime::Continuation<std::monostate>> continuation_ TOVO_GUARDED_BY(mutex_);
};

} // namespace YDVideoEditorCore::testing
