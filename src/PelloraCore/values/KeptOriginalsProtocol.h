#pragma once
// The original files of clips this computer keeps for the signed-in account: where a
// clip's original is, keeping a file as a clip's original when the clip enters the upload
// queue, forgetting the originals of clips that leave, and forgetting everything kept
// for a deleted account. One object, shared by every user.
//
//   kept->keep(QUrl::fromLocalFile(path), clipId);   // throws when it cannot
//   if (const auto file = kept->keptFile(clipId)) open(*file);
//
// Main thread only; every operation is synchronous. Only `keep` reports a failure (any
// exception; callers treat them alike); the first original kept for a clip stays.

#include <optional>
#include <vector>

#include <QString>
#include <QUrl>

namespace PelloraCore {

class KeptOriginalsProtocol {
public:
    virtual ~KeptOriginalsProtocol() = default;

    // The clip's kept original for the signed-in account, openable now; nothing with
    // nobody signed in, nothing kept, or the file gone.
    virtual std::optional<QUrl> keptFile(const QString& clipId) = 0;
    // Keeps the file as the clip's original (a clip that has one keeps it). Throws with
    // nobody signed in or when the original cannot be kept.
    virtual void keep(const QUrl& file, const QString& clipId) = 0;
    // Drops the listed clips' originals in the signed-in account; nothing with nobody
    // signed in. Never fails.
    virtual void forget(const std::vector<QString>& clipIds) = 0;
    // Drops everything kept for the account, signed in or not. Never fails.
    virtual void forgetAccount(const QString& accountId) = 0;
};

} // namespace PelloraCore
