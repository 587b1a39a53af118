/*
 * Moves the playhead into a clip when it stands elsewhere, and wraps the context's optional
 * playback, toast and haptics so that callers need no null checks. The move reads the clip's place
 * from the store's timeline, then tells the playback and the screen's own playhead.
 */
#include "YDVideoEditor/panels/PanelTransport.h"

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/playback/EditorPlayback.h"

namespace YDVideoEditor {

void PanelTransport::pause(const EditorContext& context)
{
    if (!context.playback)
        return;
    context.playback->clearStopTime();
    if (context.playback->isPlaying())
        context.playback->pause();
}

void PanelTransport::moveIntoClip(const EditorContext& context, const QUuid& clipID) const
{
    if (!context.store)
        return;
    const auto placement = YDVideoEditModel::timeline(context.store->project()).placement(clipID);
    if (!placement)
        return;
    const double t = time();
    if (t >= placement->start && t < placement->start + placement->duration)
        return;
    // Half the clip keeps the target inside short ones: a clip at 4 s lasting 0.1 s gives 4.05,
    // one lasting 2 s gives 4.1. A playhead exactly on the clip's end counts as outside.
    const double target = placement->start + std::min(placement->duration / 2, 0.1);
    pause(context);
    if (context.playback)
        context.playback->seek(target, true);
    if (setPlayheadTime)
        setPlayheadTime(target);
}

QImage toastIcon(const EditorTheme& theme, EditorIcon icon, const QString& fallbackSymbol)
{
    return theme.image(icon, 14, fallbackSymbol, ui::SymbolWeight::regular);
}

void showToast(const EditorContext& context, const QString& text, EditorIcon icon, const QString& fallbackSymbol)
{
    if (context.toast)
        context.toast->show(text, toastIcon(context.theme, icon, fallbackSymbol));
}

void playFeel(const EditorContext& context, YDVideoEditorCore::VideoFeel feel)
{
    if (context.theme.haptics)
        context.theme.haptics->play(feel);
}

} // namespace YDVideoEditor
