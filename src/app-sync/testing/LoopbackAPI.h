#pragma once
// The service's API client as the application makes it (bearer middleware with a fixed
// token, the contract's body limits), talking to a stand-in on loopback. What it answers
// turns into the one operation family a client of the test holds (`FootageAPI`,
// `SyncAPI`, ...), or into the whole `APIProtocol`, without the test's file reading every
// family's interface: only the family it asks for.
//
//   PelloraCore::LiveSearchAPI search(AppSync::testing::loopbackAPI(service.origin()));
//   std::shared_ptr<PelloraAPIContract::APIProtocol> api = AppSync::testing::loopbackAPI(origin);
//
// Main thread only, as the client.

#include <QUrl>

#include <memory>

namespace PelloraAPIContract {
class APIProtocol;
class AccountAPI;
class AffiliateAPI;
class EditsAPI;
class FootageAPI;
class OverlayAPI;
class ReferenceAPI;
class ScriptEndpointsAPI;
class SyncAPI;
} // namespace PelloraAPIContract

namespace AppSync::testing {

// One client, seen as whichever face its holder takes.
class LoopbackAPI {
public:
    explicit LoopbackAPI(std::shared_ptr<PelloraAPIContract::APIProtocol> client) : client_(std::move(client)) {}

    operator std::shared_ptr<PelloraAPIContract::APIProtocol>() const { return client_; }
    operator std::shared_ptr<PelloraAPIContract::AccountAPI>() const;
    operator std::shared_ptr<PelloraAPIContract::AffiliateAPI>() const;
    operator std::shared_ptr<PelloraAPIContract::EditsAPI>() const;
    operator std::shared_ptr<PelloraAPIContract::FootageAPI>() const;
    operator std::shared_ptr<PelloraAPIContract::OverlayAPI>() const;
    operator std::shared_ptr<PelloraAPIContract::ReferenceAPI>() const;
    operator std::shared_ptr<PelloraAPIContract::ScriptEndpointsAPI>() const;
    operator std::shared_ptr<PelloraAPIContract::SyncAPI>() const;

private:
    std::shared_ptr<PelloraAPIContract::APIProtocol> client_;
};

LoopbackAPI loopbackAPI(const QUrl& origin);

} // namespace AppSync::testing
