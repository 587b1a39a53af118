#pragma once
// The look of the camera screens: accent and gradient, the lit, sheet and note colours,
// the display font and the icons by size, the controls' look and the picture's outline.
// An application fills one from its own tokens; `RecordingAppearance(accent)` gives the
// defaults around an accent.
//
//   RecordingAppearance look(QColor(Qt::red));
//   look.controls = RecordingControlsLook::compact;
//   const QFont font = look.displayFont(28);
//
// A plain value; its functions are called on the main thread.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace YDVideoCapture {

// The camera's icons.
enum class RecordingIcon {
    close, startOver, flip, flashOff, flashOn, countdown, grid, teleprompter, safeZone, moreTools, deleteLast,
    finish, play, collapse, discard, slower, faster, footage, cameraOff, microphoneOff, restricted,
};

// The system symbol an icon falls back to when the appearance gives no image ("xmark",
// "chevron.left", ...).
QString symbolName(RecordingIcon icon);

// How the recording controls are laid out: tall side rails (`tikTok`) or a compact bar.
enum class RecordingControlsLook { tikTok, compact };

struct RecordingAppearance {
    QColor accent;
    std::vector<QColor> gradient;
    QColor lit;
    QColor sheet;
    QColor note;
    std::function<QFont(double)> displayFont;                              // point size to font
    std::function<std::optional<QImage>(RecordingIcon, double)> icon;      // none: the symbol
    RecordingControlsLook controls = RecordingControlsLook::tikTok;
    std::optional<QColor> pictureOutline;

    // The accent (alone as the gradient), lit (1, 0.894, 0.361), sheet white 0.13, note
    // white 0.1 at alpha 0.86, the bold system font, no icons, the tall rails, no outline.
    explicit RecordingAppearance(QColor accent);
    // The given colours and font; no icons, the tall rails, no outline.
    RecordingAppearance(QColor accent, std::vector<QColor> gradient, QColor lit, QColor sheet, QColor note,
                        std::function<QFont(double)> displayFont);
};

} // namespace YDVideoCapture
