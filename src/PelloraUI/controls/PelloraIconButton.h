#pragma once
// PelloraIconButton: the kit's button without a title: one symbol, an accessibility
// label in place of the title, and an optional count badge over its top-right corner,
// shown while the count is 1 or more and the button itself is not hidden.
// Three styles: plain (a bare tinted symbol, at least 44 × 44), round (a filled disc
// with the card shadow) and glass (a dark translucent disc for use over video), the
// last two square and at least 34 high; all take taps within 44 × 44 about their
// centre. It fades to 0.9 while pressed, never scales, and has no disabled look. The
// menu variant opens its menu on a tap instead of running an action. Events out: the
// primary action (the action, or opening the menu). PelloraCountBadge is the accent
// capsule with the count. Main thread.
//
//     auto* back = new PelloraIconButton(theme, PelloraIconButton::Style::plain,
//                                        PelloraSymbol::back, tr("Back"), [this] { close(); });
//     inbox->setCount(unread);

#include "PelloraUI/controls/PelloraCountBadge.h"
#include "PelloraUI/controls/PelloraMenuItem.h"
#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/tokens/ColorKey.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraTheming.h"

#include <QPointer>
#include <functional>
#include <vector>

class QMenu;

namespace PelloraUI {

class PelloraIconButton : public PelloraPressable {
public:
    enum class Style { plain, round, glass };

    PelloraIconButton(const ComponentTheme& theme, Style style, PelloraSymbol symbol, QString label,
                      std::function<void()> action);
    // A round button that opens `menu` on a tap.
    PelloraIconButton(const ComponentTheme& theme, PelloraSymbol symbol, QString label,
                      std::vector<PelloraMenuItem> menu);
    ~PelloraIconButton() override;

    Style style() const { return style_; }
    PelloraSymbol symbol() const { return symbol_; }
    void setSymbol(PelloraSymbol symbol);
    ColorKey fill() const { return fill_; }
    void setFill(ColorKey fill);
    void setLabel(const QString& label) { setAccessibilityLabel(label); }
    void setAction(std::function<void()> action);
    int count() const { return count_; }
    void setCount(int count);

    PelloraCountBadge* countBadge() const { return badge_; }
    // The glyph drawn for the symbol in this style (round and glass use filled icons).
    static PelloraGlyph glyph(Style style, PelloraSymbol symbol);
    double symbolPointSize() const;
    const std::vector<PelloraMenuItem>& menuItems() const { return menu_; }
    // Replaces the menu; a button with a menu opens it on a tap instead of its action.
    void setMenu(std::vector<PelloraMenuItem> menu) { menu_ = std::move(menu); }
    // The menu while it is open (or was last opened).
    QMenu* openMenu() const { return openMenu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(sizeHint()); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLook();
    void placeBadge();
    void showBadge();
    // Follows the views between the button and the badge's host: their moves move the
    // button against the host, their hiding hides it.
    void watchBetween(QWidget* host);
    void showMenu();

    ComponentTheme theme_;
    Style style_;
    PelloraSymbol symbol_;
    std::vector<PelloraMenuItem> menu_;
    QMenu* openMenu_ = nullptr;
    int count_ = 0;
    ColorKey fill_ = &ColorTokens::surfaceBg;
    ColorTokens colors_;
    QImage image_;
    QColor background_;
    QPointer<PelloraCountBadge> badge_;
    std::vector<QPointer<QWidget>> between_;
};

} // namespace PelloraUI
