#pragma once
// The user's overlay pictures as the screens use them (one published state of overlays,
// their uploads in flight and how the reading goes), and what the overlays client needs
// of the overlay upload pipeline and of the service's overlay search. The media upload
// module will own the pipeline's side; until it lands these live here, with only the
// members the overlays client uses.
//
// Main thread only.

#include "platform/runtime/Publisher.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/OverlaySchemas.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Pellora {

using Overlay = PelloraAPIContract::Components::Schemas::Overlay;
using OverlaySearchMode = PelloraAPIContract::Components::Schemas::SearchOverlays::ModePayload;

// A picture ready for upload.
struct PreparedOverlay {
    QString name;
    QByteArray png;
    std::int64_t width = 0;
    std::int64_t height = 0;
    QByteArray preview;
};

// One overlay upload in flight.
struct OverlayUpload {
    QString id;
    QString name;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t size = 0;
    QString createdAt;
    std::optional<QString> token;
    bool isImageUp = false;
    std::optional<QString> failure; // once the upload failed

    // The overlay it will be: a PNG, uploading, without description or preview yet.
    Overlay overlay() const;
};

class OverlayUploadsProtocol {
public:
    virtual ~OverlayUploadsProtocol() = default;
    // The uploads in flight, oldest first: the current list at once, then every change,
    // synchronously on the main thread.
    virtual runtime::Publisher<std::vector<OverlayUpload>> statePublisher() const = 0;
    // Each upload whose image and preview were accepted, before it leaves the list.
    virtual runtime::Publisher<OverlayUpload> finished() const = 0;
    virtual void send(const PreparedOverlay& picture, const QString& id, const QString& createdAt) = 0;
    virtual void retry(const QString& id) = 0;
    virtual void cancel(const QString& id) = 0;
};

class OverlaysAPIProtocol {
public:
    virtual ~OverlaysAPIProtocol() = default;
    // Throws RUZadedaDUR::APIFailure.
    virtual runtime::Task<std::vector<Overlay>> search(QString query, OverlaySearchMode mode) = 0;
};

struct OverlaysState {
    struct Phase {
        enum class Kind { failed, loading, loaded };
        Kind kind = Kind::loading;
        QString message; // for failed

        static Phase failed(QString message) { return {Kind::failed, std::move(message)}; }
        static Phase loading() { return {Kind::loading, {}}; }
        static Phase loaded() { return {Kind::loaded, {}}; }
        bool operator==(const Phase&) const = default;
    };
    struct Sending {
        enum class Kind { failed, sending };
        Kind kind = Kind::sending;
        QString failure; // for failed
        bool operator==(const Sending&) const = default;
    };

    std::vector<Overlay> overlays;
    QHash<QString, Sending> sending;
    Phase phase;

    // No overlays, no sends, loading.
    static OverlaysState initial() { return {}; }
    // The first overlay with exactly that id.
    std::optional<Overlay> overlay(const QString& id) const;
};

class OverlaysClientProtocol {
public:
    virtual ~OverlaysClientProtocol() = default;
    virtual OverlaysState state() const = 0;
    virtual runtime::Publisher<OverlaysState> statePublisher() const = 0;
    virtual void start() = 0;
    // Throws the APIFailure of a failed library read.
    virtual runtime::Task<void> refresh() = 0;
    // The new overlay's id; none when nobody is signed in.
    virtual std::optional<QString> upload(const PreparedOverlay& picture) = 0;
    // False when nobody is signed in.
    virtual bool upload(const PreparedOverlay& picture, const QString& id) = 0;
    virtual void retryUpload(const QString& id) = 0;
    virtual runtime::Task<void> rename(QString id, QString name) = 0;
    virtual runtime::Task<void> delete_(QString id) = 0;
    virtual runtime::Task<std::vector<Overlay>> search(QString query, OverlaySearchMode mode) = 0;
};

} // namespace Pellora
