#include "platform/mediaexport/ExportSession.h"

namespace mediaexport {

struct ExportSession::Run {};

std::shared_ptr<ExportSession> ExportSession::make(std::shared_ptr<const media::Composition> composition,
                                                   ExportPreset preset)
{
    return std::make_shared<ExportSession>(Private{}, std::move(composition), preset);
}

ExportSession::ExportSession(Private, std::shared_ptr<const media::Composition> composition, ExportPreset preset)
    : composition_(std::move(composition)), preset_(preset)
{
}

ExportSession::~ExportSession() = default;

OutputFileType ExportSession::fileTypeFor(const QUrl& url)
{
    const QString path = url.path();
    const auto slash = path.lastIndexOf(QLatin1Char('/'));
    const auto dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > slash && path.mid(dot + 1).toLower() == QLatin1String("mov"))
        return OutputFileType::quickTimeMovie;
    return OutputFileType::mpeg4;
}

void ExportSession::setVideoComposition(std::shared_ptr<const media::VideoComposition> composition)
{
    videoComposition_ = std::move(composition);
}
void ExportSession::setAudioMix(std::shared_ptr<const media::AudioMix> mix) { audioMix_ = std::move(mix); }
void ExportSession::setTimeRange(const media::MediaTimeRange& range) { timeRange_ = range; }
void ExportSession::setAudioTimePitchAlgorithm(media::AudioTimePitchAlgorithm algorithm) { algorithm_ = algorithm; }
void ExportSession::setShouldOptimizeForNetworkUse(bool optimize) { optimizeForNetwork_ = optimize; }
void ExportSession::setOverlayPass(OverlayPass pass) { overlayPass_ = std::move(pass); }
void ExportSession::setOutputURL(const QUrl& url)
{
    std::lock_guard lock(mutex_);
    outputURL_ = url;
}
void ExportSession::setOutputFileType(OutputFileType type) { fileType_ = type; }

media::MediaTimeRange ExportSession::timeRange() const
{
    return timeRange_ ? *timeRange_ : media::MediaTimeRange(media::MediaTime::zero(), composition_->duration());
}

QUrl ExportSession::outputURL() const
{
    std::lock_guard lock(mutex_);
    return outputURL_;
}

runtime::Task<void> ExportSession::exportTo(QUrl, OutputFileType) { co_return; }
void ExportSession::exportAsynchronously(std::function<void()> completion)
{
    if (completion)
        completion();
}
void ExportSession::cancelExport() { cancelRequested_ = true; }
ExportSession::Status ExportSession::status() const
{
    std::lock_guard lock(mutex_);
    return status_;
}
double ExportSession::progress() const { return progress_.load(); }
std::exception_ptr ExportSession::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}
void ExportSession::finishRun(Status status, std::exception_ptr error)
{
    std::lock_guard lock(mutex_);
    status_ = status;
    error_ = std::move(error);
}

} // namespace mediaexport
