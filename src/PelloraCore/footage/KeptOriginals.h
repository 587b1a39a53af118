#pragma once
// KeptOriginalsProtocol over the originals store: `keep` hard-links the user's file into
// the store's folder under the clip id and indexes it as an adopted original, so the
// user's file is never moved or changed and the queue can always keep what it uploads.
// Across file systems it copies off the main thread instead, and `keptFile` gives the
// copy once it is complete. The store holds the originals of its owner (the phone's
// owner): other accounts find nothing there, and `forgetAccount` of the owner empties it.
//
//   auto kept = KeptOriginals::make({.store = originals, .directory = caches + "/Originals",
//                                    .signedInAccount = [session] { ... },
//                                    .owner = [ownership] { ... }});
//   kept->keep(QUrl::fromLocalFile(userFile), clipId);
//
// Main thread only. `keep` throws NoAccount with nobody signed in, and std::system_error
// when the file cannot be linked or read for the copy; a copy that fails later is logged
// and keeps nothing. The first original kept for a clip stays.

#include "DAVuvuvoziz/stores/OriginalsStore.h"
#include "PelloraCore/values/KeptOriginalsProtocol.h"

#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <stdexcept>

#include <QString>
#include <QUuid>

namespace PelloraCore {

class KeptOriginals final : public KeptOriginalsProtocol, public std::enable_shared_from_this<KeptOriginals> {
    struct Private {};

public:
    class NoAccount : public std::runtime_error {
    public:
        NoAccount() : std::runtime_error("No account is signed in") {}
    };

    struct Dependencies {
        std::shared_ptr<DAVuvuvoziz::OriginalsStoreProtocol> store;
        QString directory; // the store's folder: links are made beside their place
        std::function<std::optional<QString>()> signedInAccount;
        std::function<std::optional<QString>()> owner; // whose data the store holds
    };

    static std::shared_ptr<KeptOriginals> make(Dependencies dependencies);
    KeptOriginals(Private, Dependencies dependencies);

    std::optional<QUrl> keptFile(const QString& clipId) override;
    void keep(const QUrl& file, const QString& clipId) override;
    void forget(const std::vector<QString>& clipIds) override;
    void forgetAccount(const QString& accountId) override;

private:
    std::optional<QString> activeAccount() const;
    void finishCopy(const QString& clipId, const QUuid& copy, const QString& account, const QString& staged,
                    bool copied);

    Dependencies dependencies_;
    std::map<QString, QUuid> copying_; // clip id to the copy under way across file systems
};

} // namespace PelloraCore
