// Exporting 1080 x 1920, 30 fps edits beside the ffmpeg command line doing the nearest
// job, in the same run: each export a child process of its own (wall time, CPU time and
// memory peak from wait4), the runs interleaved, medians printed.
//
// - plain: 10 cuts from two sources (60 s, or 15 s with --short), nothing drawn; the
//   command line trims each cut with an input seek, concatenates, scales and encodes
//   with the same x264 preset and rate control, AAC, faststart.
// - overlay: the same edit with a caption box over the middle third; the command line
//   draws a box and a text there (drawbox, drawtext).
// - tree / burn-in: the same edit with caption lines as the renderer gets them (an
//   overlay tree of line pictures, a new line every half second, each popping in), once
//   through the renderer's overlay pass and once burned in by its overlay burner.
// - captioned edit: the same edit as a project with captions on, its two sources'
//   transcripts of distinct words (a word every 0.4 s), exported whole by the renderer
//   as the application does (`exportVideo`); the command line draws a box and a
//   changing text over the whole edit. Both sides follow --size and --fps; with --take
//   both export the take's captioned edit of the first of --words (the command line
//   cropping the take to fill the frame, as the edit does).
// - late cut: a 5 s cut at 0, 60 and 170 s of a 3-minute take; the command line seeks
//   on the input.
// - quality: a plain 20 s export against its source (PSNR, SSIM), beside the command
//   line's direct encode and its way through BGRA.
// - encoder alone: the plain edit's frames decoded beforehand into a raw YUV file (not
//   timed), then encoded by the command line with the export's video settings and
//   nothing else: no decode, no compose, no audio. The plain export's ratio to it is the
//   share of the export's other work that does not hide behind the encoder.
//
// - joins: after the plain pair, the sound at each of its joins against the source's at
//   the cut, for both sides: a cut's first sample must be its source's own.
//
// - captions of N words (1,000, 10,000 and 27,000): an edit of one take whose transcript
//   holds N distinct words at 150 a minute (6.7 minutes to 3 hours), captions on,
//   exported by the renderer as the application does until its first 20 s are composed,
//   then cancelled: the time from the export's start to its first composed frame and
//   the resident memory then, the frames composed a second after it, the peak, and the
//   resident memory as the export starts and once it has ended and what it freed has
//   been given back (7 s after). Goal: the first frame's time and memory at 27,000 words
//   within 1.2 × of 1,000. The take is ffmpeg's test pattern at 270 × 480 (scaled up by
//   the export), made once. Past 27,000 words the words come closer (the take stays at
//   the 3 hours the limits allow: 64,800 words are one every 1/6 s). Options of these
//   cases, for the edits the table does not cover:
//     --words=N[,N...]    the word counts (the first is the one the others are held to)
//     --look=PRESET       a caption preset (karaoke, plate, caps, subtitle, bubble, ...)
//     --size=720|1080|2160, --fps=24|30|60   the export's resolution and frame rate
//     --aspect=9:16|4:5|1:1|16:9   the edit's shape (9:16 unless given)
//     --text=mixed        words of emoji, right-to-left and CJK text and long words
//     --cuts=N            the take cut into N clips (a second left out between two, at
//                         most half a clip), 1 to 100,000; a count outside ends the bench
//     --intercut          between two of those a 2 s clip of another take with its sound,
//                         at 1, 1.5 or 0.75 times in turn; every third of the take's at 1.25
//     --overlays=N        N text overlays and N pictures spread over the edit
//     --captions=off      the same edit with its captions turned off (the words still there)
//     --take=FILE         the take made of FILE (any source: 4K, a variable frame rate, sound
//                         at 44.1 kHz) joined to itself by stream copy in place of the test
//                         pattern, as long as the most words asked need; --intercut then
//                         mixes it with the 1080 x 1920, 48 kHz source
//
//   build/bench/export_bench [work folder] [--short] [--runs N] [--only TEXT] [captions' options]
//     (--only: the pairs whose name holds TEXT, without the quality measure; "captions"
//      runs only the captions of N words)
//   build/bench/export_bench --ours <folder> <out.mp4> <job> [--short]    # one export
//     (job "captions<N>" stops after 20 s of the edit, "captions<N>:whole" exports it
//      all; each writes its figures to <out.mp4>.figures)
//
// The sources are ffmpeg's test pattern, H.264 with a key frame every 2 s (what phones
// write), and a stereo tone; they stay in the work folder.

#include "YDVideoEditorCore/audio/AudioCleaner.h"
#include "YDVideoEditorCore/render/renderer/VideoRenderer.h"

#include "edit-model/YDVideoEditModel/CaptionPreset.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "platform/layers/Layer.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/VideoComposition.h"
#include "platform/mediaexport/ExportSession.h"
#include "platform/mediaexport/values/EncoderSettings.h"
#include "platform/runtime/FreedMemory.h"
#include "resident_mappings.h"
#include "temporary_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kRate = 30;
constexpr int kSourceSeconds = 40;
constexpr int kLongSourceSeconds = 180;
constexpr int kCuts = 10;
// 6 s cuts make the 60 s edit; "--short" makes them 1.5 s (a 15 s edit).
double kCutSeconds = 6;
constexpr double kLateCutSeconds = 5;
constexpr int kLateCutStarts[] = {0, 60, 170};
constexpr double kQualitySeconds = 20;

// Cut k: source k % 2, from this second.
int cutStart(int k) { return (k * 7) % (kSourceSeconds - 6); }
double editSeconds() { return kCuts * kCutSeconds; }
// The overlay shows over the middle third of the edit.
double overlayStart() { return editSeconds() / 3; }
double overlayEnd() { return 2 * editSeconds() / 3; }

QString sourcePath(const QString& folder, int source) { return folder + QStringLiteral("/source%1.mp4").arg(source); }
QString longSourcePath(const QString& folder) { return folder + QStringLiteral("/take.mp4"); }

