#pragma once
// A picture painted in a view: centred at its own size (scaled down to fit), filling the
// view cropped, or fitting it whole; an alpha mask (a symbol) is tinted with the view's
// tint. The camera screens' icons, posters and badges.
//
//   auto* icon = new IconView(this);
//   icon->setImage(theme.icon(RecordingIcon::flip, 24, ui::SymbolWeight::semibold), /*template*/ true);
//   icon->setTint(theme.text);
//
// Main thread.

#include "platform/ui/View.h"

#include <QColor>
#include <QImage>
#include <QPointF>

#include <optional>

namespace YDVideoCapture {

class IconView : public ui::View {
public:
    enum class Mode { center, fill, fit };

    explicit IconView(QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    // A template image is a mask: it is painted in the tint.
    void setImage(std::optional<QImage> image, bool isTemplate = false);
    QColor tint() const { return tint_; }
    void setTint(const QColor& tint);
    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    // A template image's own shadow: the glyph in black at `opacity`, moved by `offset`.
    void setGlyphShadow(double opacity, QPointF offset);
    // Degrees about the centre.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);

protected:
    void draw(QPainter& painter) override;

private:
    QImage image_;
    bool template_ = false;
    QColor tint_ = Qt::white;
    Mode mode_ = Mode::center;
    double rotation_ = 0;
    double shadowOpacity_ = 0;
    QPointF shadowOffset_;
};

} // namespace YDVideoCapture
