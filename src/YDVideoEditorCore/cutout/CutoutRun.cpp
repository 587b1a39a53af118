// The run of a cutout job: its missing time cut into pieces, each piece's frames
// segmented and written as one mask movie, with thermal pauses, background retries and
// the no-person rule.
#include "YDVideoEditorCore/cutout/CutoutMaker.h"

#include "YDVideoEditorCore/cutout/FinishThroughHandler.h"
#include "YDVideoEditorCore/cutout/MaskWriter.h"
#include "YDVideoEditorCore/cutout/PersonFrames.h"

#include "platform/media/MediaError.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/mediaexport/values/ExportError.h"
#include "platform/runtime/Sleep.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace YDVideoEditorCore {

namespace {

constexpr double kFrameSpacing = 1.0 / 30 - 0.002;

bool isFullDisk(const std::exception& error)
{
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        return system->code().value() == ENOSPC &&
               (system->code().category() == std::generic_category() ||
                system->code().category() == std::system_category());
    if (const auto* export_ = dynamic_cast<const mediaexport::ExportError*>(&error))
        return export_->systemError() == ENOSPC;
    return false;
}

double secondsSince(runtime::Clock::Instant began, const runtime::Clock& clock)
{
    return std::chrono::duration<double>(clock.now() - began).count();
}

} // namespace

std::vector<CutoutMaker::Range> CutoutMaker::pieces(const std::vector<Range>& missing)
{
    std::vector<Range> result;
    for (const auto& [a, b] : missing) {
        for (double c = a; c < b - coverageTolerance; c += longestPiece)
            result.emplace_back(c, std::min(b, c + longestPiece));
    }
    return result;
}

QSize CutoutMaker::maskSize(QSizeF naturalSize)
{
    const double w = std::abs(naturalSize.width());
    const double h = std::abs(naturalSize.height());
    const double shorter = std::min(w, h);
    const double scale = shorter > longestShorterSide ? longestShorterSide / shorter : 1;
    auto even = [](double side) {
        const double rounded = std::round(side / 2); // half away from zero
        return std::max(2 * static_cast<int>(std::min(rounded, 1e6)), 2);
    };
    return QSize(even(w * scale), even(h * scale));
}

int CutoutMaker::orientation(const media::AffineTransform& transform)
{
    auto whole = [](double value) { return std::isfinite(value) ? std::round(value) : 2.0; };
    const double a = whole(transform.a), b = whole(transform.b), c = whole(transform.c), d = whole(transform.d);
    struct Entry {
        double a, b, c, d;
        int code;
    };
    static constexpr Entry table[] = {
        {1, 0, 0, 1, 1},  {-1, 0, 0, -1, 3}, {0, 1, -1, 0, 6}, {0, -1, 1, 0, 8},
        {-1, 0, 0, 1, 2}, {1, 0, 0, -1, 4},  {0, 1, 1, 0, 5},  {0, -1, -1, 0, 7},
    };
    for (const Entry& entry : table) {
        if (a == entry.a && b == entry.b && c == entry.c && d == entry.d)
            return entry.code;
    }
    return 1;
}

bool CutoutMaker::isStorageFull(std::exception_ptr error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        if (isFullDisk(failure))
            return true;
        // The error underneath, one level deep.
        try {
            std::rethrow_if_nested(failure);
        } catch (const std::exception& underlying) {
            return isFullDisk(underlying);
        } catch (...) {
        }
    } catch (...) {
    }
    return false;
}

CutoutFailure CutoutMaker::failure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CutoutFailure& failure) {
        return failure;
    } catch (...) {
    }
    return CutoutFailure(isStorageFull(error) ? CutoutFailure::Code::storageFull : CutoutFailure::Code::other);
}

double CutoutMaker::personShare(const QImage& mask)
{
    if (mask.isNull() || mask.format() != QImage::Format_Grayscale8)
        return 0;
    std::int64_t looked = 0;
    std::int64_t person = 0;
    for (int y = 0; y < mask.height(); y += 2) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); x += 2) {
            ++looked;
            person += row[x] >= 128 ? 1 : 0;
        }
    }
    return looked > 0 ? static_cast<double>(person) / static_cast<double>(looked) : 0;
}

CutoutProgress CutoutMaker::progressOf(const Run& run, double elapsed)
{
    const double fraction = run.total > 0 ? std::min(run.done / run.total, 1.0) : 1.0;
    if (run.frames >= 30 && run.done > 0) {
        const double left = std::max(run.total - run.done, 0.0) * elapsed / run.done;
        return CutoutProgress::working(fraction, std::max(std::ceil(left / 5) * 5, 5.0));
    }
    return CutoutProgress::working(fraction);
}

void CutoutMaker::reportProgress(const Run& run, const runtime::Clock& clock)
{
    run.progress->report(progressOf(run, secondsSince(run.began, clock)));
}

void CutoutMaker::checkPersonFrames(const std::vector<CutoutSegment>& files)
{
    std::int64_t seen = 0;
    std::int64_t total = 0;
    for (const CutoutSegment& file : files) {
        if (const auto counts = PersonFrames::fromSegment(file)) {
            seen += counts->seen;
            total += counts->total;
        }
    }
    if (total > 0 && static_cast<double>(seen) < 0.1 * static_cast<double>(total)) {
        for (const CutoutSegment& file : files)
            QFile::remove(file.url.toLocalFile());
        throw CutoutFailure(CutoutFailure::Code::noPerson);
    }
}

