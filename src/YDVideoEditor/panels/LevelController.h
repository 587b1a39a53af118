#pragma once
// The levels panel of one or more clips: their playback speed or loudness with the
// level's slider and presets, "Apply to all clips", and for speed the note that the
// pitch stays natural. After a change the preview plays what changed. Main thread.

#include "YDVideoEditor/panels/ClipLevel.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/panels/PanelTransport.h"

#include <QSet>
#include <memory>

namespace YDVideoEditor {

class LevelController : public std::enable_shared_from_this<LevelController> {
public:
    LevelController(EditorContext context, EditorSheetHost* sheets, PanelTransport transport);

    void showPanel(ClipLevel level, const QSet<QUuid>& ids);
    EditorPanelController* makePanel(ClipLevel level, const QSet<QUuid>& ids);
    double currentValue(ClipLevel level, const QSet<QUuid>& ids) const;
    std::optional<PlaybackPreview> preview(ClipLevel level, const QSet<QUuid>& ids) const;
    void applyPreset(ClipLevel level, const QSet<QUuid>& ids, double value);
    void dragEnded(ClipLevel level, const QSet<QUuid>& ids, bool changed);
    void applyToAll(ClipLevel level, const QSet<QUuid>& ids);

    // The level's edit at a value over a set of ids.
    static YDVideoEditModel::EditProject step(ClipLevel level, const YDVideoEditModel::EditProject& project,
                                              const QSet<QUuid>& ids, double value);

private:
    EditorContext context_;
    EditorSheetHost* sheets_;
    PanelTransport transport_;
};

} // namespace YDVideoEditor
