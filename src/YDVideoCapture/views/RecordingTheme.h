#pragma once
// The colours and icons every view of the camera screens is drawn with: the owner's
// appearance and nine fixed colours (the record red, the control and raised greys, the
// texts, the pale and placeholder whites, the shade and the warning amber).
//
//   RecordingTheme theme(configuration.appearance);
//   QImage mark = theme.icon(RecordingIcon::flip, 24, ui::SymbolWeight::semibold).value_or(QImage());
//   label->setTextColor(theme.accentText());
//
// A value; main thread (icons are drawn with QtSvg).

#include "YDVideoCapture/settings/RecordingAppearance.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QColor>
#include <QImage>

#include <optional>
#include <vector>

namespace YDVideoCapture {

struct RecordingTheme {
    RecordingAppearance appearance;
    QColor record = QColor::fromRgbF(0.996f, 0.173f, 0.333f, 1);
    QColor control = QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.55f);
    QColor text = QColor(Qt::white);
    QColor secondaryText = QColor::fromRgbF(1, 1, 1, 0.7f);
    QColor pale = QColor::fromRgbF(1, 1, 1, 0.5f);
    QColor raised = QColor::fromRgbF(1, 1, 1, 0.12f);
    QColor placeholder = QColor::fromRgbF(0.12f, 0.12f, 0.12f, 1);
    QColor shade = QColor::fromRgbF(0.039f, 0.039f, 0.047f, 0.62f);
    QColor warning = QColor::fromRgbF(0.949f, 0.702f, 0.294f, 1);

    explicit RecordingTheme(RecordingAppearance appearance);
    // The theme every view starts with before the screen's arrives: a white accent.
    static RecordingTheme placeholderTheme();

    // The appearance's image for the icon at `points`, else (the safe zone) the overlay's
    // mark, else the icon's system symbol as an alpha mask; none when there is none.
    std::optional<QImage> icon(RecordingIcon icon, double points, ui::SymbolWeight weight) const;
    // The gradient, or the accent alone; one colour comes twice, so there are always two.
    std::vector<QColor> gradientColors() const;
    // Black or white, whichever reads on the accent (Rec. 709 luma against 0.6).
    QColor accentText() const;
};

} // namespace YDVideoCapture
