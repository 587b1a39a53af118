#pragma once
// What a road test reads back from the files and pictures the application made, with
// the command-line tools a user's other programs would open them with: a movie's streams
// and boxes (ffprobe), its frames and sound (ffmpeg), and a page as a browser fetches
// it, and a picture's QR codes (zbarimg). Each throws RoadFailed naming what is wrong.
//
//   road::expectDeliverable(movie, 12.4);       // H.264 1080×1920, AAC, fast start
//   road::expectPictureAndSoundThroughout(movie);

#include "Pellora/tests/road/RoadWalk.h"
#include "platform/json/Json.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRectF>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Pellora::testing::road {

// What ffmpeg (or another of its tools) writes to its standard output for `arguments`.
inline QByteArray toolOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw RoadFailed(tool.toStdString() + " failed on " + arguments.join(' ').toStdString() + ": " +
                         process.readAllStandardError().toStdString());
    return process.readAllStandardOutput();
}

// The text of the QR codes in a picture, as zbarimg reads them, one a line.
inline std::string decodedQRCodes(const QString& picture)
{
    return toolOutput("zbarimg", {"--raw", "--quiet", "--nodbus", "-Sdisable", "-Sqrcode.enable", picture}).trimmed().toStdString();
}

inline QByteArray ffmpegOutput(const QStringList& arguments)
{
    return toolOutput("ffmpeg", QStringList{"-v", "error", "-nostdin"} + arguments);
}

// The duration of a saved document: its main track's clips, each (out - in) / speed.
inline double documentDuration(const std::string& document)
{
    double total = 0;
    for (const json::Json& clip : json::parse(document).value("clips", json::Json::array()))
        total += (clip.value("out", 0.0) - clip.value("in", 0.0)) / clip.value("speed", 1.0);
    return total;
}

// The top-level boxes of an MP4 file, in order (bounded: a real file has a handful).
inline std::vector<std::string> topLevelBoxes(const QString& path)
{
    std::vector<std::string> boxes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    qint64 at = 0;
    while (at + 8 <= file.size() && boxes.size() < 64) {
        file.seek(at);
        const QByteArray header = file.read(16);
        quint64 size = (quint64(uchar(header[0])) << 24) | (uchar(header[1]) << 16) | (uchar(header[2]) << 8) | uchar(header[3]);
        if (size == 1 && header.size() == 16) {
            size = 0;
            for (int index = 8; index < 16; ++index)
                size = (size << 8) | uchar(header[index]);
        } else if (size == 0) {
            size = quint64(file.size() - at);
        }
        boxes.push_back(header.mid(4, 4).toStdString());
        if (size < 8)
            break;
        at += qint64(size);
    }
    return boxes;
}

// A deliverable export: `seconds` long within a frame at 30 fps, one H.264 stream of
// 1080×1920 and one AAC stream, its index before its media data.
inline void expectDeliverable(const QString& movie, double seconds)
{
    const json::Json answer = json::parse(toolOutput(
        "ffprobe", {"-v", "error", "-show_entries", "format=duration:stream=codec_type,codec_name,width,height", "-of",
                    "json", movie}));
    const double duration = std::atof(answer["format"].value("duration", std::string("0")).c_str());
    int video = 0, audio = 0;
    for (const json::Json& stream : answer.value("streams", json::Json::array())) {
        const std::string type = stream.value("codec_type", std::string());
        const std::string codec = stream.value("codec_name", std::string());
        if (type == "video" && (codec != "h264" || stream.value("width", 0) != 1080 || stream.value("height", 0) != 1920))
            throw RoadFailed("the export's picture is " + codec + " " + std::to_string(stream.value("width", 0)) + "×" +
                             std::to_string(stream.value("height", 0)));
        if (type == "audio" && codec != "aac")
            throw RoadFailed("the export's sound is " + codec);
        video += type == "video";
        audio += type == "audio";
    }
    if (video != 1 || audio != 1)
        throw RoadFailed("the export has " + std::to_string(video) + " picture and " + std::to_string(audio) + " sound streams");
    if (std::abs(duration - seconds) > 1.0 / 30)
        throw RoadFailed("the export lasts " + std::to_string(duration) + " s, the edit " + std::to_string(seconds) + " s");
    const auto boxes = topLevelBoxes(movie);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    if (moov == boxes.end() || mdat == boxes.end() || moov > mdat)
        throw RoadFailed("the export's index does not come before its media data");
}

