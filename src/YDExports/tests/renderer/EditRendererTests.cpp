// The edit renderer over stand-in providers: what it asks of them, which stages it
// reports, and how a failure surfaces. Renders end at the video renderer's own refusal
// of an edit without clips, which keeps them short.

#include "YDExports/renderer/EditRenderer.h"

#include "YDVideoEditorCore/testing/FakeCutoutSegmenter.h"
#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "YDVideoEditorCore/report/VideoRendererError.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <system_error>

using namespace YDExports;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditImage;
using YDVideoEditModel::EditProject;
using YDVideoEditorCore::VideoRendererError;
using runtime::test::LogCapture;

namespace {

// Stands in for the host's media and records how often it was asked, and how many of those calls
// ran off the main thread.
class Media final : public YDVideoEditorCore::EditorMediaProviding {
public:
    YDVideoEditorCore::MediaAssets assets;
    int calls = 0;
    int offMain = 0;
    runtime::Task<YDVideoEditorCore::MediaAssets> loadAssets(std::vector<QUuid> ids, Progress progress) override
    {
        ++calls;
        offMain += runtime::isMainThread() ? 0 : 1;
        progress(1);
        YDVideoEditorCore::MediaAssets found;
        // An id without an asset is dropped from the result and raises no error.
        for (const auto& id : ids)
            if (assets.contains(id))
                found[id] = assets.at(id);
        co_return found;
    }
};

class Images final : public YDVideoEditorCore::EditorImageProviding {
public:
    // Requests per picture, so that asking twice for the same one shows as 2.
    std::map<QUuid, int> asked;
    QSet<QUuid> failing;
    int offMain = 0;
    runtime::Task<QImage> image(QUuid overlay) override
    {
        // Counted before the throw below, so a failing picture still leaves an entry for the test
        // to compare.
        ++asked[overlay];
        offMain += runtime::isMainThread() ? 0 : 1;
        if (failing.contains(overlay))
            throw std::runtime_error("no picture");
        QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        co_return picture;
    }
    runtime::Task<std::optional<QString>> name(QUuid) override { co_return std::nullopt; }
};

// Counts the requests and passes each on to `NoImportedFonts`, so the answer a render gets is
// still that provider's own.
class CountingFonts final : public EditorFontProviding {
public:
    int asked = 0;
    runtime::Task<QUrl> fontFile(QUuid font) override
    {
        ++asked;
        co_return co_await NoImportedFonts().fontFile(font);
    }
};

// Holds the fakes a renderer is built from. They are shared pointers, so a test can set them up
// beforehand and read their counters after the render. The temporary folder is declared first and
// thus destroyed last, after the members that may refer to paths inside it.
struct RendererFixture {
    QTemporaryDir folder;
    std::shared_ptr<Media> media = std::make_shared<Media>();
    std::shared_ptr<Images> images = std::make_shared<Images>();
    std::shared_ptr<CountingFonts> fonts = std::make_shared<CountingFonts>();
    std::shared_ptr<YDVideoEditorCore::testing::FakeCutoutSegmenterFactory> segmenters =
        std::make_shared<YDVideoEditorCore::testing::FakeCutoutSegmenterFactory>();
    std::shared_ptr<YDVideoEditorCore::testing::ScriptedCutoutConditions> conditions =
        std::make_shared<YDVideoEditorCore::testing::ScriptedCutoutConditions>();
    std::vector<RenderStage> stages;

    // Each call builds a new renderer over the same fakes, with its working folders inside the
    // temporary one.
    std::shared_ptr<EditRenderer> renderer()
    {
        return std::make_shared<EditRenderer>(EditRenderer::Tools{
            .media = media,
            .images = images,
            .fonts = fonts,
            .audioCleaner = YDVideoEditorCore::AudioCleaner::create(folder.filePath("cleaned")),
            .cutouts = YDVideoEditorCore::CutoutMaker::create(QUrl::fromLocalFile(folder.filePath("cutouts")), segmenters,
                                                              conditions),
            .conditions = conditions,
            .environment = {}});
    }

