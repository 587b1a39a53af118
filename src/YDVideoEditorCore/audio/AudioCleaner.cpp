#include "YDVideoEditorCore/audio/AudioCleaner.h"

#include "YDVideoEditorCore/audio/AudioDecoder.h"
#include "YDVideoEditorCore/audio/AudioFileChunks.h"
#include "YDVideoEditorCore/audio/CleanedFile.h"
#include "YDVideoEditorCore/audio/CleaningRender.h"
#include "YDVideoEditorCore/audio/ProgressReporter.h"
#include "YDVideoEditorCore/report/AudioCleanerError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace YDVideoEditorCore {

namespace {

constexpr double rate = 48000;

// Deletes the listed files on every way out of a job.
struct Temporaries {
    std::vector<QString> paths;
    ~Temporaries()
    {
        for (const QString& path : paths)
            QFile::remove(path);
    }
};

void tooLong() { throw AudioCleanerError(AudioCleanerError::Code::tooLong); }

} // namespace

std::shared_ptr<AudioCleaner> AudioCleaner::create(QString directory)
{
    return std::make_shared<AudioCleaner>(Private{}, std::move(directory));
}

AudioCleaner::AudioCleaner(Private, QString directory)
    : directory_(std::move(directory)), worker_(runtime::SerialExecutor::create("YDVideoEditorCore.AudioCleaner"))
{
}

bool AudioCleaner::isVoiceIsolationAvailable() { return audio::AudioUnitRegistry::contains(voiceIsolationUnit); }

QString AudioCleaner::fileName(const AudioVariant& variant)
{
    const AudioCleanupSettings& settings = variant.settings;
    QString name = variant.source.toString(QUuid::WithoutBraces).toLower();
    name += QStringLiteral("-d") + QString::number(std::lround(settings.denoise * 100));
    if (settings.lowCut)
        name += QLatin1Char('c');
    if (settings.level)
        name += settings.levelTarget == YDVideoEditModel::LevelTarget::social ? QLatin1Char('s') : QLatin1Char('l');
    name += settings.level ? QStringLiteral("-v4") : QStringLiteral("-v1");
    if (variant.speed != 1) {
        // The shortest text that reads back to the same number, with a fraction part.
        char text[64];
        const auto written = std::to_chars(text, text + sizeof text, variant.speed);
        QString speed = QString::fromLatin1(text, int(written.ptr - text));
        if (!speed.contains(QLatin1Char('.')) && !speed.contains(QLatin1Char('e')) && speed.back().isDigit())
            speed += QStringLiteral(".0");
        name += QStringLiteral("-x") + speed;
    }
    return name + QStringLiteral(".caf");
}

