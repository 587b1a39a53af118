#pragma once
// The typed client of the service's API: a value over the generic client runtime (server
// URL, configuration, transport, middlewares). Holds no mutable state; copies share the
// transport and middlewares, and calls may overlap.

#include "platform/apiclient/UniversalClient.h"
#include "service-contract/PelloraAPIContract/APIProtocol.h"

#include <memory>
#include <vector>

#include <QUrl>

namespace PelloraAPIContract {

class Client : public APIProtocol {
public:
    Client(QUrl serverURL, apiclient::Configuration configuration, std::shared_ptr<apiclient::ClientTransport> transport,
           std::vector<std::shared_ptr<apiclient::ClientMiddleware>> middlewares = {});

    runtime::Task<Operations::GetHealth::Output> getHealth(Operations::GetHealth::Input input) override;
    runtime::Task<Operations::GetBootstrap::Output> getBootstrap(Operations::GetBootstrap::Input input) override;
    runtime::Task<Operations::SignInWithApple::Output> signInWithApple(Operations::SignInWithApple::Input input) override;
    runtime::Task<Operations::SignInWithAppleTicket::Output> signInWithAppleTicket(Operations::SignInWithAppleTicket::Input input) override;
    runtime::Task<Operations::SignOut::Output> signOut(Operations::SignOut::Input input) override;
    runtime::Task<Operations::Impersonate::Output> impersonate(Operations::Impersonate::Input input) override;
    runtime::Task<Operations::SetPushDevice::Output> setPushDevice(Operations::SetPushDevice::Input input) override;
    runtime::Task<Operations::DeleteAccount::Output> deleteAccount(Operations::DeleteAccount::Input input) override;

    // The convenience calls stay reachable on a Client too.
    using APIProtocol::getHealth;
    using APIProtocol::getBootstrap;
    using APIProtocol::signInWithApple;
    using APIProtocol::signInWithAppleTicket;
    using APIProtocol::signOut;
    using APIProtocol::impersonate;
    using APIProtocol::setPushDevice;
    using APIProtocol::deleteAccount;

    // The generic client every call goes through.
    std::shared_ptr<const apiclient::UniversalClient> client;
};

} // namespace PelloraAPIContract