    // Renders and gives the error it ended with.
    std::exception_ptr failureOf(EditProject project)
    {
        // The task captures `this` for the output path and the stage list, so the fixture has to
        // outlive the render. The project is captured by value.
        auto handle = runtime::spawnOnMain([renderer = renderer(), project, this]() {
            return renderer->render(project, YDVideoEditModel::ExportSettings(), QUrl::fromLocalFile(folder.filePath("out.mp4")),
                                    [this](RenderStage stage) { stages.push_back(stage); });
        });
        // A fatal ASSERT cannot be used here, since it needs a function that returns void.
        EXPECT_TRUE(runtime::test::runUntil([&] { return handle.isFinished(); }));
        runtime::test::drainEvents();
        try {
            // `get` rethrows what the render ended with, and the handler turns that into a value.
            // A render that succeeds falls through to the null return.
            handle.get();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

// Rethrows the stored error so that ordinary catch matching decides, which means a class derived
// from `E` counts too. `E` is named explicitly by the caller, and that is what allows a lambda to
// convert to the `std::function` parameter. Without a check, the type alone is enough.
template <typename E>
bool holds(const std::exception_ptr& error, const std::function<bool(const E&)>& check = [](const E&) { return true; })
{
    try {
        std::rethrow_exception(error);
    } catch (const E& failure) {
        return check(failure);
    } catch (...) {
        return false;
    }
}

// Tests here read this error as a good sign: the render got through the steps before the video
// renderer and stopped only for want of clips.
bool isEmptyProject(const std::exception_ptr& error)
{
    return holds<VideoRendererError>(error, [](const VideoRendererError& failure) {
        return failure.code() == VideoRendererError::Code::emptyProject;
    });
}

EditProject withCaptionFont(const QString& font, bool enabled)
{
    EditProject project;
    project.captions.enabled = enabled;
    project.captions.look.font = font;
    return project;
}

} // namespace

TEST(EditRendererTest, OnlyAnEnabledImportedFontIsAskedFor)
{
    // The imported font is written as the prefix "custom:" and a bare UUID. The three cases change
    // one thing at a time: an imported font with captions off, a named font with captions on, then
    // an imported font with captions on. Only the last may reach the font provider.
    const QString custom = "custom:" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        RendererFixture f;
        EXPECT_TRUE(isEmptyProject(f.failureOf(withCaptionFont(custom, false))));
        EXPECT_EQ(f.fonts->asked, 0);
    }
    {
        RendererFixture f;
        EXPECT_TRUE(isEmptyProject(f.failureOf(withCaptionFont(QStringLiteral("montserrat-black"), true))));
        EXPECT_EQ(f.fonts->asked, 0);
    }
    {
        // This application has no imported fonts: the render fails before any stage.
        RendererFixture f;
        const auto error = f.failureOf(withCaptionFont(custom, true));
        EXPECT_TRUE(holds<std::system_error>(error, [](const std::system_error& failure) {
            return failure.code() == std::errc::no_such_file_or_directory;
        }));
        EXPECT_EQ(f.fonts->asked, 1);
        EXPECT_TRUE(f.stages.empty());
        EXPECT_EQ(f.media->calls, 0);
    }
}

TEST(EditRendererTest, EachOverlayPictureIsAskedOnceAndAFailingOneIsLeftOut)
{
    RendererFixture f;
    const QUuid shared = QUuid::createUuid();
    const QUuid broken = QUuid::createUuid();
    f.images->failing.insert(broken);
    EditProject project;
    // Three overlays use two pictures, `shared` appearing at 0 to 1 and again at 1 to 2. The
    // expected counts are therefore 1 and 1; asking per overlay would give 2 for `shared`. The
    // error stays the empty-project one, which shows that the broken picture did not end the
    // render.
    project.images = {EditImage(QUuid::createUuid(), shared, 0, 1, 0.5, 0.5, 0.3),
                      EditImage(QUuid::createUuid(), broken, 0, 1, 0.5, 0.5, 0.3),
                      EditImage(QUuid::createUuid(), shared, 1, 2, 0.5, 0.5, 0.3)};
    EXPECT_TRUE(isEmptyProject(f.failureOf(project)));
    EXPECT_EQ(f.images->asked, (std::map<QUuid, int>{{shared, 1}, {broken, 1}}));

    RendererFixture none;
    EXPECT_TRUE(isEmptyProject(none.failureOf(EditProject())));
    EXPECT_TRUE(none.images->asked.empty());
    // Even with nothing to gather, the stage is reported at its start and its end.
    EXPECT_EQ(none.stages, (std::vector<RenderStage>{RenderStage::gathering(0), RenderStage::gathering(1)}));
    EXPECT_EQ(none.segmenters->sessionsMade, 0);
}

// The providers are the host's: the application's media reads kept originals that live
// on the main thread, so a render started from any thread asks them there.
TEST(EditRendererTest, TheHostsProvidersAreAskedOnTheMainThread)
{
    for (const bool fromPool : {false, true}) {
        RendererFixture f;
        EditProject project;
        project.images = {EditImage(QUuid::createUuid(), QUuid::createUuid(), 0, 1, 0.5, 0.5, 0.3)};
        auto handle = runtime::spawn(fromPool ? runtime::threadPoolExecutor() : runtime::mainExecutor(),
                                     [renderer = f.renderer(), project, &f]() {
                                         return renderer->render(project, YDVideoEditModel::ExportSettings(),
                                                                 QUrl::fromLocalFile(f.folder.filePath("out.mp4")), {});
                                     });
        // Waiting has to keep the main event loop turning: a render started on the pool needs the
        // main thread to answer its provider calls.
        EXPECT_TRUE(runtime::test::runUntil([&] { return handle.isFinished(); }));
        runtime::test::drainEvents();
        // Shows that the provider was really asked; without this, the zero below would also hold
        // for a render that never reached it.
        EXPECT_EQ(f.media->calls, 1) << fromPool;
        EXPECT_EQ(f.media->offMain, 0) << fromPool;
        EXPECT_EQ(f.images->offMain, 0) << fromPool;
    }
}

TEST(EditRendererTest, ARenderFailingInTheBackgroundIsInterrupted)
{
    // The same clipless project fails in both passes and only the background condition differs. In
    // the background, `RenderInterrupted` takes the place of the empty-project error, so exactly
    // one of the two checks holds in each pass.
    for (const bool background : {false, true}) {
        RendererFixture f;
        f.conditions->setBackground({}, background);
        LogCapture log;
        const auto error = f.failureOf(EditProject());
        EXPECT_EQ(holds<RenderInterrupted>(error), background);
        EXPECT_EQ(isEmptyProject(error), !background);
        EXPECT_EQ(log.count("Export waits for the app: it failed in the background"), background ? 1 : 0);
    }
}

TEST(EditRendererTest, CancellingDuringTheCutoutStepEndsWithTheCancellation)
{
    RendererFixture f;
    const QString clip = f.folder.filePath("take.mp4");
    media::testing::writeTestMedia(clip, {.width = 64, .height = 36, .frameCount = 30});
    const QUuid source = QUuid::createUuid();
    f.media->assets[source] = media::Asset::make(QUrl::fromLocalFile(clip));
    // The cast comes before the shift because 1 << 40 does not fit a 32-bit int.
    f.conditions->setCapacity(std::int64_t(1) << 40);
    EditProject project;
    EditClip take{.id = QUuid::createUuid(), .source = source, .inPoint = 0, .outPoint = 1};
    // Makes the render enter the cutout step, whose stage report triggers the cancellation below.
    take.removeBackground = true;
    project.clips = {take};

    // Declared before the spawn because the stage callback captures it by reference to cancel its
    // own render. It must live until the render has finished.
    runtime::TaskHandle<YDVideoEditorCore::ExportReport> handle;
    handle = runtime::spawnOnMain([renderer = f.renderer(), project, &f, &handle]() {
        return renderer->render(project, YDVideoEditModel::ExportSettings(), QUrl::fromLocalFile(f.folder.filePath("out.mp4")),
                                [&](RenderStage stage) {
                                    f.stages.push_back(stage);
                                    if (stage.kind == RenderStage::Kind::removingBackgrounds)
                                        handle.cancel();
                                });
    });
    // Fatal, so that `get` is not called on a render that is still running.
    ASSERT_TRUE(runtime::test::runUntil([&] { return handle.isFinished(); }));
    EXPECT_THROW(handle.get(), runtime::CancellationError);
    EXPECT_FALSE(QFileInfo::exists(f.folder.filePath("out.mp4")));
    runtime::test::drainEvents();
}
