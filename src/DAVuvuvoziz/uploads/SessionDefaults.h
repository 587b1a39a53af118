#pragma once
// The application's own defaults suite, beside the standard one, emptied as a whole
// when another account takes over the machine. Services read and write their keys
// through `defaults`; the phone-ownership check keeps its owner key here too.
//
//   DAVuvuvoziz::SessionDefaults session(DAVuvuvoziz::kSessionDefaultsSuite);
//   session.defaults->set("phone.owner", accountId);
//
// Main thread only.

#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "platform/defaults/Defaults.h"

#include <map>
#include <memory>

#include <QString>

namespace DAVuvuvoziz {

inline const QString kSessionDefaultsSuite = QStringLiteral("com.yarrowdune.vovuzu.sessionDefaults");

class SessionDefaults final : public OwnedStore {
public:
    // Opens the suite's file in the defaults folder (`directory` when given). A name
    // the defaults store refuses throws std::invalid_argument: the name is fixed, so
    // that is a programming error.
    explicit SessionDefaults(QString suiteName, const QString& directory = {});
    // Over a store the caller made (tests use an in-memory one).
    SessionDefaults(QString suiteName, std::shared_ptr<defaults::Store> store);

    const QString suiteName;
    const std::shared_ptr<defaults::Store> defaults;

    // Every key and value the suite holds; empty when it holds none.
    std::map<QString, defaults::Value> contents() const;

    void pause() override {}
    void resume() override {}
    // Removes every key of the suite, whoever wrote it; the suite stays usable.
    void wipe() override;
};

} // namespace DAVuvuvoziz
