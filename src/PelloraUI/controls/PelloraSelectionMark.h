#pragma once
// PelloraSelectionMark: the kit's round on/off mark inside larger controls, 24 × 24
// points: a 2-point ring in textMuted when off, an accent disc with a check in
// textOnAccent when on. It never takes touches. image() draws the same look as an alpha
// mask (a disc with the check cut out, or a ring) for places that need a picture.
// Main thread.
//
//     auto* mark = new PelloraSelectionMark(theme, cell);  mark->setOn(true);

#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

#include <QImage>

namespace PelloraUI {

class PelloraSelectionMark : public ui::View {
public:
    static constexpr double side = 24;
    static constexpr double checkPoints = 11;

    explicit PelloraSelectionMark(const ComponentTheme& theme, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    // The colours of the look applied now.
    QColor fillColor() const { return fill_; }
    QColor borderColor() const { return border_; }
    bool isCheckShown() const { return on_; }

    // The mark at size × size points as an alpha mask.
    static QImage image(bool on, double size, double devicePixelRatio = 1);
    // The check's point size in an image of that size: size × 11 / 24, rounded.
    static double checkPointSize(double size);

    QSize sizeHint() const override { return QSize(int(side), int(side)); }

protected:
    void draw(QPainter& painter) override;

private:
    void applyLook();

    bool on_ = false;
    ColorTokens colors_;
    QColor fill_;
    QColor border_;
};

} // namespace PelloraUI