runtime::Task<QUrl> AudioCleaner::clean(std::shared_ptr<media::Asset> asset, AudioVariant variant,
                                        std::function<void(double)> progress)
{
    auto self = shared_from_this();
    co_await runtime::resumeOn(worker_);
    const QString target = QDir(directory_).filePath(fileName(variant));
    if (QFileInfo(target).isFile()) {
        touch(target);
        if (progress)
            progress(1.0);
        co_return QUrl::fromLocalFile(target);
    }

    const QUuid id = QUuid::createUuid();
    std::shared_ptr<Waiters> waiters;
    if (const auto found = inFlight_.find(variant); found != inFlight_.end()) {
        waiters = found->second.waiters;
        waiters->add(id, progress);
    } else {
        waiters = std::make_shared<Waiters>();
        waiters->add(id, progress);
        // Started on the worker; between the look-up and this entry nothing suspends, so
        // a variant never gets two jobs.
        auto task = runtime::spawn(worker_, [self, asset, variant, target, waiters]() {
            return self->runJob(asset, variant, target, waiters);
        });
        inFlight_[variant] = Job{task, waiters};
    }

    std::optional<QUrl> url;
    std::exception_ptr failure;
    try {
        url = co_await waiters->wait(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (waiters->remove(id)) {
        // The last caller left: the job has nobody to work for.
        if (const auto found = inFlight_.find(variant); found != inFlight_.end() && found->second.waiters == waiters)
            found->second.task.cancel();
        forget(variant, waiters);
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return *url;
}

runtime::Task<bool> AudioCleaner::isCleaned(AudioVariant variant)
{
    auto self = shared_from_this();
    co_await runtime::resumeOn(worker_);
    co_return QFileInfo(QDir(directory_).filePath(fileName(variant))).isFile();
}

runtime::Task<void> AudioCleaner::runJob(std::shared_ptr<media::Asset> asset, AudioVariant variant, QString target,
                                         std::shared_ptr<Waiters> waiters)
{
    const Progress report = [waiters](double value) { waiters->report(value); };
    try {
        const QUrl url = variant.speed != 1 ? co_await makeSpeedVariant(asset, variant, target, report)
                                            : co_await makeCleanVariant(asset, variant, target, report);
        waiters->finish(url);
    } catch (...) {
        waiters->finishWithError(std::current_exception());
    }
    forget(variant, waiters);
}

void AudioCleaner::forget(const AudioVariant& variant, const std::shared_ptr<Waiters>& waiters)
{
    const auto found = inFlight_.find(variant);
    if (found != inFlight_.end() && found->second.waiters == waiters)
        inFlight_.erase(found);
}

runtime::Task<QUrl> AudioCleaner::makeCleanVariant(std::shared_ptr<media::Asset> asset, AudioVariant variant,
                                                   QString target, Progress progress)
{
    // Rendering blocks its thread for a long time: off the worker, onto the pool.
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    runtime::checkCancellation();
    ProgressReporter reporter(progress, 0);
    progress(0.0);

    const double seconds = (co_await asset->loadDuration()).seconds();
    if (!std::isfinite(seconds) || seconds > longestSeconds)
        tooLong();
    makeDirectory();

    Temporaries temporaries;
    const AudioCleanupSettings& settings = variant.settings;
    auto decoder = co_await AudioDecoder::open(asset, settings.denoise > 0);

    const std::int64_t totalFrames = std::max<std::int64_t>(std::int64_t(seconds * rate), 1);
    const double weight = settings.level ? 0.8 : 0.99;
    QString current = temporaries.paths.emplace_back(temporaryPath());
    auto first = CleanedFile::create(current, decoder->channels(),
                                     settings.level ? CleanedFile::loudnessAndNoiseFloor : CleanedFile::none);
    if (settings.denoise > 0 || settings.lowCut) {
        renderVoicePass(*decoder, settings.lowCut, *first, reporter, settings.denoise, weight, totalFrames);
    } else {
        while (auto chunk = decoder->read(65536)) {
            first->write(*chunk);
            reporter.report(weight * std::min(double(decoder->position()) / double(totalFrames), 1.0));
        }
    }
    first->close();

    const std::optional<double> loudness =
        settings.level && first->meter() ? first->meter()->integrated() : std::nullopt;
    if (loudness) {
        const bool social = settings.levelTarget == YDVideoEditModel::LevelTarget::social;
        const double targetLoudness = social ? -14 : -16;
        const double cap = social ? 22 : 12;
        const double gain = std::min(targetLoudness - *loudness, cap);

        const std::optional<double> floor = first->floorMeter() ? first->floorMeter()->floor(*loudness) : std::nullopt;
        const double range = std::min(gain - 3, 12.0);
        std::optional<Expander::Curve> curve;
        if (floor && range > 0) {
            const double open = std::min(*loudness - 12, *floor + 12);
            curve = Expander::Curve{.open = open, .closed = std::min(open - 6, *floor + 4), .range = range};
        }

        const QString levelled = temporaries.paths.emplace_back(temporaryPath());
        auto second = renderLevelPass(current, curve, levelled, CleanedFile::loudness, reporter,
                                      float(std::pow(10.0, gain / 20)), 0.8);
        removeFileQuietly(current);
        current = levelled;

        const std::optional<double> measured = second->meter() ? second->meter()->integrated() : std::nullopt;
        if (measured) {
            const double rest = std::min(cap - gain, targetLoudness - *measured);
            if (rest > 0.2) {
                const QString corrected = temporaries.paths.emplace_back(temporaryPath());
                renderLevelPass(current, std::nullopt, corrected, CleanedFile::none, reporter,
                                float(std::pow(10.0, rest / 20)), 0.9);
                removeFileQuietly(current);
                current = corrected;
            }
        }
    }

    runtime::checkCancellation();
    moveIntoPlace(current, target);
    trim(directory_, target, cacheLimit);
    reporter.report(1.0);
    co_return QUrl::fromLocalFile(target);
}

runtime::Task<QUrl> AudioCleaner::makeSpeedVariant(std::shared_ptr<media::Asset> asset, AudioVariant variant,
                                                   QString target, Progress progress)
{
    runtime::checkCancellation();
    const double seconds = (co_await asset->loadDuration()).seconds();
    if (!std::isfinite(seconds))
        tooLong();
    // Neither the source nor the result may pass the limit.
    if (variant.speed > 1 ? seconds > longestSeconds : seconds / variant.speed > longestSeconds)
        tooLong();
    makeDirectory();

    std::unique_ptr<AudioChunks> chunks;
    double offset = 0;
    if (!variant.settings.isOff()) {
        const AudioVariant base{variant.source, variant.settings, 1.0};
        const QUrl baseFile = co_await clean(asset, base, [progress](double p) { progress(0.85 * p); });
        chunks = AudioFileChunks::open(baseFile.toLocalFile());
        offset = 0.85;
    } else {
        chunks = co_await AudioDecoder::open(asset, false);
    }

    Temporaries temporary{{temporaryPath()}};
    ProgressReporter reporter([progress, offset](double p) { progress(offset + (1 - offset) * p); }, -1);
    renderSpeedPass(*chunks, temporary.paths.front(), reporter, variant.speed,
                    std::max<std::int64_t>(std::int64_t(seconds * rate), 1));
    runtime::checkCancellation();
    moveIntoPlace(temporary.paths.front(), target);
    trim(directory_, target, cacheLimit);
    progress(1.0);
    co_return QUrl::fromLocalFile(target);
}

QString AudioCleaner::temporaryPath() const
{
    return QDir(directory_).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                     + QStringLiteral(".partial.caf"));
}

void AudioCleaner::makeDirectory() const
{
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(directory_).toStdString()));
}

