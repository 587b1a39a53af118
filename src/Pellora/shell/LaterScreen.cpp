#include "Pellora/shell/LaterScreen.h"

#include "PelloraUI/mascot/PelloraStateView.h"
#include "platform/runtime/Task.h"

namespace Pellora {

LaterScreen::LaterScreen(Dependencies dependencies, QString identifier, QString title, QString message)
    : dependencies_(std::move(dependencies))
    , identifier_(std::move(identifier))
    , title_(std::move(title))
    , message_(std::move(message))
{
}

void LaterScreen::viewDidLoad()
{
    auto* state = new PelloraUI::PelloraStateView(dependencies_.theme);
    state->setObjectName(identifier_);
    state->subscriptions().add(dependencies_.theme.bindToView<ui::View>(
        state, [](ui::View* view, const YDDesignSystem::ThemeState& theme) { view->setBackgroundColor(theme.colors.background); }));
    state->setState(PelloraUI::PelloraStateView::State::empty(
        PelloraUI::PelloraSymbol::account, title_, message_,
        PelloraUI::PelloraAction{QObject::tr("Sign Out"), [this] { signOut(); }}));
    setView(state);
}

void LaterScreen::signOut()
{
    if (signingOut_)
        return;
    signingOut_ = true;
    auto deps = dependencies_;
    runtime::spawnOnMain([deps]() -> runtime::Task<void> {
        bool confirmed = true;
        try {
            co_await deps.account->signOut();
        } catch (...) {
            confirmed = false;
        }
        if (confirmed)
            deps.session->forget();
        else
            deps.session->forgetUnreached();
    });
}

} // namespace Pellora
