#pragma once
// Media with real speech in it, for tests: a sentence spoken by espeak-ng (US English
// voice), put by ffmpeg into a small movie (a plain picture, H.264, and AAC sound) or an
// M4A of the sound alone. Blocking; empty text on failure, with ffmpeg's or espeak-ng's
// complaint in `error`.
//
//   const QString movie = speech::test::spokenMovie(folder.filePath("a.mp4"), "hello there");

#include <QString>

#include <cstdint>
#include <vector>

namespace speech::test {

struct SpokenMediaOptions {
    // Silence before the first word, in seconds.
    double leadingSilence = 0.3;
    // Words per minute.
    int speed = 160;
    // espeak-ng's voice; "en-us+klatt" (its Klatt synthesizer) is heard far better by
    // the recognizer than the default one.
    QString voice = QStringLiteral("en-us");
    bool withPicture = true; // false: an M4A of the sound alone
    // The picture: an ffmpeg lavfi source ("color=c=gray", "testsrc2"), its size and rate.
    QString pictureSource = QStringLiteral("color=c=gray");
    int width = 64;
    int height = 64;
    int frameRate = 10;
    // At least this long, in seconds, padded with silence; 0 ends 0.3 s after the words.
    double minimumDuration = 0;
};

QString spokenMovie(const QString& path, const QString& sentence, const SpokenMediaOptions& options = {},
                    QString* error = nullptr);

// The sentence as mono 16-bit samples at `sampleRate` (espeak-ng, resampled by ffmpeg),
// after `leadingSilence` seconds of silence; empty on failure.
std::vector<std::int16_t> spokenSamples(const QString& sentence, int sampleRate, const SpokenMediaOptions& options = {},
                                        QString* error = nullptr);

} // namespace speech::test
