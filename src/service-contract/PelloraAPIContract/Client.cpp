#include "service-contract/PelloraAPIContract/Client.h"

namespace PelloraAPIContract {

Client::Client(QUrl serverURL, apiclient::Configuration configuration, std::shared_ptr<apiclient::ClientTransport> transport,
               std::vector<std::shared_ptr<apiclient::ClientMiddleware>> middlewares)
    : client(std::make_shared<const apiclient::UniversalClient>(apiclient::UniversalClient{
          std::move(serverURL), std::move(configuration), std::move(transport), std::move(middlewares)}))
{
}

runtime::Task<Operations::GetHealth::Output> Client::getHealth(Operations::GetHealth::Input input)
{
    return call<Operations::GetHealth>(client, std::move(input));
}

runtime::Task<Operations::GetBootstrap::Output> Client::getBootstrap(Operations::GetBootstrap::Input input)
{
    return call<Operations::GetBootstrap>(client, std::move(input));
}

runtime::Task<Operations::SignInWithApple::Output> Client::signInWithApple(Operations::SignInWithApple::Input input)
{
    return call<Operations::SignInWithApple>(client, std::move(input));
}

runtime::Task<Operations::SignInWithAppleTicket::Output> Client::signInWithAppleTicket(Operations::SignInWithAppleTicket::Input input)
{
    return call<Operations::SignInWithAppleTicket>(client, std::move(input));
}

runtime::Task<Operations::SignOut::Output> Client::signOut(Operations::SignOut::Input input)
{
    return call<Operations::SignOut>(client, std::move(input));
}

runtime::Task<Operations::Impersonate::Output> Client::impersonate(Operations::Impersonate::Input input)
{
    return call<Operations::Impersonate>(client, std::move(input));
}

runtime::Task<Operations::SetPushDevice::Output> Client::setPushDevice(Operations::SetPushDevice::Input input)
{
    return call<Operations::SetPushDevice>(client, std::move(input));
}

runtime::Task<Operations::DeleteAccount::Output> Client::deleteAccount(Operations::DeleteAccount::Input input)
{
    return call<Operations::DeleteAccount>(client, std::move(input));
}

} // namespace PelloraAPIContract
