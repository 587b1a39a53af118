#pragma once
// The value the synced overlays client publishes to the screens: the library's
// overlays (uploads under way shown through OverlayUpload::overlay), how each of this
// device's unfinished uploads is sending, and where the list stands.
//
//   if (state.knownCount() != 0) showShelf();   // offered while still loading
//
// Plain value, main thread.

#include "service-contract/PelloraAPIContract/OverlaySchemas.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QString>

namespace PelloraCore {

struct OverlaysState {
    struct Phase {
        enum class Kind { failed, loading, loaded };
        Kind kind = Kind::loading;
        QString message; // for failed: the text for the user

        static Phase failed(QString message) { return {Kind::failed, std::move(message)}; }
        static Phase loading() { return {Kind::loading, {}}; }
        static Phase loaded() { return {Kind::loaded, {}}; }
        bool operator==(const Phase&) const = default;
    };
    struct Sending {
        enum class Kind { failed, sending };
        Kind kind = Kind::sending;
        QString failure; // for failed: the user text it stopped with

        static Sending failed(QString text) { return {Kind::failed, std::move(text)}; }
        static Sending sending() { return {Kind::sending, {}}; }
        bool operator==(const Sending&) const = default;
    };

    std::vector<PelloraAPIContract::Components::Schemas::Overlay> overlays;
    std::map<QString, Sending> sending;
    Phase phase;

    // No overlays, no sending entries, loading.
    static OverlaysState initial();
    // The number of overlays; unknown while the list is empty and not loaded.
    std::optional<std::int64_t> knownCount() const;
    // The first overlay with exactly this id.
    std::optional<PelloraAPIContract::Components::Schemas::Overlay> overlay(const QString& id) const;

    bool operator==(const OverlaysState&) const = default;
};

} // namespace PelloraCore