// The captioned edits of N words: one take, a word every 0.4 s, or closer where that
// would pass the longest take.
constexpr double kWordSpacing = 0.4;
constexpr double kWordSeconds = 0.3;
constexpr double kLongestTakeSeconds = 3 * 3600;
std::vector<int> captionWordCounts = {1000, 10000, 27000};
constexpr double kCaptionStretchSeconds = 20;
// The captions' options (the header says what each does), handed on to each child.
struct CaptionOptions {
    QString look;
    int size = 1080;
    int rate = kRate;
    bool mixedText = false;
    int cuts = 1;
    bool intercut = false;
    int overlays = 0;
    bool captionsOff = false;
    YDVideoEditModel::EditAspect aspect = YDVideoEditModel::EditAspect::ratio9x16;
    QString takePiece;
    QStringList arguments;
    // "--words=..." as given: a child finds the take its parent made by the counts.
    QString words;
} captionOptions;
double wordSpacing(int words) { return std::min(kWordSpacing, kLongestTakeSeconds / std::max(words, 1)); }
// How long an ended export's child waits before it reads what stays resident: the freed
// memory is given back a second after the export's last ask, and what it freed just
// after that five seconds later.
constexpr double kGiveBackSeconds = 7;
double captionTakeSeconds(int words) { return words * wordSpacing(words) + 1; }
// A given piece joined to itself only as long as the most words asked need: a 4K piece
// joined to the 3 hours of 64,800 words fills 26 GB of disk.
double captionPieceTakeSeconds()
{
    const int most = captionWordCounts.empty() ? 1 : *std::max_element(captionWordCounts.begin(), captionWordCounts.end());
    return captionTakeSeconds(most);
}
QString captionTakePath(const QString& folder)
{
    if (captionOptions.takePiece.isEmpty())
        return folder + QStringLiteral("/captions-take.mp4");
    // A take of its own per piece and length, so a run with another piece, or with more
    // words than the take holds, never reuses it.
    return folder + QStringLiteral("/captions-take-%1-%2s.%3")
                        .arg(QFileInfo(captionOptions.takePiece).completeBaseName())
                        .arg(std::lround(captionPieceTakeSeconds()))
                        .arg(QFileInfo(captionOptions.takePiece).suffix());
}

// Written by ffmpeg's own test source (moving colour bars, a gradient, a clock), fast
// to make at this size.
void makeSource(const QString& path, int seconds, double tone)
{
    if (QFileInfo::exists(path))
        return;
    std::fprintf(stderr, "writing %s ...\n", qPrintable(path));
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                             QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4").arg(kWidth).arg(kHeight).arg(kRate).arg(seconds),
                             "-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=%2").arg(tone).arg(seconds),
                             "-ac", "2", "-c:v", "libx264", "-preset", "ultrafast", "-crf", "20", "-g",
                             QString::number(2 * kRate), "-keyint_min", QString::number(2 * kRate), "-sc_threshold", "0",
                             "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k", path});
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

void makeSources(const QString& folder)
{
    for (int source = 0; source < 2; ++source)
        makeSource(sourcePath(folder, source), kSourceSeconds, 330.0 + 110 * source);
    makeSource(longSourcePath(folder), kLongSourceSeconds, 550.0);
}

// The take of the captioned edits, as long as the longest: two minutes of the test
// pattern at 270 x 480, joined to itself by stream copy (fast to make, small to keep).
void makeCaptionTake(const QString& folder)
{
    const QString path = captionTakePath(folder);
    if (QFileInfo::exists(path))
        return;
    const bool ownPiece = captionOptions.takePiece.isEmpty();
    const QString piece = ownPiece ? folder + QStringLiteral("/captions-piece.mp4")
                                   : QFileInfo(captionOptions.takePiece).absoluteFilePath();
    const QString list = folder + QStringLiteral("/captions-pieces.txt");
    QProcess process;
    double pieceSeconds = 120;
    bool made = true;
    if (ownPiece) {
        process.start("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                 QStringLiteral("testsrc=size=270x480:rate=%1:duration=%2").arg(kRate).arg(pieceSeconds),
                                 "-f", "lavfi", "-i",
                                 QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(pieceSeconds),
                                 "-ac", "2", "-c:v", "libx264", "-preset", "veryfast", "-crf", "28", "-g",
                                 QString::number(2 * kRate), "-keyint_min", QString::number(2 * kRate), "-sc_threshold",
                                 "0", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k", piece});
        made = process.waitForFinished(-1) && process.exitCode() == 0;
    } else {
        process.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", piece});
        made = process.waitForFinished(-1) && process.exitCode() == 0;
        pieceSeconds = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble();
        made = made && pieceSeconds >= 1;
    }
    // As long as the most words the limits allow need (a given piece: the most asked).
    const double takeSeconds = ownPiece ? captionTakeSeconds(64800) : captionPieceTakeSeconds();
    const int pieces = made ? int(std::ceil(takeSeconds / pieceSeconds)) : 0;
    std::fprintf(stderr, "writing %s (%.0f s) ...\n", qPrintable(path), pieces * pieceSeconds);
    QString quoted = piece;
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    if (QFile file(list); made && file.open(QIODevice::WriteOnly))
        for (int i = 0; i < pieces; ++i)
            file.write(QStringLiteral("file '%1'\n").arg(quoted).toUtf8());
    if (made) {
        process.start("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "concat", "-safe", "0", "-i", list, "-c", "copy",
                                 path + ".partial.mp4"});
        made = process.waitForFinished(-1) && process.exitCode() == 0 && QFile::rename(path + ".partial.mp4", path);
    }
    if (ownPiece)
        QFile::remove(piece);
    QFile::remove(list);
    if (!made) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

struct Cut {
    QString path;
    media::MediaTime start;
    media::MediaTime duration;
    int seconds; // the source's length
};

// The edits a job exports.
std::vector<Cut> cutsOf(const QString& folder, const QString& job)
{
    const auto time = [](double seconds) { return media::MediaTime(std::llround(seconds * 600), 600); };
    if (job.startsWith("late")) {
        const int start = job.mid(4).toInt();
        return {{longSourcePath(folder), time(start), time(kLateCutSeconds), kLongSourceSeconds}};
    }
    if (job == "quality")
        return {{sourcePath(folder, 0), time(0), time(kQualitySeconds), kSourceSeconds}};
    std::vector<Cut> cuts;
    for (int k = 0; k < kCuts; ++k)
        cuts.push_back({sourcePath(folder, k % 2), time(cutStart(k)), time(kCutSeconds), kSourceSeconds});
    return cuts;
}

// The tracks of a source as the writer laid them out: video first, then audio.
media::AssetTrackPtr sourceTrack(const Cut& cut, media::MediaType type)
{
    auto track = std::make_shared<media::AssetTrack>();
    track->trackID = type == media::MediaType::video ? 1 : 2;
    track->streamIndex = type == media::MediaType::video ? 0 : 1;
    track->mediaType = type;
    track->url = QUrl::fromLocalFile(cut.path);
    track->timeRange = {media::MediaTime::zero(), media::MediaTime(cut.seconds, 1)};
    if (type == media::MediaType::video) {
        track->naturalSize = QSizeF(kWidth, kHeight);
        track->nominalFrameRate = kRate;
    }
    return track;
}

// One caption line's picture: bold text on a box, as the caption drawing makes them.
QImage linePicture(int line)
{
    QImage picture(900, 140, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0, 0, 0, 160));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setPixelSize(70);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Caption line %1").arg(line));
    return picture;
}

