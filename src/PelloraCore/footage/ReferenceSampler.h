#pragma once
// Turns a reference video (one the user picks so an auto edit can copy its pacing and
// overlays) into the small folder of samples the service analyses: "audio.m4a" (the
// audio track, at most 10 MiB), "strip.raw" (a 32 × 32 full-range luma picture every
// 100 ms, back to back, upright, no header), "frames/<ms>.jpg" (a 512-pixel-wide JPEG
// every 500 ms) and "poster.jpg" (longer side 640, at min(1 s, duration ÷ 10)).
//
//   const auto samples = co_await ReferenceSampler().sample(video, folder);
//   for (const auto ms : samples.frameTimesMs) send(samples.frameURL(ms));
//
// Every sample time lies strictly before the duration and shows the frame on screen
// then (the last one presented at or before it; the first frame for earlier times).
// The video is decoded once, front to back. Pictures are turned upright by the video
// track's display transform, read as one of the eight orientations (anything else
// leaves them as stored). Each JPEG is at quality 70, else 40, at most 256 KiB.
//
// `sample` runs on the thread pool (several runs on different folders may go at once)
// and owns the folder for the run: it is cleared first, and a failed run leaves what it
// wrote. It throws ReferenceSamplingFailure, or runtime::CancellationError when the
// calling task is cancelled (checked after the audio file and before every picture).

#include "platform/media/AffineTransform.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <exception>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

namespace PelloraCore {

struct ReferenceSamples {
    double durationSeconds = 0;
    QUrl audio;  // "audio.m4a"
    QUrl strip;  // "strip.raw"
    QUrl poster; // "poster.jpg"
    std::vector<std::int64_t> frameTimesMs; // ascending
    QUrl folder;

    // The folder's "frames/<milliseconds>.jpg".
    QUrl frameURL(std::int64_t milliseconds) const;

    friend bool operator==(const ReferenceSamples&, const ReferenceSamples&) = default;
};

class ReferenceSamplingFailure : public std::exception {
public:
    enum class Kind { tooLong, tooShort, noAudio, unreadable };

    static ReferenceSamplingFailure tooLong(double seconds) { return {Kind::tooLong, seconds}; }
    static ReferenceSamplingFailure tooShort(double seconds) { return {Kind::tooShort, seconds}; }
    static ReferenceSamplingFailure noAudio() { return {Kind::noAudio, 0}; }
    static ReferenceSamplingFailure unreadable() { return {Kind::unreadable, 0}; }

    Kind kind() const { return kind_; }
    // The video's duration, for tooLong and tooShort.
    double seconds() const { return seconds_; }
    const char* what() const noexcept override { return "ReferenceSamplingFailure"; }
    // Same case, and the same seconds as numbers.
    friend bool operator==(const ReferenceSamplingFailure& x, const ReferenceSamplingFailure& y)
    {
        return x.kind_ == y.kind_ && x.seconds_ == y.seconds_;
    }

private:
    ReferenceSamplingFailure(Kind kind, double seconds) : kind_(kind), seconds_(seconds) {}
    Kind kind_;
    double seconds_;
};

class ReferenceSampler {
public:
    struct Rules {
        std::int64_t stripFPS = 10;
        std::int64_t stripSide = 32;
        std::int64_t frameEveryMs = 500;
        std::int64_t frameWidth = 512;
        std::int64_t posterLongSide = 640;
        std::int64_t maximumJPEGBytes = 262144;
        double shortestSeconds = 1.0;
        double longestSeconds = 180.0;

        static const Rules standard;
        friend bool operator==(const Rules&, const Rules&) = default;
    };

    // The linear part of the display transform, each term rounded to a whole number.
    struct Orientation {
        int a = 1, b = 0, c = 0, d = 1;

        static Orientation of(const media::AffineTransform& transform);
        // 1 up, 2 up mirrored, 3 down, 4 down mirrored, 5 left mirrored, 6 right,
        // 7 right mirrored, 8 left; 1 for anything outside those eight.
        int imageOrientation() const;
        // A stored picture turned upright (unchanged for orientation 1).
        QImage upright(const QImage& stored) const;
        // A stored side × side byte square turned upright the same way.
        QByteArray upright(const QByteArray& square, int side) const;

        friend bool operator==(const Orientation&, const Orientation&) = default;
    };

    // The audio file's byte budget and seconds limit.
    static constexpr std::int64_t audioBytes = 10'485'760;
    static constexpr std::int64_t audioSeconds = 1800;

    explicit ReferenceSampler(Rules rules = Rules::standard) : rules(rules) {}

    runtime::Task<ReferenceSamples> sample(QUrl video, QUrl folder) const;

    const Rules rules;

private:
    // The run itself, with its rules by value: a task may outlive the sampler it came from.
    static runtime::Task<ReferenceSamples> sampleWith(Rules rules, QUrl video, QUrl folder);
};

} // namespace PelloraCore