// Every half second has a picture that is not black and every whole second (and a last
// part second of half a second or more) sound that is not silent.
inline void expectPictureAndSoundThroughout(const QString& movie)
{
    constexpr int side = 32;
    const QByteArray frames = ffmpegOutput(
        {"-i", movie, "-vf", QStringLiteral("fps=2,scale=%1:%1:flags=area,format=gray").arg(side), "-f", "rawvideo", "-"});
    const int count = int(frames.size() / (side * side));
    if (count == 0)
        throw RoadFailed("the export has no pictures");
    for (int index = 0; index < count; ++index) {
        int brightest = 0;
        double sum = 0;
        for (int at = 0; at < side * side; ++at) {
            const int value = uchar(frames[index * side * side + at]);
            brightest = std::max(brightest, value);
            sum += value;
        }
        if (brightest < 40 || sum / (side * side) < 16)
            throw RoadFailed("the export is black at " + std::to_string(index * 0.5) + " s");
    }
    constexpr int rate = 8000;
    const QByteArray samples = ffmpegOutput({"-i", movie, "-vn", "-ac", "1", "-ar", QString::number(rate), "-f", "s16le", "-"});
    const auto* sound = reinterpret_cast<const std::int16_t*>(samples.constData());
    const std::size_t total = std::size_t(samples.size()) / sizeof(std::int16_t);
    for (std::size_t second = 0; second * rate < total; ++second) {
        const std::size_t end = std::min(total, (second + 1) * rate);
        if (end - second * rate < rate / 2)
            break;
        int loudest = 0;
        for (std::size_t at = second * rate; at < end; ++at)
            loudest = std::max(loudest, std::abs(int(sound[at])));
        // Speech peaks far above -40 dBFS; a silent second stays below it.
        if (loudest < 328)
            throw RoadFailed("the export is silent from " + std::to_string(second) + " s");
    }
}

// A small grey picture of the movie's frame at `seconds`: `width` × `height` bytes.
inline QByteArray greyFrame(const QString& movie, double seconds, int width, int height)
{
    const QByteArray frame = ffmpegOutput({"-ss", QString::number(seconds, 'f', 3), "-i", movie, "-frames:v", "1", "-vf",
                                           QStringLiteral("scale=%1:%2:flags=area,format=gray").arg(width).arg(height),
                                           "-f", "rawvideo", "-"});
    if (frame.size() != width * height)
        throw RoadFailed("no frame of " + movie.toStdString() + " at " + std::to_string(seconds) + " s");
    return frame;
}

// How far apart two frames look: the bits of their difference hashes (one a neighbour
// pair of a 17 × 16 grey picture, set where the left is brighter) that differ, of 256.
inline int pictureDistance(const QString& movie, double seconds, const QString& other, double otherSeconds)
{
    const QByteArray a = greyFrame(movie, seconds, 17, 16);
    const QByteArray b = greyFrame(other, otherSeconds, 17, 16);
    int distance = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            distance += (uchar(a[y * 17 + x]) > uchar(a[y * 17 + x + 1])) != (uchar(b[y * 17 + x]) > uchar(b[y * 17 + x + 1]));
    return distance;
}

// The mean difference, 0 to 255, of two frames' grey pictures inside `area` (fractions
// of the frame), each frame scaled to 54 × 96.
inline double regionDifference(const QString& movie, double seconds, const QString& other, double otherSeconds,
                               const QRectF& area)
{
    constexpr int width = 54, height = 96;
    const QByteArray a = greyFrame(movie, seconds, width, height);
    const QByteArray b = greyFrame(other, otherSeconds, width, height);
    double sum = 0;
    int count = 0;
    for (int y = int(area.top() * height); y < int(std::ceil(area.bottom() * height)); ++y)
        for (int x = int(area.left() * width); x < int(std::ceil(area.right() * width)); ++x, ++count)
            sum += std::abs(int(uchar(a[y * width + x])) - int(uchar(b[y * width + x])));
    return count ? sum / count : 0;
}

// Which of `files` a clip the stand-in holds was uploaded from, by its original's name.
inline QString takeOfClip(const AppStandIn& standIn, const std::string& clipId, const std::vector<QString>& files)
{
    for (const auto& id : {clipId, QString::fromStdString(clipId).toUpper().toStdString()}) {
        const json::Json clip = json::parse(standIn.footage.clipJSON(id).value_or("{}"));
        const std::string name =
            clip.value("original", json::Json::object()).value("fileName", clip.value("name", std::string()));
        for (const QString& file : files)
            if (!name.empty() && QFileInfo(file).fileName().toStdString() == name)
                return file;
    }
    throw RoadFailed("clip " + clipId + " plays none of the road's takes");
}

// A page fetched as a browser would, for at most 30 s.
inline QByteArray browse(const QUrl& url)
{
    using namespace std::chrono_literals;
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!reply->isFinished() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError)
        throw RoadFailed("the page " + url.toString().toStdString() + " did not load");
    return reply->readAll();
}

} // namespace Pellora::testing::road
