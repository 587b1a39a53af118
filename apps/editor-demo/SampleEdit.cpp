#include "SampleEdit.h"

#include "DemoMedia.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <stdexcept>

namespace editordemo {

using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditImage;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditText;
using YDVideoEditModel::EditWord;

namespace {

constexpr double clipSeconds = 20;
// espeak-ng writes 16-bit mono at 22.05 kHz behind a 44-byte header.
constexpr double speechBytesPerSecond = 22050 * 2;
constexpr int toolTimeoutMs = 180'000;

struct SampleClip {
    const char* speech;
    int hue; // degrees the test pattern's colours turn
};

const SampleClip sampleClips[] = {
    {"Good morning. Today I will show you my morning routine, from the first coffee to the first email.", 0},
    {"First the coffee. I grind the beans by hand. It takes about a minute, and it is worth every second.", 120},
    {"Then a short walk around the block, a glass of water, and I am ready to start the day.", 240},
};

void run(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        throw std::runtime_error(tool.toStdString() + " is not installed");
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(toolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        throw std::runtime_error(tool.toStdString() + " did not finish");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(tool.toStdString() + " failed");
}

// The speech's words timed by their letters over the spoken length: close enough for
// captions to follow a synthetic voice.
std::vector<EditWord> timedWords(const QString& speech, double spokenSeconds)
{
    const QStringList words = speech.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    double weights = 0;
    for (const QString& word : words)
        weights += word.size() + 1;
    std::vector<EditWord> timed;
    double at = 0.1;
    const double perWeight = std::max(0.0, spokenSeconds - 0.2) / std::max(1.0, weights);
    for (const QString& word : words) {
        const double length = (word.size() + 1) * perWeight;
        timed.emplace_back(word, at, at + length * 0.9);
        at += length;
    }
    return timed;
}

void writePicture(const QString& path)
{
    QImage picture(480, 480, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(240, 240, 240);
    glow.setColorAt(0, QColor(255, 214, 102));
    glow.setColorAt(1, QColor(239, 71, 111));
    painter.setBrush(glow);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(20, 20, 440, 440));
    painter.end();
    if (!picture.save(path, "PNG"))
        throw std::runtime_error("the sample picture could not be written");
}

} // namespace

EditProject writeSampleMedia(const QString& folder)
{
    const QDir dir(folder);
    EditProject project;
    project.aspect = YDVideoEditModel::EditAspect::ratio16x9;
    std::vector<EditClip> clips;
    YDVideoEditModel::Transcripts transcripts;
    for (const SampleClip& sample : sampleClips) {
        EditClip clip;
        clip.id = QUuid::createUuid();
        clip.source = QUuid::createUuid();
        clip.inPoint = 0;
        clip.outPoint = clipSeconds;
        const QString speech = QString::fromUtf8(sample.speech);
        const QString wav = dir.filePath(fileStem(clip.source) + QStringLiteral(".wav"));
        run(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, QStringLiteral("--"), speech});
        const double spoken = std::min(clipSeconds, (QFileInfo(wav).size() - 44) / speechBytesPerSecond);
        const QString pattern = QStringLiteral("testsrc2=size=1280x720:rate=30:duration=%1,hue=h=%2")
                                    .arg(clipSeconds)
                                    .arg(sample.hue);
        run(QStringLiteral("ffmpeg"),
            {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), pattern, QStringLiteral("-i"), wav,
             QStringLiteral("-filter_complex"),
             QStringLiteral("[1:a]apad,atrim=0:%1,aresample=48000[a]").arg(clipSeconds), QStringLiteral("-map"),
             QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("[a]"), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"), QStringLiteral("60"),
             QStringLiteral("-bf"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("aac"),
             QStringLiteral("-t"), QString::number(clipSeconds),
             dir.filePath(fileStem(clip.source) + QStringLiteral(".mp4"))});
        QFile::remove(wav);
        transcripts.set(clip.source, timedWords(speech, spoken));
        clips.push_back(clip);
    }
    project.clips = clips;
    project.transcripts = transcripts;

    EditText text;
    text.id = QUuid::createUuid();
    text.text = QStringLiteral("Morning routine");
    text.start = 1;
    text.end = 5;
    text.y = 0.2;
    project.texts = {text};

    const QUuid overlay = QUuid::createUuid();
    writePicture(dir.filePath(fileStem(overlay) + QStringLiteral(".png")));
    project.images = {EditImage(QUuid::createUuid(), overlay, 6, 12, 0.82, 0.25, 0.22)};

    project.videos = {YDVideoEditModel::EditVideoLayer(QUuid::createUuid(), clips[1].source, 22, 2, 8, 1, 1, 1, 0.75,
                                                       0.3, 0.35)};
    return project;
}

} // namespace editordemo
