#pragma once
// EarningsCitySheet: the sheet that asks "Where do you post from?", previews the asked
// script's city sentence with the typed city filled in (its city, code and bonus marked),
// and on "Use this city" (or Return) hands the typed city to its asker once the sheet is
// gone. It never keeps the city itself. The field takes at most 60 characters (a longer
// paste is refused whole); Use is enabled while the typed text cleans to a city. Swiping
// the sheet away tells the asker nothing. The presenter makes it a page sheet at the large
// detent (PelloraSheet::configure) and presents it only when it presents nothing else.
//
//   auto* sheet = new EarningsCitySheet(model, question, theme);
//   PelloraUI::PelloraSheet::configure(sheet, {ui::SheetPresentationController::Detent::large()});
//   screen->present(sheet, true);
//
// Main thread only. The asker is held strongly, for the sheet's life.

#include "Pellora/earnings/model/EarningsCityAsking.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace Pellora {

class EarningsCitySheet final : public ui::ViewController {
public:
    EarningsCitySheet(std::shared_ptr<EarningsCityAsking> asker, EarningsCityQuestion question,
                      PelloraUI::ComponentTheme theme);

    const EarningsCityQuestion& question() const { return question_; }
    PelloraUI::PelloraTextField* field() const { return field_; }
    PelloraUI::PelloraLabel* firstLine() const { return firstLine_; }
    PelloraUI::PelloraButton* useButton();
    PelloraUI::PelloraFittedSheetView* content();

    // Use: the button and the Return key.
    void use();

    void viewDidAppear(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    void refresh();
    bool shouldChange(const QString& text, ui::TextRange range, const QString& replacement) const;

    std::shared_ptr<EarningsCityAsking> asker_;
    EarningsCityQuestion question_;
    PelloraUI::ComponentTheme theme_;
    PelloraUI::PelloraLabel* titleLabel_;
    PelloraUI::PelloraLabel* detail_;
    PelloraUI::PelloraLabel* fieldLabel_;
    PelloraUI::PelloraTextField* field_;
    PelloraUI::PelloraLabel* firstLineLabel_;
    PelloraUI::PelloraLabel* firstLine_;
    PelloraUI::PelloraButton* useButton_ = nullptr;
    PelloraUI::PelloraFittedSheetView* content_ = nullptr;
    bool using_ = false;
};

} // namespace Pellora
