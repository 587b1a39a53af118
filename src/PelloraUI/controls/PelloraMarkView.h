#pragma once
// PelloraMarkView: one kit symbol in the tint on an accent-muted rounded square, at a
// row's or field's leading edge; it grows with the text size. Main thread.
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"
#include <optional>

namespace PelloraUI {

class PelloraMarkView : public ui::View {
public:
    static constexpr double cornerRadius = 6;
    explicit PelloraMarkView(const ComponentTheme& theme);

    std::optional<PelloraSymbol> symbol() const { return symbol_; }
    void setSymbol(std::optional<PelloraSymbol> symbol);
    double symbolPointSize() const;
    const QImage& image() const { return image_; }
    bool isAccessibilityElement() const override { return false; }
    QSize sizeHint() const override { return QSize(36, 36); }

protected:
    void draw(QPainter& painter) override;

private:
    void applyLook();

    std::optional<PelloraSymbol> symbol_;
    ColorTokens colors_;
    QImage image_;
};

} // namespace PelloraUI
