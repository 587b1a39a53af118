#pragma once
// What the tool panels need of the playhead beyond the playback: where the timeline's
// playhead is and its zoom, moving it, and moving it into a clip. The screen fills it
// from its timeline and transport; each function may be empty (then it reads 0 or does
// nothing). Main thread.

#include "YDVideoEditor/store/EditorContext.h"

#include <QUuid>
#include <functional>

namespace YDVideoEditor {

struct PanelTransport {
    std::function<double()> playheadTime;
    // Moves the timeline's playhead and refreshes the transport.
    std::function<void(double)> setPlayheadTime;
    std::function<double()> pointsPerSecond;

    double time() const { return playheadTime ? playheadTime() : 0; }
    double zoom() const { return pointsPerSecond ? pointsPerSecond() : 64; }
    // When the clip is on the timeline and the playhead lies outside it: stops playback
    // and puts the playhead min(half the clip, 0.1 s) into it.
    void moveIntoClip(const EditorContext& context, const QUuid& clipID) const;
    // Clears the stop time and pauses a playing player.
    static void pause(const EditorContext& context);
};

// The theme's icon as a template at 14 points, else the named system symbol.
QImage toastIcon(const EditorTheme& theme, EditorIcon icon, const QString& fallbackSymbol);
void showToast(const EditorContext& context, const QString& text, EditorIcon icon, const QString& fallbackSymbol);
void playFeel(const EditorContext& context, YDVideoEditorCore::VideoFeel feel);

} // namespace YDVideoEditor
