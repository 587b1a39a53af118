#pragma once
// PelloraToolbarButton: the compact button of the desktop toolbars, exactly 30 points
// high and as wide as its content: a short text in a filled rounded rectangle, or a bare
// symbol in a 30-point square that fills while the pointer is over it. It fades to 0.9
// while pressed and never scales. Events out: the stored action on the primary action.
// Main thread.
//
//     auto* sidebar = new PelloraToolbarButton(theme,
//         PelloraToolbarButton::Kind::withIcon(PelloraSymbol::sidebar, tr("Show sidebar")), [this] { toggle(); });

#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraTheming.h"

#include <functional>

namespace PelloraUI {

class PelloraToolbarButton : public PelloraPressable {
public:
    struct Kind {
        static Kind withText(QString text) { return Kind{false, std::move(text), PelloraSymbol::more}; }
        static Kind withIcon(PelloraSymbol symbol, QString label) { return Kind{true, std::move(label), symbol}; }
        bool isIcon = false;
        // The text, or the icon's label.
        QString text;
        PelloraSymbol symbol = PelloraSymbol::more;
        bool operator==(const Kind&) const = default;
    };
    // 30 points high; at a text size whose line or symbol outgrows that, as much taller
    // as the symbol (17 points at the default size) or the line needs.
    static constexpr double buttonHeight = 30;
    static constexpr double textInset = 12;
    static constexpr double cornerRadius = PelloraRadius::small;

    PelloraToolbarButton(const ComponentTheme& theme, Kind kind, std::function<void()> action);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    void setAction(std::function<void()> action) { setPrimaryAction(std::move(action)); }
    bool isHovered() const { return hover_->isHovered(); }
    PelloraHover* hover() const { return hover_; }
    QColor backgroundColorNow() const { return background_; }
    QFont textFont() const;

    QSize sizeHint() const override;
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(sizeHint()); }

protected:
    void draw(QPainter& painter) override;
    void stateDidChange() override;

private:
    void applyLook();
    // The height for the current kind and text size.
    double fittedHeight() const;

    Kind kind_;
    ColorTokens colors_;
    PelloraHover* hover_;
    QColor foreground_;
    QColor background_;
    QImage image_;
    double symbolPoints_ = 17;
};

} // namespace PelloraUI
