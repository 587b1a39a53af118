#pragma once
// The sheet's image view: a picture, or a system symbol tinted with a colour that may
// follow light and dark, drawn centred at its own size, fitted into the bounds or
// filling them (cut at the edges). A picture is kept as the same image object it was
// given, so callers can tell whether it changed. Not an accessibility element unless
// its owner says so. Main thread.
//
//   auto* glyph = new SheetImageView(tile);
//   glyph->setSymbol(QStringLiteral("clock"), 18, ui::SymbolWeight::semibold, style.batch.quiet);
//   picture->setContentMode(SheetImageView::ContentMode::scaleAspectFit);
//   picture->setImage(tile.picture);

#include "platform/ui/Color.h"
#include "platform/ui/View.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QImage>

#include <functional>
#include <optional>

namespace YDCreateOverlay {

class SheetImageView : public ui::View {
public:
    enum class ContentMode { center, scaleAspectFit, scaleAspectFill };
    // An image drawn for the traits it shows at (two colours of a check glyph, say).
    using Drawing = std::function<QImage(const ui::TraitCollection&)>;

    explicit SheetImageView(QWidget* parent = nullptr);

    ContentMode contentMode() const { return mode_; }
    void setContentMode(ContentMode mode);

    // A picture; a null one clears the view.
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    // A symbol drawn square at `points` in `tint`; an empty name clears the view.
    void setSymbol(const QString& name, double points, ui::SymbolWeight weight, const ui::Color& tint);
    const QString& symbol() const { return symbol_; }
    // An image drawn anew for the view's traits at each paint.
    void setDrawing(Drawing drawing, QSizeF points);
    bool isEmpty() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void draw(QPainter& painter) override;

private:
    void clear();
    // The size to draw at, in points.
    QSizeF naturalSize() const;

    ContentMode mode_ = ContentMode::center;
    QImage image_;
    QString symbol_;
    double symbolPoints_ = 0;
    ui::SymbolWeight symbolWeight_ = ui::SymbolWeight::regular;
    ui::Color tint_;
    Drawing drawing_;
    QSizeF drawingPoints_;
};

} // namespace YDCreateOverlay
