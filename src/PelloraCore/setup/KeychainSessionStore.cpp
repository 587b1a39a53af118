/*
 * Keeps a session and the list of signed-out tokens as JSON bytes in a secret store, whose
 * SecretStoreError comes out as a SessionStoreFailure. Saving encodes first and writes second;
 * reading fetches the bytes, parses them within limits and then checks their shape. A removal
 * marker in the defaults stands in front of the session item: a failed clear() raises it, read()
 * looks at it before the item, and it is lowered once a removal or a save has succeeded.
 */
#include "PelloraCore/setup/KeychainSessionStore.h"

#include "PelloraCore/session/AuthLog.h"

#include "platform/json/Json.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "platform/secrets/SecretServiceStore.h"

namespace PelloraCore {

namespace {

// Kept values are flat; anything nested deeper than this is damaged.
constexpr int maximumNesting = 8;

// Size is checked before parsing, so oversized bytes never reach the parser; depth can only be
// checked on the parsed value. All three kinds of damage give none, and callers still have to
// check for an object or an array themselves.
std::optional<json::Json> parseKept(const QByteArray& bytes)
{
    if (bytes.size() > secrets::SecretStore::maximumSecretBytes)
        return std::nullopt;
    try {
        auto parsed = json::parse(bytes);
        if (json::nestsDeeperThan(parsed, maximumNesting))
            return std::nullopt;
        return parsed;
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

SessionStoreFailure failureFrom(const secrets::SecretStoreError& error)
{
    switch (error.kind()) {
    case secrets::SecretStoreError::Kind::locked:
        return SessionStoreFailure::keychain(SessionStoreFailure::interactionNotAllowed);
    case secrets::SecretStoreError::Kind::unavailable:
        return SessionStoreFailure::keychain(SessionStoreFailure::notAvailable);
    case secrets::SecretStoreError::Kind::failed:
        // Leaves the switch for the general internalError below, so a failure with no closer match
        // still reaches the caller as a SessionStoreFailure.
        break;
    }
    return SessionStoreFailure::keychain(SessionStoreFailure::internalError);
}

} // namespace

// MARK: StoredSession

QByteArray StoredSession::toJSON() const
{
    json::Json object = json::Json::object();
    object["token"] = token;
    object["accountId"] = accountId;
    return json::dumpBytes(object);
}

// Both keys must be present as texts. Empty texts pass here and are turned down in read().
std::optional<StoredSession> StoredSession::fromJSON(const QByteArray& bytes)
{
    auto parsed = parseKept(bytes);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    try {
        return StoredSession{json::require<QString>(*parsed, "token"), json::require<QString>(*parsed, "accountId")};
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

// MARK: KeychainSessionStore

const QString KeychainSessionStore::serviceName = QStringLiteral("com.yarrowdune.vovuzu.session");

// Without a defaults store an in-memory one takes its place, so defaults_ is never null from here
// on and the marker methods use it unchecked.
KeychainSessionStore::KeychainSessionStore(std::shared_ptr<secrets::SecretStore> secrets, QString service,
                                           QString account, std::shared_ptr<defaults::Store> defaults)
    : service(std::move(service))
    , account(std::move(account))
    , secrets_(std::move(secrets))
    , defaults_(defaults ? std::move(defaults) : std::make_shared<defaults::InMemoryStore>())
{
}

QString KeychainSessionStore::removalOwedKey() const
{
    return QStringLiteral("session.removalOwed.") + account;
}

bool KeychainSessionStore::removalOwed() const
{
    return defaults_->value<bool>(removalOwedKey()).value_or(false);
}

// Lowering looks for the marker first, so an ordinary save or clear with nothing owed leaves the
// defaults untouched.
void KeychainSessionStore::setRemovalOwed(bool owed)
{
    // A marker that cannot reach the disk still holds for this process (and is logged).
    try {
        if (owed)
            defaults_->set(removalOwedKey(), true);
        else if (removalOwed())
            defaults_->remove(removalOwedKey());
    } catch (const defaults::SaveError&) {
    } catch (const std::invalid_argument&) {
    }
}

// Origins that differ only in scheme, port or path share one account, and so one session:
// example.com on port 8443 and on 443 both give "example.com".
QString KeychainSessionStore::accountFor(const QUrl& origin)
{
    const QString host = origin.host(QUrl::FullyEncoded);
    return host.isEmpty() ? origin.toString(QUrl::FullyEncoded) : host;
}

std::shared_ptr<SessionStoring> KeychainSessionStore::live(const QUrl& origin, std::shared_ptr<defaults::Store> defaults)
{
    std::shared_ptr<secrets::SecretStore> secrets =
        secrets::SecretServiceStore::connect(QStringLiteral("com.yarrowdune.vovuzu.Session"), QStringLiteral("Tovo AI session"));
    if (!secrets) {
        authLog().error("No Secret Service answered; sessions are kept in memory and end with the application");
        secrets = std::make_shared<secrets::InMemorySecretStore>();
    }
    if (!defaults)
        defaults = defaults::FileStore::standard();
    return std::make_shared<KeychainSessionStore>(std::move(secrets), serviceName, accountFor(origin), std::move(defaults));
}

// A missing item comes back as none while a store failure throws, so callers can tell "no session"
// from "could not look".
std::optional<QByteArray> KeychainSessionStore::readData(const QString& accountText)
{
    try {
        return secrets_->read({service, accountText});
    } catch (const secrets::SecretStoreError& error) {
        throw failureFrom(error);
    }
}

void KeychainSessionStore::write(const QByteArray& value, const QString& accountText)
{
    try {
        secrets_->write({service, accountText}, value);
    } catch (const secrets::SecretStoreError& error) {
        throw failureFrom(error);
    }
}

void KeychainSessionStore::remove(const QString& accountText)
{
    try {
        secrets_->remove({service, accountText});
    } catch (const secrets::SecretStoreError& error) {
        throw failureFrom(error);
    }
}

std::optional<StoredSession> KeychainSessionStore::read()
{
    // The user signed out of this session: it is not theirs to come back to, whatever
    // the keyring still holds.
    if (removalOwed()) {
        try {
            remove(account);
            // Reached only when the removal did not throw; otherwise the marker stays up and the
            // next read tries again. Either way this read answers none, and a locked keyring does
            // not surface as a failure here.
            setRemovalOwed(false);
        } catch (const SessionStoreFailure&) {
        }
        return std::nullopt;
    }
    // With no removal owed, a store failure passes through to the caller and nothing is removed.
    auto data = readData(account);
    if (!data)
        return std::nullopt;
    auto session = StoredSession::fromJSON(*data);
    // An empty token or account id counts as damage, even though the JSON itself was well formed.
    if (session && !session->token.isEmpty() && !session->accountId.isEmpty())
        return session;
    // A damaged item reads as no session; if it cannot go now, it reads so again later.
    try {
        remove(account);
    } catch (const SessionStoreFailure&) {
    }
    return std::nullopt;
}

void KeychainSessionStore::save(const StoredSession& session)
{
    QByteArray value;
    try {
        value = session.toJSON();
    } catch (const json::EncodingError&) {
        throw SessionStoreFailure::keychain(SessionStoreFailure::param);
    }
    write(value, account);
    // Must follow the write. If the write throws, the marker stays and the old, signed-out item
    // remains hidden; lowered earlier, a failed save would bring that session back.
    setRemovalOwed(false);
}

void KeychainSessionStore::clear()
{
    try {
        remove(account);
    } catch (const SessionStoreFailure&) {
        // The marker goes up before the failure is passed on, so the session already reads as none
        // by the time the caller handles the error.
        setRemovalOwed(true);
        throw;
    }
    // Settles a removal still owed from an earlier clear() that failed.
    setRemovalOwed(false);
}

QStringList KeychainSessionStore::readSignedOut()
{
    auto data = readData(signedOutAccount());
    if (!data)
        return {};
    auto parsed = parseKept(*data);
    if (!parsed || !parsed->is_array())
        return {};
    QStringList tokens;
    for (const auto& entry : *parsed) {
        // One entry that is not a text discards the whole list: ["a", 1] reads as empty, not as
        // "a".
        if (!entry.is_string())
            return {};
        tokens.append(json::read<QString>(entry));
    }
    return tokens;
}

void KeychainSessionStore::saveSignedOut(const QStringList& tokens)
{
    // An empty list is kept as no item at all; readSignedOut() answers the empty list for a
    // missing item, so the round trip holds.
    if (tokens.isEmpty()) {
        remove(signedOutAccount());
        return;
    }
    QByteArray value;
    try {
        json::Json list = json::Json::array();
        for (const auto& token : tokens)
            list.push_back(token);
        value = json::dumpBytes(list);
    } catch (const json::EncodingError&) {
        // Encoding fails before anything is written, so the list kept earlier is still there.
        throw SessionStoreFailure::keychain(SessionStoreFailure::param);
    }
    write(value, signedOutAccount());
}

} // namespace PelloraCore
