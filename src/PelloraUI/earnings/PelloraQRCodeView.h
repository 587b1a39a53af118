#pragma once
// The kit's QR codes, drawn as vector work at the view's size (kept as a picture at the
// device's scale between paints):
//
// - PelloraQRMatrix: the modules of a text's QR symbol (libqrencode, 8-bit bytes of the
//   text's UTF-8, the highest correction level "H"), row by row from the top-left,
//   true for dark. None when no symbol can be made (an empty text, a text too long).
// - PelloraQRCodeView: that grid on a rounded "pellora.qrPaper" paper: round dots of
//   "pellora.qrInk", the three finder patterns as rounded "pellora.qrEye" eyes, one
//   module of quiet zone inside the padding, and an optional icon in the middle whose
//   9 x 9 module area stays free of dots. The QR colours are the same in every theme,
//   so a code looks the same in light and dark. Not an accessibility element. Main thread.
//
//     auto* code = new PelloraQRCodeView(theme, 14, 25);
//     code->show(PelloraQRMatrix::make(link), logo);

#include "PelloraUI/controls/PelloraKeptDrawing.h"
#include "PelloraUI/tokens/PelloraTheming.h"

#include <QImage>
#include <optional>
#include <vector>

namespace PelloraUI {

struct PelloraQRMatrix {
    int size = 0;             // modules per side: 21 + 4k
    std::vector<bool> modules; // size x size, row by row

    static std::optional<PelloraQRMatrix> make(const QString& text);
    bool isDark(int row, int column) const { return modules[std::size_t(row * size + column)]; }
    // Whether the module lies in one of the three 7 x 7 finder zones.
    bool isFinder(int row, int column) const;
    bool operator==(const PelloraQRMatrix&) const = default;
};

class PelloraQRCodeView : public ui::View {
public:
    struct Metrics {
        double dot = 0.88;          // dot diameter, in modules
        double eyeRingRadius = 1.9; // in modules
        int holeModules = 9;
        int iconModules = 8;
    };

    PelloraQRCodeView(const ComponentTheme& theme, double padding, double cornerRadius);

    // Replaces both and redraws.
    void show(const std::optional<PelloraQRMatrix>& matrix, const QImage& icon = QImage());
    const std::optional<PelloraQRMatrix>& matrix() const { return matrix_; }
    const QImage& icon() const { return icon_; }
    double padding() const { return padding_; }

    // The drawing's geometry at the current size: the module side and the code's top-left.
    double moduleSide() const;
    QPointF codeOrigin() const;
    // Whether a dark module is drawn as a dot (outside the finders and the icon's hole).
    bool drawsDot(int row, int column) const;
    // The icon's rounded square; empty without an icon or a matrix.
    QRectF iconFrame() const;

    bool isAccessibilityElement() const override { return false; }

protected:
    void draw(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool inHole(int row, int column) const;
    void drawCode(QPainter& painter, const ui::TraitCollection& traits) const;

    Metrics metrics_;
    double padding_;
    double cornerRadius_;
    std::optional<PelloraQRMatrix> matrix_;
    QImage icon_;
    ColorTokens colors_;
    // The code as last drawn, for the look and the code it was drawn with.
    PelloraKeptDrawing drawn_;
    int generation_ = 0;
};

} // namespace PelloraUI
