#pragma once
// An image view for template images: draws an alpha mask scaled to fit its bounds and
// tinted with its tint colour. Takes no touches. Main thread.

#include "platform/ui/View.h"

#include <QImage>

class QTimer;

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

// An activity indicator: a turning arc while animating, hidden when stopped.
class EditorSpinner : public ui::View {
public:
    explicit EditorSpinner(QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    const ui::Color& color() const { return color_; }
    void setColor(const ui::Color& color);
    // The drawn size relative to the standard 20 points.
    void setScale(double scale);
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void draw(QPainter& painter) override;

private:
    void turn();

    QTimer* timer_ = nullptr;
    bool animating_ = false;
    double angle_ = 0;
    double scale_ = 1;
    ui::Color color_ = Qt::white;
};

} // namespace YDVideoEditor
