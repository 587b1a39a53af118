/*
 * Shows the account's age band and gender as two menu rows and keeps them in step with the view
 * model. The views are built in the constructor and put together in viewDidLoad(), which draws the
 * current state and then binds render() to later ones. A menu pick changes nothing here: it hands
 * the model a whole profile, and the state the model publishes in return redraws the rows and
 * moves the check. Failed saves arrive on a separate stream and become toasts.
 */
#include "Pellora/account/YourInfoViewController.h"

#include "Pellora/common/ProfileTraitWords.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "platform/ui/LifeToken.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

// The class name is the translation context, so catalogue entries must be filed under it; a text
// without a translation comes back as written.
QString infoWords(const char* text) { return QCoreApplication::translate("YourInfoViewController", text); }

using PelloraCore::ScriptAgeBand;
using PelloraCore::ScriptGender;
using PelloraUI::PelloraRow;

// The profile's values carried over to the onboarding's by their raw words, and named as
// the onboarding names its choices.
QString choiceTitle(ScriptAgeBand band)
{
    // The two enums are separate types, so the raw word is the bridge between them. A band whose
    // word the onboarding does not have gives an empty title.
    const auto answer = SchemaCoding::caseFor<ProfileTraitWords::AgeBandAnswer>(SchemaCoding::rawValue(band));
    return answer ? ProfileTraitWords::title(*answer) : QString();
}

QString choiceTitle(ScriptGender gender)
{
    const auto answer = SchemaCoding::caseFor<ProfileTraitWords::GenderAnswer>(SchemaCoding::rawValue(gender));
    return answer ? ProfileTraitWords::title(*answer) : QString();
}

} // namespace

// theme_ is declared before the members built from it, and members are initialised in declaration
// order, so the moved-in theme is ready when frame_ and the views read it.
YourInfoViewController::YourInfoViewController(std::shared_ptr<YourInfoViewModel> viewModel,
                                               YDDesignSystem::ComponentTheme theme)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme)), frame_(theme_),
      group_(new PelloraUI::PelloraGroupView(theme_, {})),
      footnote_(new PelloraUI::PelloraFootnote(theme_, infoWords("Scripts are written for someone like you. Changes save as you pick."))),
      stateView_(new PelloraUI::PelloraStateView(theme_)), toaster_(theme_)
{
    navigationItem().title = infoWords("Your Info");
}

YourInfoViewController::~YourInfoViewController()
{
    if (!viewMade_) {
        delete frame_.root();
        delete stateView_;
    }
}

// "Not set" stands only for a missing value; a band that is set but has no onboarding word shows
// as empty text.
QString YourInfoViewController::ageText(const PelloraCore::CreatorProfile& profile)
{
    return profile.ageBand ? choiceTitle(*profile.ageBand) : infoWords("Not set");
}

QString YourInfoViewController::genderText(const PelloraCore::CreatorProfile& profile)
{
    return profile.gender ? choiceTitle(*profile.gender) : infoWords("Not set");
}

std::vector<PelloraUI::PelloraMenuItem> YourInfoViewController::ageMenu(const PelloraCore::CreatorProfile& profile)
{
    std::vector<PelloraUI::PelloraMenuItem> items;
    // An unset age band equals none of the offered ones, so the menu then has no check at all.
    for (ScriptAgeBand band : PelloraCore::offered<ScriptAgeBand>())
        items.push_back({.title = choiceTitle(band),
                         .symbol = profile.ageBand == band ? std::optional(PelloraUI::PelloraSymbol::check) : std::nullopt,
                         .handler = ui::guarded(this, [this, band] {
                             // Starts from the state at the moment of the pick, not from the
                             // profile the menu was built with, because the model takes both
                             // traits together. If the gender changed after this menu was made,
                             // the new gender goes along with the picked band instead of being put
                             // back.
                             PelloraCore::CreatorProfile picked = viewModel_->state().profile;
                             picked.ageBand = band;
                             viewModel_->choose(picked);
                         })});
    return items;
}

