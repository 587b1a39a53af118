#pragma once
// What the media parts' tests share: two 720p H.264 movies with reordered pictures, a
// key frame every 2 s and AAC sound, made once per program behind a folder provider;
// an image provider over a map; edits over those movies.

#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditorCore/render/CompositionBuilder.h"
#include "platform/player/Player.h"
#include "platform/player/testing/RecordingAudioOutput.h"
#include "platform/runtime/testing/EventLoop.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "YDVideoEditorCore/host/EditorImageProviding.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

#include <QTemporaryDir>

namespace YDVideoEditor::test {

// Overlay pictures and names from maps; an id missing from `pictures` fails. Counts asks.
class MapImageProvider : public YDVideoEditorCore::EditorImageProviding {
public:
    std::map<QUuid, QImage> pictures;
    std::map<QUuid, std::optional<QString>> names;
    std::map<QUuid, int> imageAsks;
    int nameAsks = 0;

    runtime::Task<QImage> image(QUuid overlay) override
    {
        ++imageAsks[overlay];
        const auto found = pictures.find(overlay);
        if (found == pictures.end())
            throw std::runtime_error("no picture");
        co_return found->second;
    }
    runtime::Task<std::optional<QString>> name(QUuid overlay) override
    {
        ++nameAsks;
        const auto found = names.find(overlay);
        co_return found == names.end() ? std::nullopt : found->second;
    }
};

inline QImage solidPicture(QColor color, int width = 64, int height = 48)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(color);
    return picture;
}

class MediaFixture : public ::testing::Test {
protected:
    // 3 s and 2 s of numbered 1280×720 pictures at 30 fps with a stereo tone.
    static inline const QUuid kLong = QUuid::fromString(QStringLiteral("{6d1c3c8e-0b7a-4c1e-9a55-3f0f0e2a1b01}"));
    static inline const QUuid kShort = QUuid::fromString(QStringLiteral("{6d1c3c8e-0b7a-4c1e-9a55-3f0f0e2a1b02}"));
    static inline const QUuid kAbsent = QUuid::fromString(QStringLiteral("{6d1c3c8e-0b7a-4c1e-9a55-3f0f0e2a1b03}"));

    static void SetUpTestSuite()
    {
        folder_ = new QTemporaryDir();
        testing::FolderMediaProvider provider(folder_->path());
        for (const auto& [id, seconds] : {std::pair{kLong, 3}, std::pair{kShort, 2}}) {
            media::testing::writeTestMedia(provider.pathFor(id), {.width = 1280,
                                                                  .height = 720,
                                                                  .frameCount = seconds * 30,
                                                                  .frameNumberBars = true,
                                                                  .h264 = true,
                                                                  .maxBFrames = 2,
                                                                  .gopSize = 60,
                                                                  .audioSeconds = double(seconds),
                                                                  .channels = 2});
        }
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override
    {
        provider = std::make_shared<testing::FolderMediaProvider>(folder_->path());
        images = std::make_shared<MapImageProvider>();
        library = EditorMediaLibrary::make(provider, images);
    }

    void loadAll()
    {
        runtime::test::runTask([library = library] { return library->loadSources({kLong, kShort}); });
    }

    static YDVideoEditModel::EditClip clip(QUuid source, double in, double out)
    {
        return YDVideoEditModel::EditClip{.id = QUuid::createUuid(), .source = source, .inPoint = in, .outPoint = out};
    }
    static YDVideoEditModel::EditProject projectOf(std::vector<YDVideoEditModel::EditClip> clips)
    {
        YDVideoEditModel::EditProject project;
        project.clips = std::move(clips);
        return project;
    }

    // A build of `project` at 720×1280 installed as the playback's item, as a rebuild does.
    void install(EditorPlayback& playback, const YDVideoEditModel::EditProject& project,
                 const std::vector<YDVideoEditorCore::FlatOverlay>& flats = {})
    {
        playback.built = YDVideoEditorCore::CompositionBuilder::build(project, library->sources(), 30, {}, {}, flats,
                                                                      YDVideoEditorCore::CutoutMasks::empty(),
                                                                      QSizeF(720, 1280));
        playback.item = playback.built->makePlayerItem();
        playback.player()->replaceCurrentItem(playback.item);
    }

    // A player whose sound is kept.
    static std::shared_ptr<player::Player> recordingPlayer(
        std::shared_ptr<player::testing::RecordingAudioOutput> output)
    {
        return std::make_shared<player::Player>(player::Player::Options{.audioOutput = std::move(output)});
    }

    std::shared_ptr<testing::FolderMediaProvider> provider;
    std::shared_ptr<MapImageProvider> images;
    std::shared_ptr<EditorMediaLibrary> library;

private:
    static inline QTemporaryDir* folder_ = nullptr;
};

} // namespace YDVideoEditor::test
