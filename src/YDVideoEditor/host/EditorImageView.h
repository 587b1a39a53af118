#pragma once
// An image view for template images: draws an alpha mask scaled to fit its bounds and
// tinted with its tint colour. Takes no touches. Main thread.

#include "platform/ui/View.h"
#include "platform/ui/controls/Spinner.h"

#include <QImage>

namespace YDVideoEditor {

class EditorImageView : public ui::View {
public:
    explicit EditorImageView(QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    void setImage(QImage image);
    const ui::Color& tintColor() const { return tint_; }
    void setTintColor(const ui::Color& tint);
    // The image's size in points.
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void draw(QPainter& painter) override;

private:
    QImage image_;
    ui::Color tint_ = Qt::white;
};

// An activity indicator: a three-quarter arc turning once a second in 30 steps while it
// animates, hidden when stopped; the editor's look of the one ui::Spinner.
class EditorSpinner : public ui::Spinner {
public:
    explicit EditorSpinner(QWidget* parent = nullptr);

    // The look at a scale of the standard 20 points.
    static ui::SpinnerStyle spinnerStyle(double scale);
    // The drawn size relative to the standard 20 points.
    void setScale(double scale) { setStyle(spinnerStyle(scale)); }
};

} // namespace YDVideoEditor
