/*
 * Derives a whole look from one accent colour: the gradient runs from it to a darker shade, the
 * other colours are fixed, and the icon callback supplies no image until replaced.
 */
#include "YDVideoCapture/RecordingAppearance.h"

namespace YDVideoCapture {

RecordingAppearance::RecordingAppearance(QColor accentColor)
    : accent(accentColor),
      gradient{accentColor, accentColor.darker(130)},
      lit(QColor::fromRgbF(1, 0.894f, 0.361f)),
      sheet(QColor::fromRgbF(0.13f, 0.13f, 0.13f)),
      note(QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.86f)),
      displayFont([](double points) {
          QFont font;
          font.setPointSizeF(points);
          font.setBold(true);
          return font;
      }),
      icon([](RecordingIcon, double) -> std::optional<QImage> { return std::nullopt; })
{
}

} // namespace YDVideoCapture
