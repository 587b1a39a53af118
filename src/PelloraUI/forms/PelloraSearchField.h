#pragma once
// PelloraSearchField: the kit's compact search box, 220 × 30 points: the platform's
// text field with a search glyph at its leading edge and a muted placeholder, reporting
// every edit. Escape on a field with text clears it (and reports the empty text) without
// passing the key on; on an empty field, or while an input method composes, Escape
// goes on to the enclosing screen. Main thread.
//
//     auto* find = new PelloraSearchField(theme, tr("Find a video"), [this](const QString& t) { filter(t); });

#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/SubscriptionBag.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/controls/TextField.h"

#include <algorithm>
#include <functional>

namespace PelloraUI {

class PelloraSearchField : public ui::TextField {
public:
    // 220 by 30 points; taller at a text size whose line needs more.
    static constexpr double fieldWidth = 220;
    static constexpr double fieldHeight = 30;
    static constexpr double cornerRadius = PelloraRadius::small;

    PelloraSearchField(const ComponentTheme& theme, QString placeholder, std::function<void(const QString&)> onChange);

    // Told the text after each edit (and the first Escape's clearing); assign a handler,
    // or bind onChange.publisher().
    ui::ValueOut<QString> onChange;

    // Where the glyph and the text go within `bounds`.
    static QRectF leadingViewRect(const QRectF& bounds);
    QRectF textRect(const QRectF& bounds) const override;
    QRectF editingRect(const QRectF& bounds) const override { return textRect(bounds); }
    QRectF placeholderRect(const QRectF& bounds) const override { return textRect(bounds); }

    PelloraSymbolView* glyph() const { return glyph_; }
    QSize sizeHint() const override { return QSize(int(fieldWidth), std::max(int(fieldHeight), height())); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLook();

    QString placeholder_;
    ColorTokens colors_;
    PelloraSymbolView* glyph_;
    bool escapeHeld_ = false;
    ui::SubscriptionBag subscriptions_;
};

} // namespace PelloraUI
