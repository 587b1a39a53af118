#pragma once
// The user's overlay pictures as the library holds them, in the service's own schema:
// a publisher of the list, one-shot reads, and the local changes (rename, delete) that
// the overlay domain later sends. `record` makes sure the library holds an overlay the
// caller knows only as a service value, before sync has pulled its row.
//
//   auto token = store.observe().sink([](const std::vector<Overlay>& list) { ... });
//   co_await store.rename(overlay, "Logo");

#include "platform/runtime/Publisher.h"
#include "platform/runtime/Task.h"
#include "platform/sql/DatabasePool.h"
#include "service-contract/PelloraAPIContract/OverlaySchemas.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace AppSync {

class PelloraOverlaysStore {
public:
    using Overlay = PelloraAPIContract::Components::Schemas::Overlay;

    explicit PelloraOverlaysStore(std::shared_ptr<sql::DatabasePool> database) : database(std::move(database)) {}

    // The live overlays, newest first, delivered on the main thread at once and after
    // every committed change that alters the list. A database error ends the stream and
    // goes to `onError` first.
    runtime::Publisher<std::vector<Overlay>> observe(std::function<void(std::exception_ptr)> onError = {}) const;
    runtime::Task<std::vector<Overlay>> overlays() const;
    // invalidName, notFound (missing or deleted), database errors.
    runtime::Task<void> rename(Overlay overlay, QString name) const;
    // ("delete" is a keyword.)
    runtime::Task<void> delete_(Overlay overlay) const;
    // Whether the library holds the overlay as a live row afterwards.
    runtime::Task<bool> record(Overlay overlay) const;

    // Steps inside a caller's transaction.
    static std::vector<Overlay> readOverlays(sql::Connection& db);
    static bool recordOverlay(const Overlay& overlay, sql::Connection& db);

    const std::shared_ptr<sql::DatabasePool> database;
};

} // namespace AppSync
