#pragma once
// A small edit builder and a shown timeline for the timeline's tests.

#include "YDVideoEditor/ClipBlockView.h"
#include "YDVideoEditor/PendingCaptionsView.h"
#include "YDVideoEditor/TimelineContentView.h"
#include "YDVideoEditor/TimelinePlayheadView.h"
#include "YDVideoEditor/TimelineView.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QUuid>

namespace YDVideoEditor::test {

// The standard dark theme around the design's blue accent.
inline EditorTheme standardTheme()
{
    return EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
}

inline QUuid id(int n)
{
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

inline YDVideoEditModel::EditClip clip(int n, double seconds, double speed = 1)
{
    return YDVideoEditModel::EditClip{.id = id(n), .source = id(1000 + n), .inPoint = 0, .outPoint = seconds * speed,
                                      .speed = speed};
}

inline YDVideoEditModel::EditText text(int n, double start, double end, std::optional<int> track = std::nullopt)
{
    YDVideoEditModel::EditText text;
    text.id = id(n);
    text.text = QStringLiteral("Text %1").arg(n);
    text.start = start;
    text.end = end;
    text.track = track;
    return text;
}

inline YDVideoEditModel::EditProject projectOf(std::vector<YDVideoEditModel::EditClip> clips,
                                               std::vector<YDVideoEditModel::EditText> texts = {})
{
    YDVideoEditModel::EditProject project;
    project.clips = std::move(clips);
    project.texts = std::move(texts);
    return project;
}

// Records what the timeline asks of the editor.
struct RecordingTimelineDelegate : TimelineViewDelegate {
    std::vector<std::pair<QUuid, TimelineClipAction>> clipActions;
    std::vector<bool> keyframeSteps;
    std::vector<std::pair<QUuid, TimelineLayerAction>> layerActions;
    std::vector<QString> captionTiming;
    std::vector<double> followed;

    void performClipAction(const QUuid& clipID, TimelineClipAction action) override
    {
        clipActions.emplace_back(clipID, action);
    }
    void stepKeyframe(bool forward) override { keyframeSteps.push_back(forward); }
    void performLayerAction(const QUuid& itemID, TimelineLayerAction action) override
    {
        layerActions.emplace_back(itemID, action);
    }
    void beginCaptionTiming(int line, bool leading) override
    {
        captionTiming.push_back(QStringLiteral("begin %1 %2").arg(line).arg(leading ? "start" : "end"));
    }
    void endCaptionTiming(int line, bool leading, double delta) override
    {
        captionTiming.push_back(QStringLiteral("end %1 %2 %3").arg(line).arg(leading ? "start" : "end").arg(delta));
    }
    void followPlayhead(double time) override { followed.push_back(time); }
};

// A timeline shown at `size`, dark theme.
struct ShownTimeline {
    explicit ShownTimeline(QSize size = QSize(1440, 300))
        : view(standardTheme())
    {
        ui::test::showWindow(&view, size);
    }
    TimelineView view;
};

} // namespace YDVideoEditor::test
