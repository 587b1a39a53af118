// The cloud-copy cap on renders: which requests drop to 720p, that everything else passes
// through untouched, and a real two-second render checked with ffprobe.

#include "Pellora/versions/CappedRenderer.h"

#include "YDExports/renderer/EditRenderer.h"
#include "YDVideoEditorCore/testing/FakeCutoutSegmenter.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace Pellora;
using YDVideoEditModel::EditAudioItem;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::ExportSettings;
using Resolution = ExportSettings::Resolution;

namespace {

// Pads n with zeros to the twelve digits of the last group, so rigUuid(900) ends in 000000000900.
// The same n gives the same id, which lets a project and a media provider agree on sources without
// sharing objects. n must not be negative, as a sign would break the format.
QUuid rigUuid(int n)
{
    return QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

// Two clips of 1 s with sound, sources 900 and 901, rendered by the real edit renderer.
class TwoClips final : public YDVideoEditorCore::EditorMediaProviding {
public:
    // Writes both files up front, so the folder must exist already and stay until rendering ends.
    // The tones differ, 330 Hz for clip 0 and 440 Hz for clip 1.
    explicit TwoClips(QString folder) : folder_(std::move(folder))
    {
        for (int n = 0; n < 2; ++n)
            media::testing::writeTestMedia(path(n), {.width = 160, .height = 284, .frameCount = 30, .h264 = true,
                                                     .audioSeconds = 1, .toneFrequency = 330.0 + 110 * n});
    }
    // An id other than sources 900 and 901 is left out of the result and raises no error here.
    // progress is called unconditionally, so it must be callable.
    runtime::Task<YDVideoEditorCore::MediaAssets> loadAssets(std::vector<QUuid> ids, Progress progress) override
    {
        YDVideoEditorCore::MediaAssets found;
        for (const auto& id : ids)
            for (int n = 0; n < 2; ++n)
                if (id == rigUuid(900 + n))
                    found[id] = media::Asset::make(QUrl::fromLocalFile(path(n)));
        progress(1);
        co_return found;
    }

private:
    QString path(int n) const { return QDir(folder_).filePath(QStringLiteral("clip%1.mp4").arg(n)); }
    QString folder_;
};

// For edits without pictures: a render that does ask for one fails instead of going on with a
// blank. image is not a coroutine, so it throws at the call itself, before there is a task to
// await.
class NoImages final : public YDVideoEditorCore::EditorImageProviding {
public:
    runtime::Task<QImage> image(QUuid) override { throw std::runtime_error("no pictures here"); }
    runtime::Task<std::optional<QString>> name(QUuid) override { co_return std::nullopt; }
};

// Stands in for the wrapped renderer and notes what reaches it. The request is recorded before the
// failure is thrown, so asked and targets are filled even when fails is set.
class RecordingRenderer final : public YDExports::EditRendering {
public:
    std::vector<ExportSettings> asked;
    std::vector<QUrl> targets;
    bool fails = false;
    runtime::Task<YDVideoEditorCore::ExportReport> render(EditProject, ExportSettings settings, QUrl to,
                                                          Progress progress) override
    {
        asked.push_back(settings);
        targets.push_back(to);
        // The callback may be empty, as in the test that passes {}. When there is one it is called
        // exactly once, which is what the stage count relies on.
        if (progress)
            progress(YDExports::RenderStage::rendering(1));
        if (fails)
            throw std::runtime_error("encoder gone");
        co_return YDVideoEditorCore::ExportReport{};
    }
};

// Ids are compared as text and must have the form that text() gives. An id outside the set counts
// as having its original, so an empty set means nothing is a cloud copy. The lambda holds its own
// copy of the set and can outlive the argument.
PelloraCore::CloudCopies withoutOriginalsFor(std::set<QString> missing)
{
    return {.hasOriginal = [missing](const QString& id) { return !missing.contains(id); }};
}

// Without braces, because the default form of toString has them and would match no entry: each
// original would then seem to be present and nothing would be capped.
QString text(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toLower(); }

// Items have ids 1 to 3 and their sources 900 to 902. Keeping the two ranges apart matters: a cap
// that looked up item ids would find no cloud copy, and the cases expecting a drop to 720p would
// fail.
EditProject twoClipsAndMusic()
{
    EditProject project;
    project.clips = {EditClip{.id = rigUuid(1), .source = rigUuid(900), .inPoint = 0, .outPoint = 1},
                     EditClip{.id = rigUuid(2), .source = rigUuid(901), .inPoint = 0, .outPoint = 1}};
    project.audio = {EditAudioItem(rigUuid(3), rigUuid(902), 0, 0, 2, 1, 1)};
    return project;
}

} // namespace

TEST(CappedRendererTest, OnlyARequestUsingACloudCopyDropsTo720p)
{
    // Only the resolution may differ between requested and rendered; the second setting has to
    // arrive as asked.
    struct Case {
        const char* name;
        std::set<QString> missing;
        ExportSettings requested, rendered;
    };
    // One missing source out of three is enough, be it a clip or the music: with 901 missing,
    // 1080p at 24 becomes 720p at 24. A request already at 720p stays there, and the missing 777
    // changes nothing because the project doesn't use it.
    const std::vector<Case> cases{
        {"every original here", {}, {Resolution::p2160, 60}, {Resolution::p2160, 60}},
        {"music is a cloud copy", {text(rigUuid(902))}, {Resolution::p2160, 60}, {Resolution::p720, 60}},
        {"a clip is a cloud copy", {text(rigUuid(901))}, {Resolution::p1080, 24}, {Resolution::p720, 24}},
        {"already 720p", {text(rigUuid(900))}, {Resolution::p720, 30}, {Resolution::p720, 30}},
        {"a clip not in the project", {text(rigUuid(777))}, {Resolution::p1080, 30}, {Resolution::p1080, 30}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A new recorder for each case, so a size of one shows that the wrapped renderer was asked
        // once for this request.
        auto inner = std::make_shared<RecordingRenderer>();
        auto capped = std::make_shared<CappedRenderer>(inner, withoutOriginalsFor(test.missing));
        int stages = 0;
        runtime::test::runTask([&]() -> runtime::Task<void> {
            co_await capped->render(twoClipsAndMusic(), test.requested, QUrl::fromLocalFile("/tmp/out.mp4"),
                                    [&](YDExports::RenderStage) { ++stages; });
        });
        // Has to be an ASSERT, since front() on an empty vector is undefined.
        ASSERT_EQ(inner->asked.size(), 1u);
        EXPECT_EQ(inner->asked.front(), test.rendered);
        EXPECT_EQ(inner->targets.front(), QUrl::fromLocalFile("/tmp/out.mp4"));
        // The recorder reports one stage, so a count of one means progress was passed on, neither
        // dropped nor doubled.
        EXPECT_EQ(stages, 1);
    }
}

TEST(CappedRendererTest, TheWrappedFailureReachesTheCaller)
{
    auto inner = std::make_shared<RecordingRenderer>();
    inner->fails = true;
    CappedRenderer capped(inner, withoutOriginalsFor({}));
    // The exception is thrown inside the inner coroutine and surfaces where its task is awaited,
    // so it has to pass through the capped render's own task before runTask can rethrow it.
    EXPECT_THROW(runtime::test::runTask([&]() -> runtime::Task<void> {
                     co_await capped.render(twoClipsAndMusic(), ExportSettings::standard, QUrl(), {});
                 }),
                 std::runtime_error);
}

TEST(CappedRendererTest, ATwoSecondEditWithACloudCopyRendersAt720p)
{
    // Declared first and so destroyed last: the clips, the cleaned audio, the cutouts and the
    // output all live in it, and its destructor removes them.
    QTemporaryDir folder;
    auto conditions = std::make_shared<YDVideoEditorCore::testing::ScriptedCutoutConditions>();
    auto renderer = std::make_shared<YDExports::EditRenderer>(YDExports::EditRenderer::Tools{
        .media = std::make_shared<TwoClips>(folder.path()),
        .images = std::make_shared<NoImages>(),
        .fonts = std::make_shared<YDExports::NoImportedFonts>(),
        .audioCleaner = YDVideoEditorCore::AudioCleaner::create(folder.filePath("cleaned")),
        .cutouts = YDVideoEditorCore::CutoutMaker::create(
            QUrl::fromLocalFile(folder.filePath("cutouts")),
            std::make_shared<YDVideoEditorCore::testing::FakeCutoutSegmenterFactory>(), conditions),
        .conditions = conditions,
        .environment = {}});
    // No music here, unlike twoClipsAndMusic: the media provider knows sources 900 and 901 only
    // and would have nothing for 902.
    EditProject project;
    project.clips = {EditClip{.id = rigUuid(1), .source = rigUuid(900), .inPoint = 0, .outPoint = 1},
                     EditClip{.id = rigUuid(2), .source = rigUuid(901), .inPoint = 0, .outPoint = 1}};
    // Only the second clip is a cloud copy, yet the whole output has to drop from the requested
    // 2160p.
    CappedRenderer capped(renderer, withoutOriginalsFor({text(rigUuid(901))}));
    const QString output = folder.filePath("capped.mp4");
    // A real encode runs here, hence the limit of three minutes.
    runtime::test::runTask(
        [&]() -> runtime::Task<void> {
            co_await capped.render(project, ExportSettings(Resolution::p2160, 30), QUrl::fromLocalFile(output), {});
        },
        std::chrono::minutes(3));

    QProcess probe;
    // ffprobe has to be on the PATH. If it can't be started, waitForFinished returns false and the
    // test stops at the assertion.
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                            "stream=width,height:format=duration", "-of", "json", output});
    ASSERT_TRUE(probe.waitForFinished(20000));
    const QJsonObject root = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    const QJsonObject stream = root.value("streams").toArray().at(0).toObject();
    // The size is worked out from the project's aspect, because 720p alone doesn't say which side
    // is the longer one.
    const QSize expected = YDVideoEditModel::renderSize(project.aspect, Resolution::p720);
    EXPECT_EQ(stream.value("width").toInt(), expected.width());
    EXPECT_EQ(stream.value("height").toInt(), expected.height());
    EXPECT_NEAR(root.value("format").toObject().value("duration").toString().toDouble(), 2.0, 0.1);
}
