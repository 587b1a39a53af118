#pragma once
// Remembers which account owns the per-account data on this machine. When an account
// signs in, every owned store is wiped if another account owned the data, the new
// owner is kept, and every store resumes; on sign-out every store is paused. When the
// owner is deleted on the service, every store is paused and wiped and no owner is kept.
//
//   PhoneOwnership ownership(stores, kPhoneOwnerKey, sessionDefaults->defaults);
//   ownership.claim(accountId);   // on sign-in
//   ownership.pauseStores();      // on sign-out, and before an account switch
//   ownership.forget(accountId);  // the account is gone for good
//
// Stores are always called in list order. Main thread only.

#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "platform/defaults/Defaults.h"

#include <memory>
#include <vector>

#include <QString>

namespace DAVuvuvoziz {

inline const QString kPhoneOwnerKey = QStringLiteral("phone.owner");

class PhoneOwnership {
public:
    // Holds its arguments; reads and writes nothing.
    PhoneOwnership(std::vector<std::shared_ptr<OwnedStore>> stores, QString ownerKey,
                   std::shared_ptr<defaults::Store> defaults);

    // Wipes every store when another account owned the data (no owner kept, or a value
    // that is not text, wipes nothing), keeps `accountId` as the owner, then resumes
    // every store. The owner is written after the wipes, since one store may be the
    // very suite that holds it.
    void claim(const QString& accountId);
    void pauseStores();
    // When `accountId` owns the data: pauses and then wipes every store, in list order,
    // and keeps no owner, so that whoever signs in next finds nothing of it. Another
    // owner's data, or data no one owns, is left as it is.
    void forget(const QString& accountId);

    const std::vector<std::shared_ptr<OwnedStore>>& stores() const { return stores_; }
    const QString& ownerKey() const { return ownerKey_; }

private:
    std::vector<std::shared_ptr<OwnedStore>> stores_;
    QString ownerKey_;
    std::shared_ptr<defaults::Store> defaults_;
};

} // namespace DAVuvuvoziz
