#pragma once
// The about-you screen: the two facts of the creator profile the script writer uses, an
// age band and a gender, each a row of chips (the offered cases only), under a hint
// line; "Skip" (on the way to a first write) or "Cancel" (from the settings) and "Save"
// in the bar; the failure of a save under the chips. It draws its model's states and
// sends each tap to it; the presenter closes the sheet.
//
//   auto* screen = new AboutYouViewController(model, style);
//   presenter->present(host->sheet(screen, {Detent::medium(), Detent::large()}), true);
//
// The sheet cannot be dismissed by the user on the way to a first write, nor while a
// save runs. Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/setup/AboutYouViewModel.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>

namespace YDScripts {

class ScriptsButton;
class WrappingChipsView;

class AboutYouViewController : public ui::ViewController {
public:
    static constexpr double spacing = 10;
    static constexpr double sectionSpacing = 20;
    static constexpr double margin = 16;

    AboutYouViewController(std::shared_ptr<AboutYouViewModel> viewModel, ScriptsStyle style);

    const std::shared_ptr<AboutYouViewModel> viewModel;
    const ScriptsStyle style;

    void render(const AboutYouViewModel::State& state);

    ui::Label* hint() const { return hint_; }
    WrappingChipsView* ages() const { return ages_; }
    WrappingChipsView* genders() const { return genders_; }
    const std::map<ScriptAgeBand, ScriptsButton*>& ageChips() const { return ageChips_; }
    const std::map<ScriptGender, ScriptsButton*>& genderChips() const { return genderChips_; }
    ui::Label* notice() const { return notice_; }
    const std::shared_ptr<ui::BarButtonItem>& skipItem() const { return skipItem_; }
    const std::shared_ptr<ui::BarButtonItem>& saveItem() const { return saveItem_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    ui::Label* hint_;
    WrappingChipsView* ages_;
    WrappingChipsView* genders_;
    std::map<ScriptAgeBand, ScriptsButton*> ageChips_;
    std::map<ScriptGender, ScriptsButton*> genderChips_;
    ui::Label* notice_;
    std::shared_ptr<ui::BarButtonItem> skipItem_;
    std::shared_ptr<ui::BarButtonItem> saveItem_;
};

} // namespace YDScripts
