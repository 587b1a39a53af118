#include "Pellora/account/AccountViewController.h"

#include "Pellora/account/SettingsViewController.h"

#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/containers/NavigationController.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace Pellora {

namespace {

QString accountWords(const char* text) { return QCoreApplication::translate("AccountViewController", text); }

using PelloraUI::PelloraRow;

} // namespace

AccountViewController::AccountViewController(std::shared_ptr<SettingsViewModel> viewModel,
                                             YDDesignSystem::ComponentTheme theme)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme)), frame_(theme_),
      accountGroup_(new PelloraUI::PelloraGroupView(theme_, {})),
      notificationsGroup_(new PelloraUI::PelloraGroupView(theme_, {})),
      signOutGroup_(new PelloraUI::PelloraGroupView(theme_, {})),
      deleteGroup_(new PelloraUI::PelloraGroupView(theme_, {})), toaster_(theme_)
{
    navigationItem().title = accountWords("Account");
}

AccountViewController::~AccountViewController()
{
    if (!viewMade_)
        delete frame_.root();
}

QString AccountViewController::shownId(const QString& accountId) { return accountId.left(8).toUpper(); }

void AccountViewController::loadView()
{
    viewMade_ = true;
    setView(frame_.root());
}

void AccountViewController::viewDidLoad()
{
    auto* footnote = new PelloraUI::PelloraFootnote(theme_, accountWords("Support finds your account by this ID."));
    ui::StackView* stack = frame_.stack();
    stack->addArrangedSubview(accountGroup_);
    stack->addArrangedSubview(footnote);
    stack->addArrangedSubview(notificationsGroup_);
    stack->addArrangedSubview(signOutGroup_);
    stack->addArrangedSubview(deleteGroup_);
    stack->setCustomSpacing(20, footnote);

    PelloraRow remove = PelloraRow::titleTrailing(accountWords("Delete Account"), PelloraRow::Trailing{}, ui::guarded(this, [this] {
        viewModel_->confirmDeleteAccount();
    }));
    remove.titleColor = &YDDesignSystem::ColorTokens::destructive;
    remove.accessibilityIdentifier = QStringLiteral("account.deleteAccount");
    deleteGroup_->setRows({remove});

    render(viewModel_->state());
    bind(viewModel_->statePublisher().dropFirst().receiveOnMain().removeDuplicates(),
         [this](const SettingsViewModel::State& state) { render(state); });
}

void AccountViewController::render(const SettingsViewModel::State& state)
{
    PelloraRow apple = PelloraRow::titleTrailing(accountWords("Signed in with Apple"), PelloraRow::Trailing{});
    apple.leading = PelloraRow::Leading::makeMutedSymbol(PelloraUI::PelloraSymbol::apple);
    PelloraRow id = PelloraRow::titleTrailing(
        accountWords("Account ID"),
        PelloraRow::Trailing::makeValueAndSymbolButton(shownId(state.accountId), PelloraUI::PelloraSymbol::copy,
                                                       accountWords("Copy Account ID"), ui::guarded(this, [this] {
                                                           copyAccountId();
                                                       })));
    id.accessibilityIdentifier = QStringLiteral("account.id");
    accountGroup_->setRows({apple, id});

    PelloraRow notifications = SettingsViewController::notificationsRow(state.notifications, ui::guarded(this, [this] {
        viewModel_->openNotifications();
    }));
    notifications.accessibilityIdentifier = QStringLiteral("account.notifications");
    notificationsGroup_->setRows({notifications});

    PelloraRow signOut = state.isSigningOut
                             ? PelloraRow::titleTrailing(accountWords("Signing Out…"), PelloraRow::Trailing{})
                             : PelloraRow::titleTrailing(accountWords("Sign Out"), PelloraRow::Trailing{}, ui::guarded(this, [this] {
                                   viewModel_->confirmSignOut();
                               }));
    signOut.accessibilityIdentifier = QStringLiteral("account.signOut");
    signOut.titleColor = state.isSigningOut ? PelloraUI::ColorKey(&YDDesignSystem::ColorTokens::textSecondary)
                                            : PelloraUI::ColorKey::kit(QStringLiteral("pellora.tint"));
    signOutGroup_->setRows({signOut});

    for (ui::ViewController* up = parentViewController(); up; up = up->parentViewController()) {
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(up)) {
            if (auto* view = dynamic_cast<ui::View*>(navigation->view());
                view && view->isUserInteractionEnabled() == state.isSigningOut)
                view->setUserInteractionEnabled(!state.isSigningOut);
            break;
        }
    }
    frame_.relayout();
}

void AccountViewController::copyAccountId()
{
    QGuiApplication::clipboard()->setText(viewModel_->state().accountId);
    toaster_.show(accountWords("Account ID copied"), PelloraUI::PelloraToaster::Feel::neutral, std::nullopt, view());
}

} // namespace Pellora
