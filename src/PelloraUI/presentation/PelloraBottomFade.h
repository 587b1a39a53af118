#pragma once
// PelloraBottomFade: a strip that fades the screen background in from clear over its
// top 40 points, attached below a screen's action bar; coveredHeight() is what the
// screen insets its list by. Main thread.
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"
#include <QPointer>
#include <utility>

namespace PelloraUI {

class PelloraBottomFade : public ui::View {
public:
    explicit PelloraBottomFade(const ComponentTheme& theme);

    static constexpr double fadeHeight = 40;

    // Puts the fade into `container` behind `actions` (first call only) and reaches it
    // from 40 points above the actions' top down to the container's bottom.
    void attach(QWidget* container, QWidget* actions);
    // How much of the container's bottom the fade covers; 0 outside a container.
    double coveredHeight() const;
    // The ramp's stops: clear at 0, opaque from the second on.
    std::pair<double, double> locations() const { return locations_; }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    ColorTokens colors_;
    QPointer<QWidget> actions_;
    std::pair<double, double> locations_{0, 1};
};

} // namespace PelloraUI
