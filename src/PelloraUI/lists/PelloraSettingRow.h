#pragma once
// The kit's compact settings list. PelloraSettingRow: a tappable line with the setting's
// name, its current value and a chevron that points down while closed and up while
// open; its owner listens to the primary action, flips isOpen and shows or hides the
// choices. PelloraChoiceRow: equal-width PelloraChoiceChips, one per choice; it reports
// taps by index (after a tick) and shows the choice its owner sets. Both dim to 0.9
// while pressed. Main thread.
//
//     row->setOpens(true);
//     row->addAction(ui::ControlEvent::primaryActionTriggered, [=] { row->setOpen(!row->isOpen()); });
//     choices->onSelect = [=](int i) { model.setQuality(i); choices->setChosen(i); };

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/controls/PelloraSymbolView.h"

#include <functional>
#include <optional>
#include <vector>

namespace PelloraUI {

class PelloraSettingRow : public PelloraPressable {
public:
    static constexpr double minimumHeight = 52;
    static constexpr double chevronWidth = 18;

    PelloraSettingRow(const ComponentTheme& theme, QString title);

    bool opens() const { return opens_; }
    void setOpens(bool opens);
    bool isOpen() const { return open_; }
    void setOpen(bool open);
    std::optional<QString> value() const;
    void setValue(const std::optional<QString>& value);

    PelloraLabel* titleLabel() const { return title_; }
    PelloraLabel* valueLabel() const { return value_; }
    PelloraSymbolView* chevron() const { return chevron_; }
    // The chevron's turn in radians: +π/2 closed (down), −π/2 open (up).
    double chevronRotation() const { return open_ ? -M_PI_2 : M_PI_2; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    QString accessibilityLabel() const override { return titleText_; }
    ui::AccessibilityTraits accessibilityTraits() const override;
    // Only a row that opens is a Tab stop: one that shows a value (a length, a size)
    // does nothing when pressed.
    bool canBecomeFocused() const override { return opens_ && PelloraPressable::canBecomeFocused(); }

protected:
    void layoutSubviews() override;
    void stateDidChange() override;
    // The ring runs round the row, outside it: the title and the chevron meet its edges.
    QPainterPath focusHaloShape() const override;

private:
    void refresh();

    QString titleText_;
    bool opens_ = false;
    bool open_ = false;
    PelloraLabel* title_;
    PelloraLabel* value_;
    PelloraSymbolView* chevron_;
};

} // namespace PelloraUI
