#pragma once
// An edit with one of every selectable item over a real store, toolbar and toast, and
// feature controllers that record what they are asked.

#include "YDVideoEditor/timeline-gestures/EditorTools.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "YDVideoEditor/testing/RecordingVideoEditorDelegate.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Accessibility.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {

using YDVideoEditModel::EditAudioItem;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditText;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditModel::EditCut;
using YDVideoEditModel::EditImage;
using YDVideoEditModel::EditVideoLayer;
using YDVideoEditorCore::VideoFeel;

inline QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline const QUuid clipA = uuid(1), clipB = uuid(2), clipC = uuid(3);
inline const QUuid sourceA = uuid(11), sourceB = uuid(12), sourceC = uuid(13);
inline const QUuid textT = uuid(21);
inline const QUuid imageI = uuid(31), layerV = uuid(41), audioX = uuid(51);
// Only the audio item plays this source.
inline const QUuid sourceD = uuid(14);

struct EditShape {
    bool captionsOn = false;
    bool noClips = false;
    bool jlCutsOn = true;
    QSet<QUuid> backgroundRemoved;
};

inline std::vector<YDVideoEditModel::EditorSource> toolSources()
{
    return {{sourceA, QStringLiteral("A"), 10, {}}, {sourceB, QStringLiteral("B"), 10, {}},
            {sourceC, QStringLiteral("C"), 10, {}}, {sourceD, QStringLiteral("D"), 10, {}}};
}

inline EditorTheme plainTheme()
{
    return EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
}

inline VideoEditorConfiguration toolsConfiguration(const EditProject& project, VideoEditorFeatures features,
                                                   VideoEditorFeatures hidden)
{
    VideoEditorConfiguration configuration(QStringLiteral("Intro"), project, toolSources(), nullptr, nullptr,
                                           plainTheme().appearance, features, {}, std::nullopt, {}, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, std::nullopt, nullptr, nullptr);
    configuration.hiddenFeatures = hidden;
    return configuration;
}

// Three clips of three sources (2 s each, from 1 s into the source), a text, an image,
// a video layer of source A and an audio item of source D; words for A and B.
inline EditProject toolsEdit(const EditShape& shape = {})
{
    EditProject project;
    std::vector<EditClip> clips;
    if (!shape.noClips)
        for (const auto& [id, source] : {std::pair{clipA, sourceA}, std::pair{clipB, sourceB}, std::pair{clipC, sourceC}})
            clips.push_back(EditClip{.id = id, .source = source, .inPoint = 1, .outPoint = 3,
                                     .removeBackground = shape.backgroundRemoved.contains(id)});
    project.clips = clips;
    EditText text;
    text.id = textT;
    text.text = QStringLiteral("Hi");
    text.end = 1;
    project.texts = {text};
    project.captions.enabled = shape.captionsOn;
    project.jlCuts = shape.jlCutsOn;
    using YDVideoEditModel::EditWord;
    project.transcripts = YDVideoEditModel::Transcripts(
        {{sourceA, {EditWord(QStringLiteral("Hello"), 1.2, 1.6), EditWord(QStringLiteral("there"), 1.7, 2.0)}},
         {sourceB, {EditWord(QStringLiteral("Again"), 1.2, 1.5)}}});
    EditImage image;
    image.id = imageI;
    image.overlay = uuid(61);
    image.end = 1;
    project.images = {image};
    EditVideoLayer layer(layerV, sourceA, 0, 0, 1, 1, 1, 1, 0.5, 0.5, 1);
    layer.removeBackground = shape.backgroundRemoved.contains(layerV);
    project.videos = {layer};
    project.audio = {EditAudioItem(audioX, sourceD, 0, 0, 1, 1, 1)};
    return project;
}

struct RecordingHaptics : YDVideoEditorCore::VideoHaptics {
    std::vector<VideoFeel> feels;
    void play(VideoFeel feel) override { feels.push_back(feel); }
    void prepare(const std::vector<VideoFeel>&) override {}
};