// Caption lines over the middle third, a new one every half second, each shown by a
// stepped opacity track and popping in (scaled about its centre over 0.16 s), as the
// overlay tree's caption lines are.
layers::LayerPtr captionTree()
{
    const double duration = editSeconds();
    auto root = layers::Layer::make(QRectF(0, 0, kWidth, kHeight));
    int line = 0;
    for (double start = overlayStart(); start < overlayEnd(); start += 0.5, ++line) {
        const double end = std::min(start + 0.5, overlayEnd());
        auto layer = layers::Layer::make(QRectF(90, 1400, 900, 140));
        layer->contents = linePicture(line);
        layer->opacity = 0;
        layer->addAnimation(QStringLiteral("visibility"),
                            layers::KeyframeAnimation::stepped(QStringLiteral("opacity"), {0, 1, 0},
                                                               {0, start / duration, end / duration, 1},
                                                               layers::kZeroTime, duration));
        layer->addAnimation(QStringLiteral("pop"),
                            layers::KeyframeAnimation::linear(
                                QStringLiteral("transform.scale"), {0.82, 0.82, 1.07, 1, 1},
                                {0, start / duration, (start + 0.08) / duration, (start + 0.16) / duration, 1},
                                layers::kZeroTime, duration));
        root->addSublayer(layer);
    }
    return root;
}

// The renderer's overlay pass over `built`, or its burn-in when `burnsIn`.
int renderTree(YDVideoEditorCore::BuiltComposition built, const QString& out, bool burnsIn)
{
    const YDVideoEditorCore::VideoRenderer renderer({.usesCoreAnimationTool = !burnsIn});
    const auto start = std::chrono::steady_clock::now();
    auto handle = runtime::spawnOnMain([&]() -> runtime::Task<int> {
        const auto [path, reason] = co_await renderer.coreAnimationPass(
            captionTree(), built, QUrl::fromLocalFile(out), [](double) {}, editSeconds());
        co_return path == YDVideoEditorCore::ExportReport::Path::burnedIn ? 1 : 0;
    });
    // Blocks until events come (the task's steps arrive as events), so that waiting
    // costs no core of its own.
    while (!handle.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    try {
        const int path = handle.get();
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "%s: %.2f s\n", path == 1 ? "burned in" : "overlay pass", total);
        return path == int(burnsIn) ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "export failed: %s\n", error.what());
        return 1;
    }
}

QUuid benchId(int n)
{
    return QUuid(static_cast<uint>(n), 0x1234, 0x4567, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67);
}

// Word `index` of a transcript: its number's hexadecimal digits as syllables, so every
// word differs from every other (and draws a picture of its own), one to four syllables
// long; every seventh ends a sentence.
QString distinctWord(int index)
{
    static const char* const syllables[] = {"ka", "lo", "mi", "re", "su", "ta", "ne", "vo",
                                            "pi", "da", "ru", "fe", "zo", "gu", "bi", "sha"};
    QString word;
    int rest = index;
    do {
        word.prepend(QLatin1String(syllables[rest % 16]));
        rest /= 16;
    } while (rest > 0);
    if (captionOptions.mixedText) {
        // Emoji, right-to-left, CJK and a long word among the plain ones, each still its own.
        static const char16_t* const others[] = {u"\U0001F600\U0001F389", u"\u0645\u0631\u062D\u0628\u0627",
                                                 u"\u05E9\u05DC\u05D5\u05DD", u"\u4F60\u597D\u4E16\u754C",
                                                 u"\u3053\u3093\u306B\u3061\u306F",
                                                 u"extraordinarilyunderstandable"};
        if (index % 3 == 1)
            word = QString::fromUtf16(others[(index / 3) % std::size(others)]) + word;
    }
    return index % 7 == 6 ? word + QLatin1Char('.') : word;
}

// A transcript of `count` distinct words from word `first` on, a word every `spacing` s.
YDVideoEditModel::TranscriptWords distinctWords(int first, int count, double spacing = kWordSpacing)
{
    std::vector<YDVideoEditModel::EditWord> words;
    words.reserve(std::size_t(count));
    const double seconds = kWordSeconds * spacing / kWordSpacing;
    for (int i = 0; i < count; ++i)
        words.emplace_back(distinctWord(first + i), i * spacing, i * spacing + seconds);
    return YDVideoEditModel::TranscriptWords(words);
}

// The captioned edit of `words` words over the one long take, or (`words` 0) the plain
// edit's cuts with captions of their sources' words.
YDVideoEditModel::EditProject captionedEdit(const QString& folder, int words, YDVideoEditorCore::VideoRenderer::Media& media)
{
    YDVideoEditModel::EditProject project;
    std::vector<YDVideoEditModel::EditClip> clips;
    if (words > 0) {
        const QUuid take = benchId(1);
        media[take] = media::Asset::make(QUrl::fromLocalFile(captionTakePath(folder)));
        project.transcripts.set(take, distinctWords(0, words, wordSpacing(words)));
        // One clip, or N with a second left out between two.
        const int cuts = std::max(1, captionOptions.cuts);
        const double length = captionTakeSeconds(words) / cuts;
        if (captionOptions.intercut)
            media[benchId(2)] = media::Asset::make(QUrl::fromLocalFile(sourcePath(folder, 0)));
        for (int k = 0; k < cuts; ++k) {
            clips.push_back({.id = benchId(100 + k), .source = take, .inPoint = k * length,
                             .outPoint = (k + 1) * length - (k + 1 < cuts ? std::min(1.0, length / 2) : 0),
                             .speed = captionOptions.intercut && k % 3 == 2 ? 1.25 : 1.0});
            if (captionOptions.intercut && k + 1 < cuts) {
                const double from = (k * 7) % (kSourceSeconds - 2);
                const double speed = std::array{1.0, 1.5, 0.75}[std::size_t(k % 3)];
                // Past the take's own clips' ids, however many cuts: two clips of one id
                // would share their sound's owner.
                clips.push_back({.id = benchId(std::max(3000, 100 + cuts) + k), .source = benchId(2), .inPoint = from,
                                 .outPoint = from + 2 * speed, .speed = speed});
            }
        }
    } else {
        for (int source = 0; source < 2; ++source) {
            media[benchId(1 + source)] = media::Asset::make(QUrl::fromLocalFile(sourcePath(folder, source)));
            const int count = int((kSourceSeconds - 1) / kWordSpacing);
            project.transcripts.set(benchId(1 + source), distinctWords(source * count, count));
        }
        int k = 0;
        for (const Cut& cut : cutsOf(folder, QStringLiteral("plain"))) {
            clips.push_back({.id = benchId(100 + k), .source = benchId(1 + k % 2), .inPoint = cut.start.seconds(),
                             .outPoint = cut.start.seconds() + cut.duration.seconds()});
            ++k;
        }
    }
    project.clips = clips;
    project.aspect = captionOptions.aspect;
    project.captions.enabled = !captionOptions.captionsOff;
    if (!captionOptions.look.isEmpty()) {
        const auto preset = YDVideoEditModel::fromRaw<YDVideoEditModel::CaptionPreset>(QStringView(captionOptions.look));
        if (!preset) {
            std::fprintf(stderr, "no caption preset %s\n", qPrintable(captionOptions.look));
            std::exit(2);
        }
        project.captions.preset = *preset;
        project.captions.look = YDVideoEditModel::look(*preset);
    }
    // Text overlays and pictures spread over the edit, 4 s each.
    std::vector<YDVideoEditModel::EditText> texts;
    std::vector<YDVideoEditModel::EditImage> images;
    const double edit = words > 0 ? captionTakeSeconds(words) : editSeconds();
    for (int k = 0; k < captionOptions.overlays; ++k) {
        const double at = edit * k / captionOptions.overlays;
        texts.emplace_back(benchId(5000 + k), QStringLiteral("Overlay %1").arg(k), at, at + 4, 0.5, 0.2, 1.0,
                           YDVideoEditModel::EditTextFont::system, YDVideoEditModel::EditTextStyle::plain,
                           QStringLiteral("#FFEE00"));
        images.emplace_back(benchId(7000 + k), benchId(9000 + k % 8), at + 1, at + 5, 0.3, 0.35, 0.3);
    }
    project.texts = texts;
    project.images = images;
    return project;
}

