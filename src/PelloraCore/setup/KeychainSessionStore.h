#pragma once
// The session store over the user's secret store (the desktop's Secret Service): the
// session item under the account, the signed-out tokens under the account followed by
// " signed out", both under one service. Values are JSON: a StoredSession, and an array
// of texts. Holds no state of its own; main thread (the calls block for their D-Bus
// round trips).
//
//   auto store = PelloraCore::KeychainSessionStore::live(origin);   // at launch
//   store->save({.token = token, .accountId = id});
//
// A damaged session item reads as no session and is removed (a failed removal is
// ignored); a damaged signed-out item reads as the empty list and is left for the next
// write to replace.
//
// A session that could not be cleared (a locked keyring keeps its items) is owed a
// removal: a marker in the defaults says so, clear() still fails, and from then on the
// session reads as none while every read tries the removal again, also at the next
// start, until it succeeds or a new session is saved over it. The marker holds no secret.

#include "PelloraCore/session/SessionStoring.h"
#include "platform/defaults/Defaults.h"
#include "platform/secrets/SecretStore.h"

#include <memory>

#include <QUrl>

namespace PelloraCore {

class KeychainSessionStore final : public SessionStoring {
public:
    // `defaults` keeps the owed-removal marker; memory only when none is given.
    KeychainSessionStore(std::shared_ptr<secrets::SecretStore> secrets, QString service, QString account,
                         std::shared_ptr<defaults::Store> defaults = nullptr);

    // "com.yarrowdune.vovuzu.session"
    static const QString serviceName;
    // The origin's host in its percent-encoded form, without scheme, port or path; the
    // whole URL text when it has no host.
    static QString accountFor(const QUrl& origin);
    // The composition root's store: the Secret Service, or when none answers, memory
    // only (and a log line says sessions will not outlive the process). The marker goes
    // to `defaults`, the application's standard suite when none is given.
    static std::shared_ptr<SessionStoring> live(const QUrl& origin, std::shared_ptr<defaults::Store> defaults = nullptr);
    // The defaults key of the owed-removal marker: "session.removalOwed." + the account.
    QString removalOwedKey() const;

    std::optional<StoredSession> read() override;
    void save(const StoredSession& session) override;
    void clear() override;
    QStringList readSignedOut() override;
    void saveSignedOut(const QStringList& tokens) override;

    const QString service;
    const QString account;

private:
    QString signedOutAccount() const { return account + QStringLiteral(" signed out"); }
    std::optional<QByteArray> readData(const QString& accountText);
    void write(const QByteArray& value, const QString& accountText);
    void remove(const QString& accountText);
    bool removalOwed() const;
    void setRemovalOwed(bool owed);

    std::shared_ptr<secrets::SecretStore> secrets_;
    std::shared_ptr<defaults::Store> defaults_;
};

} // namespace PelloraCore
