/*
 * Builds two rows of choice chips with a hint, a notice and two bar buttons, and repaints them
 * from the model's state. viewDidLoad makes the parts and binds render to the state publisher as
 * its last step, so the chips and bar items exist before the binding draws a state. Chip taps
 * don't repaint anything themselves: they call the model, and the state it publishes comes back
 * through render. Chips are filed by band and by gender, which is how render knows the one to
 * mark.
 */
#include "YDScripts/setup/AboutYouViewController.h"

#include "YDScripts/ScriptsWords.h"
#include "YDScripts/views/ScreenBar.h"
#include "YDScripts/views/ScriptsButton.h"
#include "YDScripts/views/ScriptsLayout.h"
#include "YDScripts/views/ScriptsScreenView.h"
#include "YDScripts/views/ScriptsStack.h"
#include "YDScripts/views/SheetPresentation.h"
#include "YDScripts/views/WrappingChipsView.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

namespace YDScripts {

namespace {

ui::Label* sectionTitle(const ScriptsStyle& style, const QString& text)
{
    auto* title = new ui::Label(text);
    title->setFont(style.fonts.headline);
    title->setTextColor(style.colors.text);
    title->setNumberOfLines(0);
    title->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::headline);
    // The header trait lets assistive tools present the title as a heading for the chips below it.
    title->setAccessibilityTraits(ui::AccessibilityTrait::header);
    return title;
}

} // namespace

AboutYouViewController::AboutYouViewController(std::shared_ptr<AboutYouViewModel> viewModel, ScriptsStyle style)
    : viewModel(std::move(viewModel)),
      style(std::move(style)),
      hint_(new ui::Label),
      ages_(new WrappingChipsView),
      genders_(new WrappingChipsView),
      notice_(new ui::Label)
{
    // The parameter style has been moved into the member it hides here, so the body has to go
    // through this->style.
    hint_->setFont(this->style.fonts.body);
    hint_->setTextColor(this->style.colors.secondaryText);
    hint_->setNumberOfLines(0);
    hint_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::body);
    notice_->setFont(this->style.fonts.footnote);
    notice_->setTextColor(this->style.colors.problem);
    notice_->setNumberOfLines(0);
    notice_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    navigationItem().title = ScriptsWords::aboutYou();
}

// The screen's own root view, made in place of the plain one (which nothing would own).
void AboutYouViewController::loadView() { setView(new ScriptsScreenView(style)); }

void AboutYouViewController::viewDidLoad()
{
    auto* root = static_cast<ScriptsScreenView*>(view());
    // The model sets its purpose once, in its constructor, so a title chosen here stays right.
    const bool firstWrite = viewModel->state().purpose == AboutYouViewModel::Purpose::firstWrite;
    skipItem_ = makeBarItem(firstWrite ? ScriptsWords::skip() : ScriptsWords::cancel(), ui::BarButtonItem::Style::plain,
                            QStringLiteral("scripts.about.skip"), [this] { viewModel->skip(); });
    saveItem_ = makeBarItem(ScriptsWords::save(), ui::BarButtonItem::Style::done, QStringLiteral("scripts.about.save"),
                            [this] {
                                // The choices are read at the tap, not when the button is made, so
                                // the latest picks are what is saved.
                                const AboutYouViewModel::State state = viewModel->state();
                                viewModel->save(state.ageBand, state.gender);
                            });
    navigationItem().leftBarButtonItem = skipItem_;
    navigationItem().rightBarButtonItems = {saveItem_};
    reloadBarItems(this);

    hint_->setText(ScriptsWords::aboutYouHint());
    auto* stack = ScriptsStack::vertical(spacing);
    stack->addArrangedSubview(hint_);
    // Gaps are 10 by default and 20 after the hint and after the ages, which sets the two sections
    // apart.
    stack->setCustomSpacing(sectionSpacing, hint_);
    stack->addArrangedSubview(sectionTitle(style, ScriptsWords::age()));
    stack->addArrangedSubview(ages_);
    stack->setCustomSpacing(sectionSpacing, ages_);
    stack->addArrangedSubview(sectionTitle(style, ScriptsWords::gender()));
    stack->addArrangedSubview(genders_);
    stack->addArrangedSubview(notice_);
    notice_->hide();

    std::vector<QWidget*> ages;
    for (const ScriptAgeBand band : offeredAgeBands()) {
        ScriptsButton* chip = style.filledButton(ScriptsWords::ageLabel(band), false);
        // The identifier is built from the band's raw text, not its label, so it doesn't follow
        // the wording on screen.
        chip->setAccessibilityIdentifier(QStringLiteral("scripts.about.age.") + SchemaCoding::rawText(band));
        chip->setPrimaryAction([this, band] { viewModel->pickAgeBand(band); });
        ageChips_[band] = chip;
        ages.push_back(chip);
    }
    ages_->setChips(std::move(ages));
    std::vector<QWidget*> genders;
    for (const ScriptGender gender : offeredGenders()) {
        ScriptsButton* chip = style.filledButton(ScriptsWords::genderLabel(gender), false);
        chip->setAccessibilityIdentifier(QStringLiteral("scripts.about.gender.") + SchemaCoding::rawText(gender));
        chip->setPrimaryAction([this, gender] { viewModel->pickGender(gender); });
        genderChips_[gender] = chip;
        genders.push_back(chip);
    }
    genders_->setChips(std::move(genders));
    pinEdges(embedInScroll(stack, margin), root);

    bind(viewModel->statePublisher().receiveOnMain().removeDuplicates(),
         [this](const AboutYouViewModel::State& state) { render(state); });
}

void AboutYouViewController::render(const AboutYouViewModel::State& state)
{
    // An empty choice equals no band, so with nothing picked each chip is painted unpicked. The
    // same happens after a second tap on the picked chip, which clears the choice.
    for (const auto& [band, chip] : ageChips_)
        style.paintChip(chip, state.ageBand == band);
    for (const auto& [gender, chip] : genderChips_)
        style.paintChip(chip, state.gender == gender);
    // render is public and the bar items are made in viewDidLoad, so a call before that finds
    // none.
    if (skipItem_ && saveItem_) {
        // Only the bar buttons are held back during a save. A chip tapped meanwhile is still
        // painted, but the profile already sent doesn't change.
        skipItem_->isEnabled = !state.isSaving;
        saveItem_->isEnabled = !state.isSaving;
        refreshBarItems(this);
    }
    setRefusesDismissal(this, state.purpose == AboutYouViewModel::Purpose::firstWrite || state.isSaving);
    notice_->setText(state.notice ? ScriptsWords::failure(*state.notice) : QString());
    notice_->setHidden(!state.notice);
}

} // namespace YDScripts
