#pragma once
// EarningsCityRow: the small row under a promo script that shows the creator's city: a
// pin, "Your city" and the city in strong type, and a Change (or Add) button. The owner
// shows a city with show(city:) and hears the button through the action it gives. The
// words read as one accessibility element: "Your city, Porto" or "Your city, not added
// yet". The city sits beside "Your city" while each of its words fits there and wraps
// onto the lines under it otherwise (a label breaks lines only between words, so a city
// squeezed beside the lead at large text sizes would be cut). The owner may turn `row()`
// vertical at accessibility text sizes.
//
//   auto* city = new EarningsCityRow(theme, [model] { model->askCity(); });
//   city->show(store->city());
//
// Main thread only.

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "platform/ui/parts/StackView.h"

#include <functional>
#include <optional>

namespace Pellora {

class EarningsCityRow final : public ui::View {
public:
    // Placement of the row inside its rounded background.
    struct Metrics {
        ui::EdgeInsets insets{4, 12, 4, 4};
        double cornerRadius = 6;
        double wordSpacing = 4; // between "Your city" and the city beside it
    };

    EarningsCityRow(const PelloraUI::ComponentTheme& theme, std::function<void()> onChange);

    void show(const std::optional<QString>& city);

    ui::StackView* row() const { return row_; }
    PelloraUI::PelloraLabel* cityLabel() const { return city_; }
    PelloraUI::PelloraButton* changeButton() const { return changeButton_; }
    // The element VoiceOver reads: "Your city, …".
    ui::View* words() const { return words_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    Metrics metrics_;
    PelloraUI::PelloraSymbolView* pin_;
    PelloraUI::PelloraLabel* lead_;
    PelloraUI::PelloraLabel* city_;
    ui::View* words_;
    ui::StackView* line_;
    PelloraUI::PelloraButton* changeButton_;
    ui::StackView* row_;
};

} // namespace Pellora
