// Feeds arbitrary bytes to the readers of what the session and the update gate find
// outside the process: a kept session item, a kept signed-out list, the update policy
// kept in the defaults, and the end URL of the web sign-in. The first byte picks the
// reader. None may throw; what reads must write and read back the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "PelloraCore/setup/AppleWebSignIn.h"
#include "PelloraCore/setup/KeychainSessionStore.h"
#include "PelloraCore/setup/UpdatePolicySource.h"
#include "platform/secrets/InMemorySecretStore.h"

#include <QRegularExpression>

using namespace PelloraCore;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    auto secrets = std::make_shared<secrets::InMemorySecretStore>();
    KeychainSessionStore store(secrets, KeychainSessionStore::serviceName, QStringLiteral("api.example.com"));

    switch (data[0] % 4) {
    case 0: {
        secrets->write({KeychainSessionStore::serviceName, QStringLiteral("api.example.com")}, bytes);
        const auto session = store.read();
        if (session) {
            check(!session->token.isEmpty() && !session->accountId.isEmpty(), "an empty session read");
            check(StoredSession::fromJSON(session->toJSON()) == session, "a session did not read back");
        }
        break;
    }
    case 1: {
        secrets->write({KeychainSessionStore::serviceName, QStringLiteral("api.example.com signed out")}, bytes);
        const auto tokens = store.readSignedOut();
        if (!tokens.isEmpty()) {
            store.saveSignedOut(tokens);
            check(store.readSignedOut() == tokens, "a signed-out list did not read back");
        }
        break;
    }
    case 2: {
        if (const auto policy = UpdatePolicy::fromJSON(bytes))
            check(UpdatePolicy::fromJSON(policy->toJSON()) == policy, "a policy did not read back");
        break;
    }
    case 3: {
        const auto reading = AppleWebSignIn::readTicket(QUrl(QString::fromUtf8(bytes)), QUrl("https://api.example.com"));
        static const QRegularExpression ticket(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{43}")));
        if (reading.kind == AppleWebSignIn::TicketReading::Kind::ticket)
            check(ticket.match(reading.value).hasMatch(), "a malformed ticket was read");
        break;
    }
    }
    return 0;
}