runtime::Task<void> CutoutMaker::runPiece(Piece piece, media::AssetTrackPtr track, std::shared_ptr<media::Asset> asset,
                                          int orientation, std::shared_ptr<CutoutSegmenting> segmenter,
                                          std::shared_ptr<CutoutConditions> conditions, std::shared_ptr<Run> run,
                                          int width, int height, std::shared_ptr<runtime::Clock> clock)
{
    // The track names its file; the asset stays alive for as long as the piece reads.
    (void)asset;
    for (;;) {
        const Run saved = *run;
        std::exception_ptr error;
        try {
            co_await runPieceOnce(piece, track, orientation, segmenter, conditions, run, width, height, clock);
            co_return;
        } catch (...) {
            error = std::current_exception();
        }
        if (runtime::isCancelled())
            throw runtime::CancellationError();
        try {
            std::rethrow_exception(error);
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (...) {
        }
        if (!co_await conditions->isInBackground())
            throw failure(error);
        // Failed while in the background (the system may have taken the model's
        // resources): wait for the foreground and make the whole piece again.
        run->progress->report(CutoutProgress::paused());
        *run = saved;
        while (co_await conditions->isInBackground())
            co_await runtime::sleepFor(std::chrono::milliseconds(500), clock);
    }
}

runtime::Task<void> CutoutMaker::runPieceOnce(Piece piece, media::AssetTrackPtr track, int orientation,
                                              std::shared_ptr<CutoutSegmenting> segmenter,
                                              std::shared_ptr<CutoutConditions> conditions, std::shared_ptr<Run> run,
                                              int width, int height, std::shared_ptr<runtime::Clock> clock)
{
    std::unique_ptr<media::VideoTrackReader> reader;
    try {
        reader = std::make_unique<media::VideoTrackReader>(*track);
    } catch (const std::exception&) {
        throw CutoutFailure(CutoutFailure::Code::unreadable);
    }
    media::VideoTrackReader* readerPointer = reader.get();
    runtime::CancellationHandler stopReading([readerPointer] { readerPointer->cancel(); });

    const media::MediaTime start = media::MediaTime::fromSeconds(piece.start, media::kTimescale);
    auto writer = std::make_shared<MaskWriter>(partialURL(piece), orientation, start, width, height);
    std::int64_t total = 0;
    std::int64_t seen = 0;
    double lastCovered = piece.start;
    std::optional<double> lastUsed;

    // Frames in order from the one shown at the piece's start.
    auto readFrame = [&](const media::MediaTime& time) -> std::optional<media::DecodedFrame> {
        try {
            return reader->frameAt(time);
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (const std::exception&) {
            throw CutoutFailure(CutoutFailure::Code::unreadable);
        }
    };

    std::exception_ptr failed;
    try {
        std::optional<media::DecodedFrame> frame = readFrame(start);
        while (frame) {
            runtime::checkCancellation();
            if (conditions->thermalState() == machine::ThermalState::critical) {
                run->progress->report(CutoutProgress::paused());
                for (auto state = conditions->thermalState();
                     state != machine::ThermalState::nominal && state != machine::ThermalState::fair;
                     state = conditions->thermalState())
                    co_await runtime::sleepFor(std::chrono::seconds(1), clock);
            }
            const double t = frame->presentationTime.seconds();
            if (!(t < piece.end))
                break;
            if (!frame->isNull() && !(lastUsed && t < *lastUsed + kFrameSpacing)) {
                QImage mask = segmenter->segment(
                    frames::VideoFrame{frame->image, frame->presentationTime, true}, orientation);
                co_await writer->append(mask, media::MediaTime::fromSeconds(std::max(t, piece.start), media::kTimescale));
                ++total;
                if (personShare(mask) >= 0.01)
                    ++seen;
                run->done += std::max(0.0, t - lastCovered);
                lastCovered = std::max(t, lastCovered);
                ++run->frames;
                reportProgress(*run, *clock);
                lastUsed = t;
            }
            const media::MediaTime next = frame->endTime;
            if (!next.isNumeric() || next <= frame->presentationTime)
                break;
            auto following = readFrame(next);
            if (!following || following->presentationTime <= frame->presentationTime)
                break;
            frame = std::move(following);
        }

        const QUrl finalFile = finalURL(piece, seen, total);
        const auto& movie = writer->writer();
        movie->markAsFinished();
        movie->endSession(media::MediaTime::fromSeconds(piece.end, media::kTimescale));
        co_await finishThroughHandler(movie);
        if (movie->status() != mediaexport::MovieFileWriter::Status::completed) {
            const auto error = movie->error();
            writer->cancel();
            if (error)
                std::rethrow_exception(error);
            throw CutoutFailure(CutoutFailure::Code::other);
        }
        std::filesystem::rename(std::filesystem::path(writer->partial().toLocalFile().toStdString()),
                                std::filesystem::path(finalFile.toLocalFile().toStdString()));
    } catch (...) {
        failed = std::current_exception();
    }
    if (failed) {
        reader->cancel();
        writer->cancel();
        std::rethrow_exception(failed);
    }
    run->done += std::max(0.0, piece.end - lastCovered);
    reportProgress(*run, *clock);
}

} // namespace YDVideoEditorCore