inline QString idsText(const QSet<QUuid>& ids)
{
    QStringList names;
    for (const QUuid& id : ids)
        names << id.toString(QUuid::WithoutBraces).right(2);
    names.sort();
    return names.join(QLatin1Char(','));
}

struct FakeToolParts : EditorToolParts {
    std::shared_ptr<EditorStore> store;
    QStringList calls;
    std::map<QUuid, EditorStrip> strips;
    std::vector<QUuid> selectable{clipA, clipB, clipC};
    bool script = false;
    bool keyframes = false;
    QSet<QUuid> silentClips;
    bool editsHost = true;
    bool clipAudioHost = true;
    bool activePanel = false;

    void log(const QString& call) { calls << call; }

    std::optional<EditorStrip> progressStrip(const QUuid& item) override
    {
        const auto found = strips.find(item);
        return found == strips.end() ? std::nullopt : std::optional<EditorStrip>(found->second);
    }
    std::vector<QUuid> selectableClipIDs() const override { return selectable; }
    void setBackgroundRemoved(bool remove, const QSet<QUuid>& ids) override
    {
        log(QStringLiteral("%1 %2").arg(QString::fromLatin1(remove ? "removeBackground" : "restoreBackground"), idsText(ids)));
    }
    std::optional<EditorTool> keyframeTool(const YDVideoEditModel::KeyframeTarget&) override
    {
        if (!keyframes)
            return std::nullopt;
        return EditorTool{QStringLiteral("keyframe"), QStringLiteral("Keyframe"), EditorIcon::addKeyframe,
                          EditorTool::Look::plain(), [this] { log(QStringLiteral("keyframe")); }};
    }
    std::vector<EditorTool> captionTools(int line, const QString& editTitle) override
    {
        return {EditorTool{QStringLiteral("caption_edit"), editTitle, EditorIcon::editWords, EditorTool::Look::plain(),
                           [this, line] { log(QStringLiteral("editCaption %1").arg(line)); }}};
    }
    void openCaptionsPanel() override { log(QStringLiteral("openCaptions")); }
    bool hasScript() const override { return script; }
    void showScriptPanel() override { log(QStringLiteral("showScript")); }
    void replaceClip(const QUuid& clip) override { log(QStringLiteral("replace ") + idsText({clip})); }
    bool clipHasSound(const QUuid& clip) const override { return !silentClips.contains(clip); }
    void addClips(AddClipsPlace place) override
    {
        log(place == AddClipsPlace::playhead ? QStringLiteral("addClips playhead") : QStringLiteral("addClips end"));
    }
    void splitClip(const QUuid& clip) override { log(QStringLiteral("splitClip ") + idsText({clip})); }
    void deleteItems(const QSet<QUuid>& ids) override { log(QStringLiteral("remove ") + idsText(ids)); }
    void extractAudio(const QUuid& clip) override { log(QStringLiteral("extractAudio ") + idsText({clip})); }
    void splitOverlay(const QUuid& item) override { log(QStringLiteral("splitOverlay ") + idsText({item})); }
    void mute(const QSet<QUuid>& clips) override { log(QStringLiteral("mute ") + idsText(clips)); }
    bool hasEditsHost() const override { return editsHost; }
    bool hasClipAudioHost() const override { return clipAudioHost; }
    bool applyChange(const EditorStore::Step& step) override { return store->apply(step); }
    void showCleanAudio(const QSet<QUuid>& clips) override { log(QStringLiteral("cleanAudio ") + idsText(clips)); }
    void showLevels(LevelKind kind, const QSet<QUuid>& items) override
    {
        log(QStringLiteral("%1 %2").arg(QString::fromLatin1(kind == LevelKind::speed ? "speed" : "volume"), idsText(items)));
    }
    void showClipAudio(const QUuid& clip) override { log(QStringLiteral("clipAudio ") + idsText({clip})); }
    void showOverlap(const EditCut&) override { log(QStringLiteral("overlap")); }
    void applyOverlapToAll(const EditCut&) override { log(QStringLiteral("overlapAll")); }
    void showFormat() override { log(QStringLiteral("format")); }
    void showFit(const QUuid& clip) override { log(QStringLiteral("fit ") + idsText({clip})); }
    void showLayer(const QUuid& item) override { log(QStringLiteral("layer ") + idsText({item})); }
    void addText() override { log(QStringLiteral("addText")); }
    void addImage() override { log(QStringLiteral("addImage")); }
    void openTextPanel(const QUuid& item, bool typing) override
    {
        log(QStringLiteral("textPanel %1 %2").arg(idsText({item}), QString::fromLatin1(typing ? "typing" : "still")));
    }
    void duplicateText(const QUuid& text) override { log(QStringLiteral("duplicateText ") + idsText({text})); }
    void showImageSize(const QUuid& image) override { log(QStringLiteral("imageSize ") + idsText({image})); }
    void addVideo() override { log(QStringLiteral("addVideo")); }
    void splitLayer(const QUuid& layer) override { log(QStringLiteral("splitLayer ") + idsText({layer})); }
    void showAdjust(const QUuid& layer) override { log(QStringLiteral("adjust ") + idsText({layer})); }
    void startCrop(const QUuid& layer) override { log(QStringLiteral("crop ") + idsText({layer})); }
    void showLayerSpeed(const QUuid& layer) override { log(QStringLiteral("layerSpeed ") + idsText({layer})); }
    void duplicateLayer(const QUuid& layer) override { log(QStringLiteral("duplicateLayer ") + idsText({layer})); }
    bool hasActivePanel() const override { return activePanel; }
    void closeActivePanel() override
    {
        log(QStringLiteral("closePanel"));
        activePanel = false;
    }
    void stopPlayback() override { log(QStringLiteral("stopPlayback")); }
};

