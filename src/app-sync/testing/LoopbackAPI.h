#pragma once
// The service's API client as the application makes it (bearer middleware with a fixed
// token, the contract's body limits), talking to a stand-in on loopback.

#include "service-contract/PelloraAPIContract/APIProtocol.h"

#include <QUrl>

#include <memory>

namespace AppSync::testing {

std::shared_ptr<PelloraAPIContract::APIProtocol> loopbackAPI(const QUrl& origin);

} // namespace AppSync::testing
