#pragma once
// The one interface through which the application reaches the service's API: one
// asynchronous requirement per operation, in the contract's order, and a convenience
// call per operation that takes the parts of its input (headers defaulted). `Client` is
// the implementation; every consumer holds it as an APIProtocol, so tests can give
// another. Each endpoint family adds its requirements here as it is built.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/FootageAPI.h"
#include "service-contract/PelloraAPIContract/Operations.h"

#include <utility>

namespace PelloraAPIContract {

class APIProtocol : public FootageAPI {
public:
    virtual ~APIProtocol() = default;

    // MARK: Requirements

    virtual runtime::Task<Operations::GetHealth::Output> getHealth(Operations::GetHealth::Input input) = 0;
    virtual runtime::Task<Operations::GetBootstrap::Output> getBootstrap(Operations::GetBootstrap::Input input) = 0;
    virtual runtime::Task<Operations::SignInWithApple::Output> signInWithApple(Operations::SignInWithApple::Input input) = 0;
    virtual runtime::Task<Operations::SignInWithAppleTicket::Output> signInWithAppleTicket(Operations::SignInWithAppleTicket::Input input) = 0;
    virtual runtime::Task<Operations::SignOut::Output> signOut(Operations::SignOut::Input input) = 0;
    virtual runtime::Task<Operations::Impersonate::Output> impersonate(Operations::Impersonate::Input input) = 0;
    virtual runtime::Task<Operations::SetPushDevice::Output> setPushDevice(Operations::SetPushDevice::Input input) = 0;
    virtual runtime::Task<Operations::DeleteAccount::Output> deleteAccount(Operations::DeleteAccount::Input input) = 0;

    // MARK: Convenience calls

    runtime::Task<Operations::GetHealth::Output> getHealth(Operations::GetHealth::Input::Headers headers = {})
    {
        return getHealth(Operations::GetHealth::Input{std::move(headers)});
    }
    runtime::Task<Operations::GetBootstrap::Output> getBootstrap(Operations::GetBootstrap::Input::Headers headers = {})
    {
        return getBootstrap(Operations::GetBootstrap::Input{std::move(headers)});
    }
    runtime::Task<Operations::SignInWithApple::Output> signInWithApple(Operations::SignInWithApple::Input::Headers headers, Operations::SignInWithApple::Input::Body body)
    {
        return signInWithApple(Operations::SignInWithApple::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SignInWithApple::Output> signInWithApple(Operations::SignInWithApple::Input::Body body) { return signInWithApple(Operations::SignInWithApple::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::SignInWithAppleTicket::Output> signInWithAppleTicket(Operations::SignInWithAppleTicket::Input::Headers headers, Operations::SignInWithAppleTicket::Input::Body body)
    {
        return signInWithAppleTicket(Operations::SignInWithAppleTicket::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SignInWithAppleTicket::Output> signInWithAppleTicket(Operations::SignInWithAppleTicket::Input::Body body) { return signInWithAppleTicket(Operations::SignInWithAppleTicket::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::SignOut::Output> signOut(Operations::SignOut::Input::Headers headers, Operations::SignOut::Input::Body body)
    {
        return signOut(Operations::SignOut::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SignOut::Output> signOut(Operations::SignOut::Input::Body body) { return signOut(Operations::SignOut::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::Impersonate::Output> impersonate(Operations::Impersonate::Input::Headers headers, Operations::Impersonate::Input::Body body)
    {
        return impersonate(Operations::Impersonate::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::Impersonate::Output> impersonate(Operations::Impersonate::Input::Body body) { return impersonate(Operations::Impersonate::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::SetPushDevice::Output> setPushDevice(Operations::SetPushDevice::Input::Headers headers, Operations::SetPushDevice::Input::Body body)
    {
        return setPushDevice(Operations::SetPushDevice::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SetPushDevice::Output> setPushDevice(Operations::SetPushDevice::Input::Body body) { return setPushDevice(Operations::SetPushDevice::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::DeleteAccount::Output> deleteAccount(Operations::DeleteAccount::Input::Headers headers, Operations::DeleteAccount::Input::Body body)
    {
        return deleteAccount(Operations::DeleteAccount::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::DeleteAccount::Output> deleteAccount(Operations::DeleteAccount::Input::Body body) { return deleteAccount(Operations::DeleteAccount::Input::Headers{}, std::move(body)); }
};

} // namespace PelloraAPIContract
