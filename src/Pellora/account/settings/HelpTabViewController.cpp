/*
 * Builds the Help tab's rows and passes their clicks to the actions given by the owner. The page
 * knows nothing of what an action does; it supplies itself as the controller to start from, and
 * for a legal row the page to open. The rows are made once, in viewDidLoad(), and do not change
 * afterwards.
 */
#include "Pellora/account/settings/HelpTabViewController.h"

#include "Pellora/account/settings/UpdatesTabViewController.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "platform/ui/LifeToken.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

QString helpWords(const char* text) { return QCoreApplication::translate("HelpTabViewController", text); }

using PelloraUI::PelloraRow;

} // namespace

HelpTabViewController::HelpTabViewController(Actions actions, YDDesignSystem::ComponentTheme theme)
    : actions_(std::move(actions)), theme_(std::move(theme)), frame_(theme_, settingsTabStyle)
{
    navigationItem().title = helpWords("Help");
}

HelpTabViewController::~HelpTabViewController()
{
    // The root is this object's to delete only while loadView() has not handed it over.
    if (!viewMade_)
        delete frame_.root();
}

void HelpTabViewController::loadView()
{
    viewMade_ = true;
    setView(frame_.root());
}

void HelpTabViewController::viewDidLoad()
{
    const auto chevron = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::chevron);
    // Turns a member of Actions into a click handler, so both help rows share the same checks. The
    // watch is tested before actions_ is read, as a handler may be called after the page is gone.
    // An action left empty makes the click do nothing.
    const auto from = [this, alive = ui::watch(this)](auto member) {
        return [this, alive, member] {
            if (alive && actions_.*member)
                (actions_.*member)(this);
        };
    };
    // Separate from the helper above because this action also takes the legal page, which each
    // handler holds by value.
    const auto legal = [this, alive = ui::watch(this)](LegalPage page) {
        return [this, alive, page] {
            if (alive && actions_.openLegalPage)
                actions_.openLegalPage(this, page);
        };
    };
    PelloraRow feedback = PelloraRow::titleTrailing(helpWords("Send Feedback…"), chevron, from(&Actions::sendFeedback));
    // The identifiers are fixed words outside translation, so they stay the same in any language
    // while the titles change.
    feedback.accessibilityIdentifier = QStringLiteral("help.sendFeedback");
    PelloraRow support = PelloraRow::titleTrailing(helpWords("Contact Support…"), chevron, from(&Actions::contactSupport));
    support.accessibilityIdentifier = QStringLiteral("help.contactSupport");
    auto* help = new PelloraUI::PelloraGroupView(theme_, {feedback, support});
    auto* footnote = new PelloraUI::PelloraFootnote(theme_, helpWords("We read every message and answer by email."));
    auto* legalGroup = new PelloraUI::PelloraGroupView(
        theme_, {PelloraRow::titleTrailing(helpWords("Privacy Policy"), chevron, legal(LegalPage::privacyPolicy)),
                 PelloraRow::titleTrailing(helpWords("Terms of Use"), chevron, legal(LegalPage::termsOfUse))});
    ui::StackView* stack = frame_.stack();
    stack->addArrangedSubview(help);
    stack->addArrangedSubview(footnote);
    stack->addArrangedSubview(new PelloraUI::PelloraSectionHeader(theme_, helpWords("Legal")));
    stack->addArrangedSubview(legalGroup);
    // The space of 20 comes after the footnote, setting the Legal header apart from the help rows.
    stack->setCustomSpacing(20, footnote);
}

} // namespace Pellora
