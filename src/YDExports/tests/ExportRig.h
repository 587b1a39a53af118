/*
 * Builds, from one work folder, what an export needs to run for real. writeRigClips puts the clip
 * files on disk and has to run before anything reads them; rigProject refers to them through the
 * source ids 900 to 902, which RigMedia and the rig's originals turn back into those files.
 * renderer() makes the edit renderer over these sources, and dependencies() joins a renderer with
 * the job file, destination and fakes that an export center takes. The paths follow from the
 * folder alone, so a second rig on the same folder meets the jobs and saved files of the first.
 */
#pragma once
// A real export rig for the end-to-end and crash tests: three short clips written on the
// spot, an edit of them with captions, an overlay picture and one clip cut out, the real
// edit renderer (with the fake person segmenter), and the Photos stand-in (a Videos
// folder) as destination, all under one work folder.

#include "YDExports/ExportCenter.h"
#include "YDExports/ForegroundProcessing.h"
#include "YDExports/renderer/EditRenderer.h"
#include "YDExports/tests/ExportFakes.h"

#include "YDVideoEditorCore/testing/FakeCutoutSegmenter.h"
#include "edit-model/YDVideoEditModel/Transcripts.h"
#include "platform/media/testing/TestMedia.h"

#include <QPainter>

namespace YDExports::test {

// Pads n to the twelve digits of the last group, so 950 gives
// 00000000-0000-4000-8000-000000000950. The decimal digits are read as hex digits, and different n
// of zero or more give different ids.
inline QUuid rigUuid(int n)
{
    return QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

inline const QUuid kBadge = rigUuid(950);

inline QString rigClip(const QString& work, int n) { return QDir(work).filePath(QStringLiteral("clip%1.mp4").arg(n)); }

// Three clips of 1 s with sound; nothing is written when they are there already.
inline void writeRigClips(const QString& work)
{
    // The tones are 330, 440 and 550 Hz, which tells the clips apart by sound. A file of the right
    // name is kept without a look at its content.
    for (int n = 0; n < 3; ++n)
        if (!QFileInfo::exists(rigClip(work, n)))
            media::testing::writeTestMedia(rigClip(work, n), {.width = 160, .height = 284, .frameCount = 30, .h264 = true,
                                                              .audioSeconds = 1, .toneFrequency = 330.0 + 110 * n});
}

class RigMedia final : public YDVideoEditorCore::EditorMediaProviding {
public:
    explicit RigMedia(QString work) : work_(std::move(work)) {}
    // An id outside 900 to 902 is left out of the map without an error. Progress is reported once,
    // at the end, also when nothing was found.
    runtime::Task<YDVideoEditorCore::MediaAssets> loadAssets(std::vector<QUuid> ids, Progress progress) override
    {
        YDVideoEditorCore::MediaAssets found;
        for (const auto& id : ids)
            for (int n = 0; n < 3; ++n)
                if (id == rigUuid(900 + n))
                    found[id] = media::Asset::make(QUrl::fromLocalFile(rigClip(work_, n)));
        progress(1);
        co_return found;
    }

private:
    QString work_;
};

class RigImages final : public YDVideoEditorCore::EditorImageProviding {
public:
    runtime::Task<QImage> image(QUuid) override
    {
        QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it is cleared before painting. The corners
        // outside the circle stay transparent.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setBrush(QColor("#F0457A"));
        painter.drawEllipse(0, 0, 64, 64);
        co_return picture;
    }
    runtime::Task<std::optional<QString>> name(QUuid) override { co_return std::nullopt; }
};

// Three cuts of 0.7 s, the second with its background removed, captions over the words
// and a picture: 2.1 s.
inline YDVideoEditModel::EditProject rigProject()
{
    using namespace YDVideoEditModel;
    EditProject project;
    std::vector<EditClip> clips;
    for (int n = 0; n < 3; ++n) {
        EditClip clip{.id = rigUuid(n + 1), .source = rigUuid(900 + n), .inPoint = 0.1, .outPoint = 0.8};
        clip.removeBackground = n == 1;
        clips.push_back(clip);
    }
    project.clips = clips;
    // The words run from 0.1 to 0.8, exactly the part of the first clip that its cut keeps; the
    // other two clips have no transcript.
    project.transcripts.set(rigUuid(900), TranscriptWords{EditWord("Three", 0.1, 0.4), EditWord("tips", 0.4, 0.8)});
    project.captions.enabled = true;
    project.images = {EditImage(rigUuid(21), kBadge, 0.2, 1.8, 0.5, 0.3, 0.3)};
    return project;
}

struct ExportRig {
    QString work;
    std::shared_ptr<YDVideoEditorCore::testing::FakeCutoutSegmenterFactory> segmenters =
        std::make_shared<YDVideoEditorCore::testing::FakeCutoutSegmenterFactory>();
    std::shared_ptr<YDVideoEditorCore::testing::ScriptedCutoutConditions> conditions =
        std::make_shared<YDVideoEditorCore::testing::ScriptedCutoutConditions>();
    std::shared_ptr<DAVuvuvoziz::test::FakeOriginalsStore> originals = std::make_shared<DAVuvuvoziz::test::FakeOriginalsStore>();
    std::shared_ptr<FakeBackgroundWork> background = std::make_shared<FakeBackgroundWork>();

    explicit ExportRig(QString folder) : work(std::move(folder))
    {
        // The cast is needed because shifting a 32-bit int by 40 is undefined.
        conditions->setCapacity(std::int64_t(1) << 40);
        for (int n = 0; n < 3; ++n)
            originals->files.insert(rigUuid(900 + n).toString(QUuid::WithoutBraces),
                                    QUrl::fromLocalFile(rigClip(work, n)));
    }

    QString videos() const { return QDir(work).filePath("Videos"); }
    QString saved() const { return QDir(videos()).filePath("Tovo AI"); }
    QString jobsFolder() const { return QDir(work).filePath("support/Exports"); }
    QString jobsFile() const { return QDir(work).filePath("support/exports.json"); }

    // The progress callback is accepted but not used. Each call makes a new renderer, while the
    // segmenter factory and the conditions are the rig's own, so a test can still reach them after
    // the renderer is built. The cutout maker and the renderer get the same conditions.
    std::shared_ptr<EditRenderer> renderer(EditRendering::Progress = {}) const
    {
        return std::make_shared<EditRenderer>(EditRenderer::Tools{
            .media = std::make_shared<RigMedia>(work),
            .images = std::make_shared<RigImages>(),
            .fonts = std::make_shared<NoImportedFonts>(),
            .audioCleaner = YDVideoEditorCore::AudioCleaner::create(QDir(work).filePath("caches/Cleaned")),
            .cutouts = YDVideoEditorCore::CutoutMaker::create(QUrl::fromLocalFile(QDir(work).filePath("caches/Cutouts")),
                                                              segmenters, conditions),
            .conditions = conditions,
            .environment = {}});
    }

    ExportCenter::Dependencies dependencies(std::shared_ptr<EditRendering> rendering) const
    {
        // Originals and background work are shared between calls; the destination, projects and
        // scheduler are new each time. The library name and the folder name in saved() are the
        // same text and have to change together.
        return {.originals = originals,
                .destination = std::make_shared<PhotosDestination>(
                    std::make_shared<DAVuvuvoziz::PhotoLibrary>(QStringLiteral("Tovo AI"), videos())),
                .projects = std::make_shared<FakeProjects>(),
                .renderer = std::move(rendering),
                .scheduler = std::make_shared<ForegroundProcessing>(),
                .backgroundTime = std::make_shared<DAVuvuvoziz::BackgroundTime>(),
                .background = background,
                .store = ExportJobsFile(jobsFile()),
                .directory = jobsFolder(),
                .now = [] { return QDateTime::currentDateTimeUtc(); },
                .describe = [](std::exception_ptr) { return QStringLiteral("Something went wrong."); },
                .waitsForConnection = true};
    }
};

} // namespace YDExports::test