// How long an edit plays: its clips' spans at their speeds, end to end (the take's own
// length only while it is one clip at 1x).
double editSecondsOf(const YDVideoEditModel::EditProject& project)
{
    double seconds = 0;
    for (const YDVideoEditModel::EditClip& clip : project.clips)
        seconds += (clip.outPoint - clip.inPoint) / clip.speed;
    return seconds;
}

// The pictures of the overlays: eight of 400 x 400.
YDVideoEditorCore::OverlayImages overlayPictures()
{
    YDVideoEditorCore::OverlayImages pictures;
    if (captionOptions.overlays == 0)
        return pictures;
    for (int k = 0; k < 8; ++k) {
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromHsv(k * 45, 200, 230, 200));
        QPainter(&image).fillRect(100, 100, 200, 200, Qt::white);
        pictures.emplace(benchId(9000 + k), image);
    }
    return pictures;
}

// The export's resolution and frame rate from the options.
YDVideoEditModel::ExportSettings exportSettings()
{
    using Resolution = YDVideoEditModel::ExportSettings::Resolution;
    const Resolution resolution = captionOptions.size >= 2160 ? Resolution::p2160
        : captionOptions.size <= 720                          ? Resolution::p720
                                                              : Resolution::p1080;
    return YDVideoEditModel::ExportSettings(resolution, captionOptions.rate);
}

// "VmRSS" of this process, in MB.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Lets the main loop run for `seconds`, asleep between its events (a loop of
// processEvents returns at once when none waits, and would spin a core).
void runEventsFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(std::llround(seconds * 1000)), &loop, &QEventLoop::quit);
    loop.exec();
}

// A captioned edit exported through the renderer: whole, or (`stretch` > 0) until that
// many seconds of it are composed. Writes "<seconds to the first composed frame> <MB
// resident then> <frames composed a second after it> <MB resident before the export>
// <MB resident once it has ended and what it freed has been given back>" to
// <out>.figures; without `givenBack` it writes none and ends with the export.
int runCaptioned(const QString& folder, const QString& out, int words, double stretch, bool givenBack = true)
{
    YDVideoEditorCore::VideoRenderer::Media media;
    const YDVideoEditModel::EditProject project = captionedEdit(folder, words, media);
    std::mutex mutex;
    std::shared_ptr<mediaexport::ExportSession> session;
    YDVideoEditorCore::VideoRenderer::Environment environment;
    environment.makeSession = [&](std::shared_ptr<const media::Composition> composition) {
        auto made = YDVideoEditorCore::VideoRenderer::Environment::defaultSession(std::move(composition));
        std::lock_guard lock(mutex);
        session = made;
        return made;
    };
    const YDVideoEditorCore::VideoRenderer renderer(YDVideoEditorCore::VideoRenderer::Options{}, environment);
    const auto cleaner = YDVideoEditorCore::AudioCleaner::create(folder + QStringLiteral("/CleanAudio"));
    using Clock = std::chrono::steady_clock;
    const double beforeMegabytes = residentMegabytes();
    const bench::ResidentMappings beforeMappings = bench::residentMappings(QCoreApplication::applicationPid());
    const auto start = Clock::now();
    auto handle = runtime::spawnOnMain([&]() -> runtime::Task<int> {
        co_await renderer.exportVideo({.project = project,
                                       .media = media,
                                       .images = overlayPictures(),
                                       .masks = {},
                                       .settings = exportSettings(),
                                       .features = YDVideoEditModel::VideoEditorFeatures::all,
                                       .audioCleaner = cleaner,
                                       .destination = QUrl::fromLocalFile(out),
                                       .progress = [](double) {}});
        co_return 0;
    });
    std::optional<Clock::time_point> first;
    double firstMegabytes = 0;
    double rate = 0;
    bool stopped = false;
    // The composed frames, looked at every 5 ms.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::shared_ptr<mediaexport::ExportSession> current;
        {
            std::lock_guard lock(mutex);
            current = session;
        }
        if (!current || stopped)
            return;
        const auto paths = current->framePaths();
        const std::int64_t composed = paths.drawn + paths.undrawn;
        if (composed > 0 && !first) {
            first = Clock::now();
            firstMegabytes = residentMegabytes();
        }
        if (first && stretch > 0 && composed >= std::llround(stretch * captionOptions.rate)) {
            rate = double(composed) / std::chrono::duration<double>(Clock::now() - *first).count();
            stopped = true;
            handle.cancel();
        }
    });
    watch.start(5);
    while (!handle.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    try {
        handle.get();
    } catch (const runtime::CancellationError&) {
        if (!stopped) {
            std::fprintf(stderr, "export cancelled\n");
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "export failed: %s\n", error.what());
        return 1;
    }
    if (!first)
        return 1;
    if (stretch <= 0) {
        const auto paths = session->framePaths();
        rate = double(paths.drawn + paths.undrawn) / std::chrono::duration<double>(Clock::now() - *first).count();
    }
    // The export has ended: its session goes as the application's does, and the freed
    // memory is given back a second after the export's last ask and again five later.
    watch.stop();
    {
        std::lock_guard lock(mutex);
        session.reset();
    }
    if (!givenBack)
        return 0;
    runEventsFor(kGiveBackSeconds);
    const double afterMegabytes = residentMegabytes();
    // Where what stayed lies, for a run of one export (the table's children say nothing).
    std::fprintf(stderr, "resident as the export started and once given back:\n");
    bench::printResidentChange(beforeMappings, bench::residentMappings(QCoreApplication::applicationPid()), "  ", stderr);
    QFile figures(out + QStringLiteral(".figures"));
    if (!figures.open(QIODevice::WriteOnly))
        return 1;
    figures.write(QStringLiteral("%1 %2 %3 %4 %5\n")
                      .arg(std::chrono::duration<double>(*first - start).count())
                      .arg(firstMegabytes)
                      .arg(rate)
                      .arg(beforeMegabytes)
                      .arg(afterMegabytes)
                      .toUtf8());
    return 0;
}