std::vector<PelloraUI::PelloraMenuItem> YourInfoViewController::genderMenu(const PelloraCore::CreatorProfile& profile)
{
    std::vector<PelloraUI::PelloraMenuItem> items;
    for (ScriptGender gender : PelloraCore::offered<ScriptGender>())
        items.push_back({.title = choiceTitle(gender),
                         .symbol = profile.gender == gender ? std::optional(PelloraUI::PelloraSymbol::check) : std::nullopt,
                         .handler = ui::guarded(this, [this, gender] {
                             // As in the age menu, the other trait is read at pick time, so a
                             // newer age band survives a gender pick.
                             PelloraCore::CreatorProfile picked = viewModel_->state().profile;
                             picked.gender = gender;
                             viewModel_->choose(picked);
                         })});
    return items;
}

void YourInfoViewController::loadView()
{
    // From here on the destructor leaves the root alone, since it has been handed over as the
    // controller's view.
    viewMade_ = true;
    setView(frame_.root());
}

void YourInfoViewController::viewDidLoad()
{
    frame_.stack()->addArrangedSubview(group_);
    frame_.stack()->addArrangedSubview(footnote_);
    // The state view lies over the page as a child of the root, outside the stack, so the stack
    // does not place it; the layout handler below has to.
    stateView_->setParent(frame_.root());
    // The frame's own handler is kept and run first; replacing it outright would lose the frame's
    // layout. It is called without a check, so the frame must have set one before this.
    auto previous = frame_.root()->onLayout;
    frame_.root()->onLayout = [previous, root = frame_.root(), state = stateView_] {
        previous();
        ui::setFrame(state, QRectF(0, 0, root->width(), root->height()));
    };
    // Drawn directly so the page is filled before it appears. The subject hands its current value
    // to a new subscriber, hence dropFirst(): without it the same state would be drawn twice.
    render(viewModel_->state());
    bind(viewModel_->statePublisher().dropFirst().receiveOnMain().removeDuplicates(),
         [this](const YourInfoViewModel::State& state) { render(state); });
    // Notices are events with no stored last value, so one sent before this binding is not shown
    // later.
    bind(viewModel_->notices().receiveOnMain(), [this](const QString& text) {
        toaster_.show(text, PelloraUI::PelloraToaster::Feel::error, std::nullopt, view());
    });
}

void YourInfoViewController::render(const YourInfoViewModel::State& state)
{
    using Kind = YourInfoViewModel::Read::Kind;
    const bool loaded = state.read.kind == Kind::loaded;
    frame_.scroll()->setVisible(loaded);
    stateView_->setVisible(!loaded);
    // Rows are rebuilt on each loaded state because the check marks are fixed when a menu is made;
    // the state view is left as it was, since it is hidden then.
    if (state.read.kind == Kind::loading)
        stateView_->setState(PelloraUI::PelloraStateView::State::loading(infoWords("Getting your info…")));
    else if (state.read.kind == Kind::failed)
        stateView_->setState(PelloraUI::PelloraStateView::State::failed(
            infoWords("Couldn’t get your info"), state.read.failure, PelloraUI::PelloraAction{infoWords("Try Again"), ui::guarded(this, [this] {
                // load() publishes the loading state before it asks the service, so the failure
                // text gives way at once.
                viewModel_->load();
            })}));
    else
        group_->setRows({PelloraRow::titleTrailing(infoWords("Age"), PelloraRow::Trailing::makeMenu(ageText(state.profile), ageMenu(state.profile))),
                         PelloraRow::titleTrailing(infoWords("Gender"),
                                                   PelloraRow::Trailing::makeMenu(genderText(state.profile), genderMenu(state.profile)))});
    // Comes last, after visibility and rows have settled, so the layout is worked out for what is
    // now shown.
    frame_.relayout();
}

} // namespace Pellora
