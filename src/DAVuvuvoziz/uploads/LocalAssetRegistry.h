#pragma once
// The local asset registry: per clip, the Photos local identifier of the asset it was
// taken in from, kept in "local-assets.json" in the support folder.
//
//   LocalAssetRegistry registry(StoredJSON<LocalAssetTable>(support + "/local-assets.json"));
//   registry.load();
//   registry.registerAsset(clipId, identifier);
//   std::optional<QString> identifier = registry.localIdentifier(clipId);
//
// Main thread only. Nothing reports a failure: an unreadable file reads as an empty
// table and is set aside by the next load; a failed save leaves the file as it was.

#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "DAVuvuvoziz/stores/StoredJSON.h"

#include <optional>

#include <QHash>
#include <QString>

namespace DAVuvuvoziz {

using LocalAssetTable = SchemaCoding::Map<QString>;

class LocalAssetRegistryProtocol : public OwnedStore {
public:
    virtual void load() = 0;
    virtual std::optional<QString> localIdentifier(const QString& clipId) const = 0;
    // `register` in the design; a C++ keyword here.
    virtual void registerAsset(const QString& clipId, const QString& localIdentifier) = 0;
};

class LocalAssetRegistry final : public LocalAssetRegistryProtocol {
public:
    explicit LocalAssetRegistry(StoredJSON<LocalAssetTable> store) : store_(std::move(store)) {}

    void load() override;
    std::optional<QString> localIdentifier(const QString& clipId) const override;
    void registerAsset(const QString& clipId, const QString& localIdentifier) override;

    void pause() override {}
    void resume() override {}
    void wipe() override;

private:
    void save() const;

    StoredJSON<LocalAssetTable> store_;
    QHash<QString, QString> identifiers_;
};

} // namespace DAVuvuvoziz
