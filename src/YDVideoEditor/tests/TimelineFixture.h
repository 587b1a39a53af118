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
