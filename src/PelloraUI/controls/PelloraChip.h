#pragma once
// PelloraChip: the small button of filters and quick choices, a one-line title with an
// optional leading symbol. A filter chip is a small card that becomes a solid accent
// pill while selected; a wash chip is a flat tinted pill. A chip that opens a picker or
// a menu shows " ▾" after its title (and, for a picker, says so to VoiceOver). It fades
// to 0.9 while pressed. PelloraChipBar lays chips out in one horizontally scrolling row.
// Events out: the primary action (the action, or opening the menu). Main thread.
//
//     auto* recent = new PelloraChip(theme, tr("Recent"), std::nullopt, PelloraChip::Style::filter,
//                                    [this] { filter(Recent); });

#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <optional>
#include <vector>

namespace PelloraUI {

class PelloraChip : public PelloraPressable {
public:
    enum class Style { filter, wash };
    static constexpr double filterMinimumHeight = 32;
    static constexpr double cornerRadius = PelloraRadius::small;
    static constexpr double symbolSpacing = 6;

    PelloraChip(const ComponentTheme& theme, QString title, std::optional<PelloraSymbol> symbol, Style style,
                std::function<void()> action);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    std::optional<PelloraSymbol> symbol() const { return symbol_; }
    void setSymbol(std::optional<PelloraSymbol> symbol);
    bool opensPicker() const { return opensPicker_; }
    void setOpensPicker(bool opens);
    bool showsMenuAsPrimaryAction() const { return showsMenu_; }
    // With a menu, a tap opens it instead of running the action.
    void setMenu(std::vector<PelloraMenuItem> menu, bool showsAsPrimaryAction);
    void setAction(std::function<void()> action);
    Style style() const { return style_; }

    // What is shown now.
    QString shownTitle() const;
    PelloraGlyph shownGlyph() const;
    QColor foregroundNow() const { return foreground_; }
    QColor backgroundNow() const { return background_; }
    QFont titleFont() const;

    QSize sizeHint() const override;
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(sizeHint()); }
    QString accessibilityLabel() const override { return title_; }

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    void applyLook();
    void openMenu();
    QMarginsF insets() const;

    QString title_;
    std::optional<PelloraSymbol> symbol_;
    Style style_;
    bool opensPicker_ = false;
    bool showsMenu_ = false;
    bool wasSelected_ = false;
    std::vector<PelloraMenuItem> menu_;
    ColorTokens colors_;
    QColor foreground_;
    QColor background_;
    QImage image_;
};

} // namespace PelloraUI