void AudioCleaner::moveIntoPlace(const QString& from, const QString& target)
{
    // A file made meanwhile by another job of the same variant stays; ours goes with
    // the temporaries.
    if (QFileInfo::exists(target))
        return;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(target).toStdString()));
}

void AudioCleaner::touch(const QString& path)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

void AudioCleaner::removeFileQuietly(const QString& path) { QFile::remove(path); }

void AudioCleaner::trim(const QString& folder, const QString& keep, std::int64_t limit)
{
    struct Entry {
        QString path;
        QDateTime modified;
        std::int64_t size;
    };
    std::vector<Entry> entries;
    std::int64_t total = 0;
    const QFileInfoList listed = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : listed) {
        if (info.suffix() != QLatin1String("caf") || info.fileName().endsWith(QLatin1String(".partial.caf")))
            continue;
        if (!info.exists())
            continue;
        const QDateTime modified = info.lastModified();
        entries.push_back({info.absoluteFilePath(),
                           modified.isValid() ? modified : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), info.size()});
        total += entries.back().size;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.modified < b.modified; });
    const QString kept = QFileInfo(keep).absoluteFilePath();
    for (const Entry& entry : entries) {
        if (limit >= total)
            break;
        if (QDir::cleanPath(entry.path) == QDir::cleanPath(kept))
            continue;
        // Only what is really gone counts, so a file that cannot be deleted keeps the
        // cache honest about its size.
        if (QFile::remove(entry.path))
            total -= entry.size;
    }
}

} // namespace YDVideoEditorCore