struct ToolsFixture {
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::shared_ptr<EditorStore> store;
    std::unique_ptr<EditorToolbar> toolbar;
    std::unique_ptr<EditorToastView> toast;
    std::shared_ptr<FakeToolParts> parts = std::make_shared<FakeToolParts>();
    std::shared_ptr<EditorTools> tools;
    QStringList announcements;
    runtime::AnyCancellable announcementToken;

    explicit ToolsFixture(VideoEditorFeatures features = VideoEditorFeatures::all, VideoEditorFeatures hidden = {},
                          const EditShape& shape = {})
    {
        const EditProject project = toolsEdit(shape);
        const VideoEditorConfiguration configuration = toolsConfiguration(project, features, hidden);
        EditorTheme theme = plainTheme();
        theme.haptics = haptics;
        store = std::make_shared<EditorStore>(project, toolSources(), VideoEditorFeatures::all);
        toolbar = std::make_unique<EditorToolbar>(theme);
        toolbar->setUp();
        toast = std::make_unique<EditorToastView>(theme);
        toast->setUp();
        parts->store = store;
        EditorContext context{configuration, theme, store, nullptr, nullptr, {}, {}, toast.get(), {}, {}, {}};
        tools = std::make_shared<EditorTools>(context, toolbar.get(), parts);
        announcementToken = ui::accessibilityAnnouncements().sink([this](const QString& text) {
            announcements << text;
        });
    }

    QStringList shownIDs() const
    {
        QStringList ids;
        for (const auto& tool : toolbar->shownTools())
            ids << tool.id;
        return ids;
    }

    const EditorTool* shown(const QString& id) const
    {
        for (const auto& tool : toolbar->shownTools())
            if (tool.id == id)
                return &tool;
        return nullptr;
    }

    void select(const EditorSelection& selection)
    {
        store->select(selection);
        tools->refresh();
    }

    // Runs a shown tool as a tap does.
    void tap(const QString& id)
    {
        const EditorTool* tool = shown(id);
        ASSERT_TRUE(tool) << id.toStdString();
        tool->action();
    }
};

} // namespace YDVideoEditor::test
