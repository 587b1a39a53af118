// The timeline over real media: a 720p movie with a tone and one without sound, loaded
// by the editor's media library behind a folder provider.
#include "TimelineFixture.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/store/EditorStore.h"
#include "YDVideoEditor/timeline/FrameTileView.h"
#include "YDVideoEditor/timeline/TimelineMedia.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LowestPriority.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace YDVideoEditor::test {
namespace {

class NoImages : public YDVideoEditorCore::EditorImageProviding {
public:
    runtime::Task<QImage> image(QUuid) override { throw std::runtime_error("no pictures here"); }
    runtime::Task<std::optional<QString>> name(QUuid) override { co_return std::nullopt; }
};

class TimelineRealMediaTest : public ::testing::Test {
protected:
    static inline const QUuid kTone = QUuid::fromString(QStringLiteral("{4a1c3c8e-0b7a-4c1e-9a55-3f0f0e2a1b01}"));
    static inline const QUuid kSilent = QUuid::fromString(QStringLiteral("{4a1c3c8e-0b7a-4c1e-9a55-3f0f0e2a1b02}"));
    static inline const QUuid kAbsent = QUuid::fromString(QStringLiteral("{4a1c3c8e-0b7a-4c1e-9a55-3f0f0e2a1b03}"));

    static void SetUpTestSuite()
    {
        folder_ = new QTemporaryDir();
        testing::FolderMediaProvider provider(folder_->path());
        media::testing::writeTestMedia(provider.pathFor(kTone), {.width = 1280, .height = 720, .frameCount = 60,
                                                                 .frameNumberBars = true, .h264 = true,
                                                                 .audioSeconds = 2, .channels = 2});
        media::testing::writeTestMedia(provider.pathFor(kSilent),
                                       {.width = 640, .height = 360, .frameCount = 30, .h264 = true});
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override
    {
        library = EditorMediaLibrary::make(std::make_shared<testing::FolderMediaProvider>(folder_->path()),
                                           std::make_shared<NoImages>());
        runtime::test::runTask([library = library] { return library->loadSources({kTone, kSilent}); });
        store = std::make_shared<EditorStore>(
            YDVideoEditModel::EditProject{},
            std::vector<YDVideoEditModel::EditorSource>{{kTone, QStringLiteral("Interview"), 2, {}}},
            YDVideoEditModel::VideoEditorFeatures::all);
        timelineMedia = std::make_shared<TimelineMedia>(library, store);
    }

    static int tilesShown(const FilmstripHost& host)
    {
        return int(std::count_if(host.tiles.begin(), host.tiles.end(),
                                 [](const auto& entry) { return !entry.second->picture().isNull(); }));
    }
    static std::string tilesSeen(const FilmstripHost& host)
    {
        return std::to_string(tilesShown(host)) + " of " + std::to_string(host.tiles.size()) + " tiles show a picture";
    }

    // Turns the event loop until every tile of `host` shows a picture, for as long as the
    // lowest-priority threads that decode them run: a busy computer may starve them well
    // past a fixed wait.
    static bool fills(const FilmstripHost& host, runtime::test::CalledFrom where = {})
    {
        return runtime::test::runWhileTheLowestPriorityRuns([&] { return tilesShown(host) == int(host.tiles.size()); },
                                                            "the filmstrip's pictures", runtime::test::defaultWait,
                                                            where);
    }

    static YDVideoEditModel::EditClip clipOf(const QUuid& source, double seconds)
    {
        return YDVideoEditModel::EditClip{.id = QUuid::createUuid(), .source = source, .outPoint = seconds};
    }

    std::shared_ptr<EditorMediaLibrary> library;
    std::shared_ptr<EditorStore> store;
    std::shared_ptr<TimelineMedia> timelineMedia;

    static QString folder() { return folder_->path(); }

private:
    static inline QTemporaryDir* folder_ = nullptr;
};

TEST_F(TimelineRealMediaTest, AnswersFromTheLibraryAndTheStore)
{
    EXPECT_EQ(timelineMedia->sourceSize(kTone), QSizeF(1280, 720));
    EXPECT_FALSE(timelineMedia->sourceSize(kAbsent));
    EXPECT_EQ(timelineMedia->sourceName(kTone), QStringLiteral("Interview"));
    EXPECT_FALSE(timelineMedia->sourceName(kSilent));
    EXPECT_FALSE(runtime::test::runTask([media = timelineMedia] { return media->thumbnail(kAbsent, 0); }));
    EXPECT_FALSE(runtime::test::runTask([media = timelineMedia] { return media->waveform(kAbsent); }));
}

TEST_F(TimelineRealMediaTest, TilesFillAndAToneDrawsAWaveformWhereSilenceDrawsNone)
{
    ShownTimeline shown(QSize(1440, 300));
    auto& view = shown.view;
    view.media = timelineMedia;
    const auto tone = clipOf(kTone, 2);
    const auto silent = clipOf(kSilent, 1);
    view.reload(projectOf({tone, silent}), EditorSelection::none());
    ClipBlockView* toneBlock = view.blocks.value(tone.id);
    ClipBlockView* silentBlock = view.blocks.value(silent.id);
    // A 16:9 source gives tiles 56 × 16/9 wide.
    ASSERT_FALSE(toneBlock->tiles.empty());
    EXPECT_NEAR(toneBlock->tiles.begin()->second->frame().width(), 56 * 1280.0 / 720, 1e-6);
    const bool filled = runtime::test::runWhileTheLowestPriorityRuns(
        [&] { return tilesShown(*toneBlock) == int(toneBlock->tiles.size()) && !toneBlock->peaks().empty(); },
        "the filmstrip's pictures and the waveform");
    ASSERT_TRUE(filled) << tilesSeen(*toneBlock) << (toneBlock->peaks().empty() ? ", no waveform" : ", the waveform in");
    EXPECT_GT(*std::max_element(toneBlock->peaks().begin(), toneBlock->peaks().end()), 0.05f);
    EXPECT_LE(toneBlock->peaks().size(), 160u);
    EXPECT_FALSE(toneBlock->waveformPath().isEmpty());
    runtime::test::drainEvents();
    EXPECT_TRUE(silentBlock->waveformPath().isEmpty());

    // A cut piece of the tone's footage shows the same frames in grey.
    auto* piece = view.contentView()->add<PieceNode>();
    view.cutPieceViews.insert(id(80), piece);
    auto footage = footageOf(80, 1, {{0.5, 1.5}});
    footage.line.source = kTone;
    view.setShowsCuts(true, {footage});
    ASSERT_FALSE(piece->tiles.empty());
    ASSERT_TRUE(fills(*piece)) << tilesSeen(*piece);
    for (const auto& [index, tile] : piece->tiles) {
        EXPECT_EQ(tile->picture().format(), QImage::Format_Grayscale8) << index;
        EXPECT_TRUE(tile->key->endsWith(QStringLiteral("-grey"))) << index;
    }
}

// The editor holds pictures back until the preview's first frame, and asks again for the
// tiles still blank each time its media is reloaded (the load's end, the host's reload):
// an older request of a tile, superseded and answering nothing on release, must leave the
// newer one's picture to reach the tile.
TEST_F(TimelineRealMediaTest, TilesAskedAgainWhileHeldFillOnRelease)
{
    struct Case {
        const char* name;
        bool loadedFirst;
    };
    for (const Case& c : {Case{"a working copy loaded before the timeline asks", true},
                          Case{"a download that loads after the timeline asked", false}}) {
        SCOPED_TRACE(c.name);
        const auto held = c.loadedFirst ? library
                                        : EditorMediaLibrary::make(std::make_shared<testing::FolderMediaProvider>(folder()),
                                                                   std::make_shared<NoImages>());
        held->holdThumbnails();
        ShownTimeline shown(QSize(1440, 300));
        auto& view = shown.view;
        const auto media = std::make_shared<TimelineMedia>(held, store);
        view.media = media;
        const auto tone = clipOf(kTone, 2);
        view.reload(projectOf({tone}), EditorSelection::none());
        ClipBlockView* block = view.blocks.value(tone.id);
        ASSERT_FALSE(block->tiles.empty());
        // Each ask reaches the library before the next one, as they do in the editor.
        runtime::test::drainEvents();
        if (!c.loadedFirst) // answered none: not loaded yet
            runtime::test::runTask([held] { return held->loadSources({kTone}); });
        for (int reload = 0; reload < 2; ++reload) {
            view.retryMissingMedia();
            runtime::test::drainEvents();
        }
        // The waveform is not held: once it is in, nothing lays the timeline out again.
        ASSERT_TRUE(runtime::test::runUntil([&] { return !block->peaks().empty(); }));
        held->releaseThumbnails();
        EXPECT_TRUE(fills(*block)) << tilesSeen(*block);
        // Sized from the loaded source, whenever it loaded.
        EXPECT_NEAR(block->tiles.begin()->second->frame().width(), 56 * 1280.0 / 720, 1e-6);
    }
}

} // namespace
} // namespace YDVideoEditor::test