int runOurs(const QString& folder, const QString& out, const QString& job)
{
    if (job.startsWith("captions")) {
        const QStringList parts = job.mid(8).split(':');
        return runCaptioned(folder, out, parts[0].toInt(), parts.value(1) == "whole" ? 0 : kCaptionStretchSeconds);
    }
    // Timed beside the command line: it ends with the export, without the wait for the
    // memory given back after it.
    if (job == "captioned")
        return runCaptioned(folder, out, captionOptions.takePiece.isEmpty() ? 0 : captionWordCounts.front(), 0, false);

    auto composition = std::make_shared<media::Composition>();
    const auto video = composition->addMutableTrack(media::MediaType::video);
    const auto audio = composition->addMutableTrack(media::MediaType::audio);
    media::MediaTime at = media::MediaTime::zero();
    for (const Cut& cut : cutsOf(folder, job)) {
        const media::MediaTimeRange range{cut.start, cut.duration};
        // One track description per cut, as the editor's loaded sources give them.
        video->insertTimeRange(range, sourceTrack(cut, media::MediaType::video), at);
        audio->insertTimeRange(range, sourceTrack(cut, media::MediaType::audio), at);
        at = at + cut.duration;
    }
    auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
    instruction->setTimeRange({media::MediaTime::zero(), composition->duration()});
    instruction->setLayerInstructions({media::LayerInstruction(video->trackID())});
    auto videoComposition = std::make_shared<media::VideoComposition>();
    videoComposition->setRenderSize(QSizeF(kWidth, kHeight));
    videoComposition->setFrameDuration(media::MediaTime(1, kRate));
    videoComposition->setInstructions({instruction});

    if (job == "tree" || job == "burnin") {
        YDVideoEditorCore::BuiltComposition built;
        built.composition = composition;
        built.videoComposition = videoComposition;
        built.renderSize = QSizeF(kWidth, kHeight);
        return renderTree(std::move(built), out, job == "burnin");
    }

    auto session = mediaexport::ExportSession::make(composition, mediaexport::ExportPreset::highestQuality);
    session->setVideoComposition(videoComposition);
    session->setShouldOptimizeForNetworkUse(true);
    if (job == "overlay") {
        // A stand-in for a caption line: one bold line of text in a box.
        session->setOverlayPass(
            [](QImage& frame, const media::MediaTime& time) {
                QPainter painter(&frame);
                painter.setRenderHint(QPainter::Antialiasing);
                QFont font;
                font.setPixelSize(70);
                font.setBold(true);
                painter.setFont(font);
                const QRect box(90, 1400, 900, 140);
                painter.fillRect(box, QColor(0, 0, 0, 160));
                painter.setPen(Qt::white);
                painter.drawText(box, Qt::AlignCenter, QStringLiteral("Caption at %1 s").arg(int(time.seconds())));
            },
            [](const media::MediaTime& time) {
                return time.seconds() >= overlayStart() && time.seconds() < overlayEnd();
            });
    }
    session->setOutputURL(QUrl::fromLocalFile(out));
    session->setOutputFileType(mediaexport::OutputFileType::mpeg4);
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    session->exportAsynchronously([&] {
        std::lock_guard lock(mutex);
        finished = true;
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
    if (session->status() != mediaexport::ExportSession::Status::completed) {
        try {
            if (session->error())
                std::rethrow_exception(session->error());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "export failed: %s\n", error.what());
        }
        return 1;
    }
    const auto paths = session->framePaths();
    std::fprintf(stderr, "%s: %lld frames undrawn (YUV), %lld drawn (BGRA)\n", qPrintable(job),
                 static_cast<long long>(paths.undrawn), static_cast<long long>(paths.drawn));
    return 0;
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The export's own picture settings as ffmpeg's options: x264 by quality, a key frame
// at the export's spacing, BT.709 tags.
std::vector<std::string> exportVideoOptions(int rate = kRate)
{
    namespace encoder = mediaexport::encoder;
    return {"-c:v", "libx264", "-preset", std::string(encoder::preset), "-crf", std::to_string(encoder::h264Crf),
            "-profile:v", std::string(encoder::h264Profile), "-g",
            std::to_string(std::lround(encoder::keyFrameIntervalSeconds * rate)), "-color_primaries", "bt709",
            "-color_trc", "bt709", "-colorspace", "bt709"};
}

// The same job on the command line. Each cut is an input of its own, seeked and
// limited on the input side (so nothing is decoded twice or buffered), then
// concatenated. `viaBgra`: the pictures pass through BGRA on the way (with the BT.709
// matrix both ways), as drawn frames of ours do, to show what that costs ffmpeg itself.
std::vector<std::string> ffmpegArguments(const QString& folder, const QString& out, const QString& job,
                                         bool viaBgra = false)
{
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y"};
    std::string graph;
    // The captioned edit follows the export's options, as ours does: its size and rate,
    // and with --take the take's edit of the first word count, its picture cropped to
    // fill the frame.
    const bool captioned = job == "captioned";
    const bool overTake = captioned && !captionOptions.takePiece.isEmpty();
    const QSize size = captioned ? YDVideoEditModel::renderSize(captionOptions.aspect,
                                                                exportSettings().resolution)
                                 : QSize(kWidth, kHeight);
    const int rate = captioned ? captionOptions.rate : kRate;
    if (overTake) {
        const std::vector<std::string> input = {"-t", number(captionTakeSeconds(captionWordCounts.front())), "-i",
                                                captionTakePath(folder).toStdString()};
        args.insert(args.end(), input.begin(), input.end());
        graph += "[0:a]anull[a];[0:v]crop='min(iw,ih*" + std::to_string(size.width()) + "/"
            + std::to_string(size.height()) + ")':'min(ih,iw*" + std::to_string(size.height()) + "/"
            + std::to_string(size.width()) + ")',scale=" + std::to_string(size.width()) + ":"
            + std::to_string(size.height());
    } else {
        const auto cuts = cutsOf(folder, job);
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            const std::vector<std::string> input = {"-ss", number(cuts[k].start.seconds()), "-t",
                                                    number(cuts[k].duration.seconds()), "-i", cuts[k].path.toStdString()};
            args.insert(args.end(), input.begin(), input.end());
            graph += "[" + std::to_string(k) + ":v][" + std::to_string(k) + ":a]";
        }
        graph += "concat=n=" + std::to_string(cuts.size()) + ":v=1:a=1[v][a];[v]scale=" + std::to_string(size.width())
            + ":" + std::to_string(size.height());
    }
    if (viaBgra)
        graph += ":in_color_matrix=bt709,format=bgra,scale=out_color_matrix=bt709:out_range=tv";
    // Pictures at the export's rate, where the source's may differ.
    if (overTake || rate != kRate)
        graph += ",fps=" + std::to_string(rate);
    if (job == "overlay" || captioned) {
        // Over the middle third, or the whole edit for its captions; placed as at
        // 1080 x 1920, scaled to the frame.
        const std::string enable = captioned ? std::string()
            : ":enable='between(t," + number(overlayStart()) + "," + number(overlayEnd()) + ")'";
        const auto across = [&](int x) { return std::to_string(x * size.width() / kWidth); };
        const auto down = [&](int y) { return std::to_string(y * size.height() / kHeight); };
        graph += ",drawbox=x=" + across(90) + ":y=" + down(1400) + ":w=" + across(900) + ":h=" + down(140)
            + ":color=black@0.63:t=fill" + enable + ",drawtext=text='Caption at %{eif\\:t\\:d} s':fontsize="
            + across(70) + ":fontcolor=white:x=(w-text_w)/2:y=" + down(1470) + "-text_h/2" + enable;
    }
    graph += ",format=yuv420p[out]";
    const std::vector<std::string> maps = {"-filter_complex", graph, "-map", "[out]", "-map", "[a]"};
    args.insert(args.end(), maps.begin(), maps.end());
    const std::vector<std::string> video = exportVideoOptions(rate);
    args.insert(args.end(), video.begin(), video.end());
    const std::vector<std::string> rest = {"-c:a", "aac", "-b:a", std::to_string(mediaexport::encoder::audioBitRate),
                                           "-ar", std::to_string(mediaexport::encoder::audioSampleRate), "-ac", "2",
                                           "-movflags", "+faststart", out.toStdString()};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

QString rawEditPath(const QString& folder) { return folder + QStringLiteral("/plain-edit.yuv"); }

// The plain edit's pictures as the encoder is given them (yuv420p, BT.709), each cut
// trimmed and concatenated by the command line; made once, not timed.
void makeRawEdit(const QString& folder)
{
    const QString path = rawEditPath(folder);
    const qint64 bytes = qint64(std::llround(editSeconds() * kRate)) * kWidth * kHeight * 3 / 2;
    if (QFileInfo(path).size() == bytes)
        return;
    std::fprintf(stderr, "writing %s ...\n", qPrintable(path));
    std::vector<std::string> args = ffmpegArguments(folder, path, "plain");
    // The same inputs and graph; the pictures go to the raw file and the sound nowhere.
    args.erase(std::find(args.begin(), args.end(), "-c:v"), args.end());
    const auto sound = std::find(args.begin(), args.end(), "[a]") - 1;
    args.erase(sound, sound + 2);
    const std::vector<std::string> raw = {"-f", "rawvideo", "-pix_fmt", "yuv420p", path.toStdString(),
                                          "-map", "[a]", "-f", "null", "-"};
    args.insert(args.end(), raw.begin(), raw.end());
    QStringList arguments;
    for (std::size_t i = 1; i < args.size(); ++i)
        arguments.append(QString::fromStdString(args[i]));
    QProcess process;
    process.start("ffmpeg", arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0 || QFileInfo(path).size() != bytes) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// The encoder alone on the raw edit, with the export's video settings (and limited
// range) into an MP4.
std::vector<std::string> encoderAloneArguments(const QString& folder, const QString& out)
{
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s",
                                     std::to_string(kWidth) + "x" + std::to_string(kHeight), "-r",
                                     std::to_string(kRate), "-i", rawEditPath(folder).toStdString()};
    const std::vector<std::string> video = exportVideoOptions();
    args.insert(args.end(), video.begin(), video.end());
    const std::vector<std::string> rest = {"-color_range", "tv", "-an", out.toStdString()};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

struct Measured {
    double seconds = 0;
    // User and system time of the child and its threads: what the run cost the
    // machine, steadier than wall time when other work shares the cores.
    double cpuSeconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

Measured runChild(const std::vector<std::string>& args, bool quiet = false)
{
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Measured measured;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return measured;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    measured.peakMegabytes = usage.ru_maxrss / 1024.0;
    measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return measured;
}

// PSNR (average) and SSIM (all) of `file` against the first `seconds` of `source`.
std::pair<double, double> quality(const QString& file, const QString& source, double seconds)
{
    const auto measure = [&](const char* filter, const char* pattern) {
        QProcess process;
        process.start("ffmpeg", {"-hide_banner", "-nostdin", "-i", file, "-i", source, "-lavfi",
                                 QStringLiteral("[1:v]trim=duration=%1,setpts=PTS-STARTPTS[ref];[0:v][ref]%2")
                                     .arg(seconds)
                                     .arg(filter),
                                 "-f", "null", "-"});
        process.waitForFinished(-1);
        const auto match = QRegularExpression(pattern).match(QString::fromUtf8(process.readAllStandardError()));
        return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
    };
    return {measure("psnr", "PSNR .*average:([0-9.]+)"), measure("ssim", "SSIM .*All:([0-9.]+)")};
}

// A file's sound as the ffmpeg program decodes it (honouring the encoder delay the file
// declares): mono float at 48 kHz.
std::vector<float> monoSound(const QString& path)
{
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar", "48000", "-f",
                             "f32le", "-"});
    process.waitForFinished(-1);
    const QByteArray bytes = process.readAllStandardOutput();
    std::vector<float> samples(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// How well `count` samples of `sound` from `at` match `source` from `from`: 1 for the same
// sound at the same loudness, sample for sample.
double soundMatch(const std::vector<float>& sound, std::int64_t at, const std::vector<float>& source,
                  std::int64_t from, int count)
{
    double both = 0, ours = 0, theirs = 0;
    for (int i = 0; i < count; ++i) {
        const std::size_t a = static_cast<std::size_t>(at + i), b = static_cast<std::size_t>(from + i);
        const double x = a < sound.size() ? sound[a] : 0, y = b < source.size() ? source[b] : 0;
        both += x * y;
        ours += x * x;
        theirs += y * y;
    }
    return both / std::max(std::max(ours, theirs), 1e-12);
}

// The sound of each join of the plain edit (a cut's first 10 ms) against its source's
// there, for an export: how many joins play the cut's own sound from its first sample,
// and the worst match with its edit second.
void printJoins(const QString& folder, const char* side, const QString& file)
{
    const std::vector<float> exported = monoSound(file);
    const std::vector<float> sources[] = {monoSound(sourcePath(folder, 0)), monoSound(sourcePath(folder, 1))};
    const auto cuts = cutsOf(folder, QStringLiteral("plain"));
    int matching = 0;
    double worst = 2;
    double worstAt = 0;
    for (std::size_t k = 1; k < cuts.size(); ++k) {
        const double at = double(k) * kCutSeconds;
        const double match = soundMatch(exported, std::llround(at * 48000), sources[k % 2],
                                        std::llround(cuts[k].start.seconds() * 48000), 480);
        matching += match > 0.9 ? 1 : 0;
        if (match < worst) {
            worst = match;
            worstAt = at;
        }
    }
    std::printf("%-8s %d of %zu joins play the cut's own sound from its first sample (10 ms matched > 0.9); worst "
                "%.2f at %g s\n",
                side, matching, cuts.size() - 1, worst, worstAt);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The captioned edits of N words, each run a child of its own, interleaved.
void printCaptionedEdits(const QString& folder, int runs,
                         const std::function<std::vector<std::string>(const QString&)>& ours)
{
    makeCaptionTake(folder);
    struct Figures {
        std::vector<double> first, megabytes, rate, peak, before, after;
        int failures = 0;
    };
    std::vector<Figures> figures(captionWordCounts.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t k = 0; k < captionWordCounts.size(); ++k) {
            const QString job = QStringLiteral("captions%1").arg(captionWordCounts[k]);
            const std::vector<std::string> command = ours(job);
            const QString written = QString::fromStdString(command[3]) + QStringLiteral(".figures");
            QFile::remove(written);
            const Measured measured = runChild(command, true);
            QFile file(written);
            const QStringList values =
                file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(' ') : QStringList();
            if (measured.status != 0 || values.size() < 5) {
                ++figures[k].failures;
                continue;
            }
            figures[k].first.push_back(values[0].toDouble());
            figures[k].megabytes.push_back(values[1].toDouble());
            figures[k].rate.push_back(values[2].toDouble());
            figures[k].peak.push_back(measured.peakMegabytes);
            figures[k].before.push_back(values[3].toDouble());
            figures[k].after.push_back(values[4].toDouble());
        }
        std::fprintf(stderr, "captions: run %d of %d done\n", run + 1, runs);
    }
    std::printf("\ncaptioned edits of distinct words, a word every 0.4 s (closer past 3 hours), exported until %g s "
                "are composed; medians of %d runs%s%s\n",
                kCaptionStretchSeconds, runs, captionOptions.arguments.isEmpty() ? "" : "; ",
                qPrintable(captionOptions.arguments.join(' ')));
    // Each count against the first given, whichever that is.
    const QByteArray against = "x " + QByteArray::number(captionWordCounts.front());
    std::printf("%-8s %9s %14s %8s %15s %8s %10s %10s %10s %10s %6s\n", "words", "edit min", "first frame s",
                against.constData(), "MB at 1st frame", against.constData(), "frames/s", "peak MB", "MB before",
                "MB after", "fails");
    const double firstBase = median(figures[0].first), megabytesBase = median(figures[0].megabytes);
    for (std::size_t k = 0; k < captionWordCounts.size(); ++k) {
        const Figures& f = figures[k];
        YDVideoEditorCore::VideoRenderer::Media media;
        const double editMinutes = editSecondsOf(captionedEdit(folder, captionWordCounts[k], media)) / 60;
        std::printf("%-8d %9.1f %14.2f %7.2fx %15.0f %7.2fx %10.1f %10.0f %10.0f %10.0f %6d\n", captionWordCounts[k],
                    editMinutes, median(f.first),
                    median(f.first) / std::max(firstBase, 1e-9), median(f.megabytes),
                    median(f.megabytes) / std::max(megabytesBase, 1e-9), median(f.rate),
                    f.peak.empty() ? 0.0 : *std::max_element(f.peak.begin(), f.peak.end()), median(f.before),
                    median(f.after), f.failures);
    }
    std::printf("MB before: resident as the export starts; MB after: once it has ended and %g s have passed\n",
                kGiveBackSeconds);
    std::printf("goal: the first frame's time and memory at each count within 1.20 x of the first\n");
}

} // namespace

// A count option's value; one outside its bounds ends the bench rather than run another
// count than the one its table names.
int countOption(const QString& arg, int lowest, int highest)
{
    bool ok = false;
    const int count = arg.section('=', 1).toInt(&ok);
    if (!ok || count < lowest || count > highest) {
        std::fprintf(stderr, "%s: a count from %d to %d\n", qPrintable(arg), lowest, highest);
        std::exit(2);
    }
    return count;
}

int main(int argc, char** argv)
{
    // The allocator as the application sets it up, so that an export's memory is its own.
    runtime::setUpAllocator();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.removeAll("--short") > 0)
        kCutSeconds = 1.5;
    int runs = 5;
    if (const auto at = args.indexOf("--runs"); at > 0 && at + 1 < args.size()) {
        runs = std::max(1, args[at + 1].toInt());
        args.remove(at, 2);
    }
    for (auto it = args.begin(); it != args.end();) {
        const QString arg = *it;
        const QString value = arg.section('=', 1);
        if (arg.startsWith("--words=")) {
            captionWordCounts.clear();
            for (const QString& count : value.split(',', Qt::SkipEmptyParts))
                captionWordCounts.push_back(std::clamp(count.toInt(), 1, 100000));
        } else if (arg.startsWith("--look=")) {
            captionOptions.look = value;
        } else if (arg.startsWith("--size=")) {
            captionOptions.size = value.toInt();
        } else if (arg.startsWith("--fps=")) {
            captionOptions.rate = YDVideoEditModel::ExportSettings(YDVideoEditModel::ExportSettings::Resolution::p1080,
                                                                   value.toInt())
                                      .snappedFrameRate();
        } else if (arg == "--text=mixed") {
            captionOptions.mixedText = true;
        } else if (arg.startsWith("--cuts=")) {
            captionOptions.cuts = countOption(arg, 1, 100000);
        } else if (arg == "--intercut") {
            captionOptions.intercut = true;
        } else if (arg.startsWith("--overlays=")) {
            captionOptions.overlays = countOption(arg, 0, 500);
        } else if (arg.startsWith("--aspect=")) {
            const auto aspect = YDVideoEditModel::fromRaw<YDVideoEditModel::EditAspect>(QStringView(value));
            if (!aspect) {
                std::fprintf(stderr, "no aspect %s (9:16, 4:5, 1:1, 16:9)\n", qPrintable(value));
                return 2;
            }
            captionOptions.aspect = *aspect;
        } else if (arg == "--captions=off") {
            captionOptions.captionsOff = true;
        } else if (arg.startsWith("--take=")) {
            captionOptions.takePiece = value;
        } else {
            ++it;
            continue;
        }
        if (!arg.startsWith("--words="))
            captionOptions.arguments.append(arg);
        else
            captionOptions.words = arg;
        it = args.erase(it);
    }
    QString only;
    if (const auto at = args.indexOf("--only"); at > 0 && at + 1 < args.size()) {
        only = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() >= 5 && args[1] == "--ours")
        return runOurs(args[2], args[3], args[4]);

    bench::TemporaryFolder temporary;
    const QString folder = args.size() >= 2 ? args[1] : temporary.path();
    QDir().mkpath(folder);
    makeSources(folder);
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const auto ours = [&](const QString& job) {
        std::vector<std::string> command = {self, "--ours", folder.toStdString(),
                                            (folder + "/ours-" + job + ".mp4").toStdString(), job.toStdString()};
        if (kCutSeconds != 6)
            command.push_back("--short");
        for (const QString& option : captionOptions.arguments)
            command.push_back(option.toStdString());
        if (!captionOptions.words.isEmpty())
            command.push_back(captionOptions.words.toStdString());
        return command;
    };
    const auto theirs = [&](const QString& job) {
        return ffmpegArguments(folder, folder + "/ffmpeg-" + job + ".mp4", job);
    };

    struct Pair {
        QString name;
        std::vector<std::string> ours;
        std::vector<std::string> theirs;
        double limit;
        std::vector<Measured> oursRuns, theirRuns;
    };
    std::vector<Pair> pairs = {
        {"plain cuts", ours("plain"), theirs("plain"), 1.0, {}, {}},
        {"caption over a third", ours("overlay"), theirs("overlay"), 1.1, {}, {}},
        {"caption lines, overlay pass", ours("tree"), theirs("overlay"), 1.1, {}, {}},
        {"caption lines, burned in", ours("burnin"), theirs("overlay"), 1.05, {}, {}},
        {"captioned edit", ours("captioned"), theirs("captioned"), 1.1, {}, {}},
    };
    // The plain export against the encoder alone on its frames: the limit of the export.
    pairs.push_back({"plain cuts / encoder alone", ours("plain"),
                     encoderAloneArguments(folder, folder + "/encoder-alone.mp4"), 1.05, {}, {}});
    for (int start : kLateCutStarts) {
        const QString job = QStringLiteral("late%1").arg(start);
        pairs.push_back({QStringLiteral("5 s cut at %1 s of 3 min").arg(start), ours(job), theirs(job), 1.2, {}, {}});
    }
    if (!only.isEmpty())
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](const Pair& pair) { return !pair.name.contains(only); }),
                    pairs.end());
    if (std::any_of(pairs.begin(), pairs.end(), [](const Pair& pair) { return pair.name.contains("encoder alone"); }))
        makeRawEdit(folder);
    if (!captionOptions.takePiece.isEmpty()
        && std::any_of(pairs.begin(), pairs.end(), [](const Pair& pair) { return pair.name == "captioned edit"; }))
        makeCaptionTake(folder);
    for (int run = 0; run < runs; ++run) {
        for (Pair& pair : pairs) {
            // Alternate which side goes first, so neither always finds the caches warm.
            if (run % 2 == 0) {
                pair.oursRuns.push_back(runChild(pair.ours, true));
                pair.theirRuns.push_back(runChild(pair.theirs));
            } else {
                pair.theirRuns.push_back(runChild(pair.theirs));
                pair.oursRuns.push_back(runChild(pair.ours, true));
            }
        }
        std::fprintf(stderr, "run %d of %d done\n", run + 1, runs);
    }
    if (!pairs.empty()) {
        std::printf("%g s edit of %d cuts, %dx%d at %d fps; x264 medium CRF 18, AAC 192k, faststart; medians of %d "
                    "interleaved runs\n",
                    editSeconds(), kCuts, kWidth, kHeight, kRate, runs);
        // The captioned pair is the edit the captions' options make, not the cuts above.
        if (std::any_of(pairs.begin(), pairs.end(), [](const Pair& pair) { return pair.name == "captioned edit"; })) {
            YDVideoEditorCore::VideoRenderer::Media media;
            const int words = captionOptions.takePiece.isEmpty() ? 0 : captionWordCounts.front();
            const QString over = words > 0 ? QStringLiteral("%1 words over %2")
                                                 .arg(words)
                                                 .arg(QFileInfo(captionOptions.takePiece).fileName())
                                           : QStringLiteral("the cuts above with their sources' words");
            std::printf("captioned edit: %.1f s, %s, %dp at %d fps%s%s\n", editSecondsOf(captionedEdit(folder, words, media)),
                        qPrintable(over), captionOptions.size, captionOptions.rate,
                        captionOptions.arguments.isEmpty() ? "" : "; ", qPrintable(captionOptions.arguments.join(' ')));
        }
        std::printf("%-28s %10s %10s %8s %8s %10s %10s %8s %10s %10s %6s\n", "edit", "ours s", "ffmpeg s", "ratio",
                    "goal", "ours CPU s", "ffmpeg CPU", "ratio", "ours MB", "ffmpeg MB", "fails");
    }
    for (const Pair& pair : pairs) {
        std::vector<double> a, b, ca, cb, ma, mb;
        int failures = 0;
        for (const Measured& m : pair.oursRuns) {
            a.push_back(m.seconds);
            ca.push_back(m.cpuSeconds);
            ma.push_back(m.peakMegabytes);
            failures += m.status != 0;
        }
        for (const Measured& m : pair.theirRuns) {
            b.push_back(m.seconds);
            cb.push_back(m.cpuSeconds);
            mb.push_back(m.peakMegabytes);
            failures += m.status != 0;
        }
        std::printf("%-28s %10.2f %10.2f %7.2fx %7.2fx %10.2f %10.2f %7.2fx %10.0f %10.0f %6d\n", qPrintable(pair.name),
                    median(a), median(b), median(a) / std::max(median(b), 1e-9), pair.limit, median(ca), median(cb),
                    median(ca) / std::max(median(cb), 1e-9), *std::max_element(ma.begin(), ma.end()),
                    *std::max_element(mb.begin(), mb.end()), failures);
    }

    if (only.isEmpty() || only == "captions")
        printCaptionedEdits(folder, runs, ours);

    if (std::any_of(pairs.begin(), pairs.end(), [](const Pair& pair) { return pair.name == "plain cuts"; })) {
        std::printf("\nthe sound at the plain edit's joins, against each source at its cut\n");
        printJoins(folder, "ours", folder + "/ours-plain.mp4");
        printJoins(folder, "ffmpeg", folder + "/ffmpeg-plain.mp4");
    }

    if (!only.isEmpty())
        return 0;
    // Quality of a plain export against its source.
    runChild(ours("quality"), true);
    runChild(theirs("quality"));
    runChild(ffmpegArguments(folder, folder + "/ffmpeg-quality-bgra.mp4", "quality", true));
    std::printf("\n%g s plain export against its source%20s %8s\n", kQualitySeconds, "PSNR dB", "SSIM");
    for (const auto& [name, file] : std::vector<std::pair<const char*, QString>>{
             {"ours", folder + "/ours-quality.mp4"},
             {"ffmpeg direct", folder + "/ffmpeg-quality.mp4"},
             {"ffmpeg through BGRA", folder + "/ffmpeg-quality-bgra.mp4"}}) {
        const auto [psnr, ssim] = quality(file, sourcePath(folder, 0), kQualitySeconds);
        std::printf("%-46s %8.2f %8.4f\n", name, psnr, ssim);
    }
    return 0;
}
