#pragma once
// Turns an audio variant of a source into a cleaned file in a cache folder and hands
// back its URL. One job runs per variant: a caller asking for a variant that is being
// cleaned joins that job (its progress, its outcome). Finished files are kept under a
// fixed name per variant and reused across launches; after each new file the folder
// is trimmed to 1,000,000,000 bytes, least recently made or reused first.
//
//   auto cleaner = AudioCleaner::create(cachesFolder + "/CleanAudio");
//   QUrl url = co_await cleaner->clean(asset, variant, [](double p) { ... });
//
// Threads: a serial worker. Its job table is touched only on its own serial executor,
// which takes up other calls whenever a call waits. Speed-1 jobs (decoding, voice and
// level passes) render on the shared thread pool; a speed job waits for its speed-1
// base on the worker and then holds the worker for its speed pass. Progress callbacks
// run on whatever thread reports, with values from 0 to 1.
// Cancellation: cancelling a caller's task ends only that caller's wait (at once, with
// CancellationError); when the last caller of a job leaves, the job is cancelled, writes
// no finished file and deletes its temporary ".partial.caf" files.
// Failures: AudioCleanerError (tooLong beyond 1200 s of source or result, noAudio,
// unreadable, voiceIsolationUnavailable, renderFailed), and the errors of the asset, the
// file layer and the file system as they come.

#include "YDVideoEditorCore/audio/JobWaiters.h"
#include "YDVideoEditorCore/report/AudioCleanupTypes.h"

#include "platform/media/Asset.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace YDVideoEditorCore {

class AudioCleaner : public std::enable_shared_from_this<AudioCleaner> {
    struct Private {};

public:
    static constexpr std::int64_t cacheLimit = 1'000'000'000;
    static constexpr double longestSeconds = 1200;

    // The folder is created by the first job that needs it.
    static std::shared_ptr<AudioCleaner> create(QString directory);
    AudioCleaner(Private, QString directory);

    const QString& directory() const { return directory_; }

    runtime::Task<QUrl> clean(std::shared_ptr<media::Asset> asset, AudioVariant variant,
                              std::function<void(double)> progress = {});
    // Whether the variant's finished file exists now.
    runtime::Task<bool> isCleaned(AudioVariant variant);

    // Whether the voice-isolation unit is offered here.
    static bool isVoiceIsolationAvailable();
    // Removes a file; a failure is swallowed (the camera screens remove takes with it).
    static void removeFileQuietly(const QString& path);
    // The finished file's name of a variant, e.g. "<uuid>-d50cs-v4.caf".
    static QString fileName(const AudioVariant& variant);

private:
    using Waiters = JobWaiters<double, QUrl>;
    struct Job {
        runtime::TaskHandle<void> task;
        std::shared_ptr<Waiters> waiters;
    };
    using Progress = std::function<void(double)>;

    runtime::Task<void> runJob(std::shared_ptr<media::Asset> asset, AudioVariant variant, QString target,
                               std::shared_ptr<Waiters> waiters);
    runtime::Task<QUrl> makeCleanVariant(std::shared_ptr<media::Asset> asset, AudioVariant variant, QString target,
                                         Progress progress);
    runtime::Task<QUrl> makeSpeedVariant(std::shared_ptr<media::Asset> asset, AudioVariant variant, QString target,
                                         Progress progress);
    void forget(const AudioVariant& variant, const std::shared_ptr<Waiters>& waiters);
    QString temporaryPath() const;
    void makeDirectory() const;
    // Moves a finished result to `target` unless a file is there already.
    static void moveIntoPlace(const QString& from, const QString& target);
    static void touch(const QString& path);
    static void trim(const QString& folder, const QString& keep, std::int64_t limit);

    QString directory_;
    std::shared_ptr<runtime::SerialExecutor> worker_;
    std::unordered_map<AudioVariant, Job, AudioVariantHash> inFlight_;
};

} // namespace YDVideoEditorCore
