#pragma once
// FeedbackMarkupCanvas: the markup screen's drawing surface. It paints the picture fitted
// whole and centred in its bounds (12-point continuous corners) and the marks over it,
// not clipped by those corners, stroked as the burned-in picture strokes them (1 % of the
// picture's shorter side). A mouse or pen drag is the one touch: press begins, moves move,
// release moves to the last point and ends, a lost grab ends; each reaches `drags()` in
// picture coordinates, clamped into the picture. Main thread only.
//
//   auto* canvas = new FeedbackMarkupCanvas(image, inks);
//   bind(canvas->drags(), [this](const FeedbackMarkupCanvas::Drag& drag) { ... });
//   canvas->setMarks(markup.visibleMarks());

#include "Pellora/feedback/FeedbackCanvas.h"
#include "Pellora/feedback/FeedbackMark.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/View.h"

#include <QImage>

#include <optional>
#include <vector>

namespace Pellora {

struct FeedbackMarkupCanvasStyle {
    double pictureCornerRadius = 12;
};

class FeedbackMarkupCanvas : public ui::View {
public:
    enum class Phase { began, moved, ended };
    struct Drag {
        Phase phase = Phase::began;
        QPointF point;
    };

    FeedbackMarkupCanvas(QImage image, FeedbackInks inks);

    runtime::Publisher<Drag> drags() const { return drags_.publisher(); }
    void setOnDrag(std::function<void(Drag)> handler) { drags_.setHandler(std::move(handler)); }

    const std::vector<FeedbackMark>& marks() const { return marks_; }
    void setMarks(std::vector<FeedbackMark> marks);
    // Paints the marks again.
    void redraw() { update(); }
    const FeedbackCanvas& fit() const { return fit_; }
    // The colour around the picture (the screen's background): with one the canvas paints
    // opaque, which keeps a redraw during a drag to one copy and one stroke.
    void setSurroundColor(QColor color);
    const QImage& image() const { return image_; }

    QString accessibilityLabel() const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void send(Phase phase, QPointF viewPoint);
    // A drag whose grab went away ends where it was last.
    void endLostDrag();
    // The picture and every mark but the last, drawn once at the view's size, with as much
    // of a last pen line as was drawn before: a drag step changes only the last mark, so a
    // redraw copies this, adds the pen's new segments to it, or strokes a circle or arrow.
    void refreshBackdrop(double pixelRatio);
    // Whether the last mark is in the backdrop.
    bool lastIsBaked() const;
    void strokeMarks(QPainter& painter, std::size_t from, std::size_t to) const;

    FeedbackMarkupCanvasStyle style_;
    QImage image_;
    FeedbackInks inks_;
    std::vector<FeedbackMark> marks_;
    FeedbackCanvas fit_;
    std::optional<QPointF> dragging_;
    QImage backdrop_;
    std::vector<FeedbackMark> backdropMarks_;
    // The last pen line as far as the backdrop holds it.
    std::optional<FeedbackMark> bakedTail_;
    bool backdropValid_ = false;
    QColor surround_ = Qt::transparent;
    ui::ValueOut<Drag> drags_{[](Drag) {}};
};

} // namespace Pellora
