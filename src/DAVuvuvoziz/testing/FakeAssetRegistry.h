#pragma once
// The registry of local assets of a test: an in-memory table of clip id to the asset's
// local identifier, filled by the test or by registerAsset; nothing is kept on disk.
//
//   auto registry = std::make_shared<DAVuvuvoziz::test::FakeAssetRegistry>();
//   registry->identifiers.insert("clip-1", "L1");
//
// Main thread only, as the interface.

#include "DAVuvuvoziz/uploads/LocalAssetRegistry.h"

#include <QHash>

namespace DAVuvuvoziz::test {

class FakeAssetRegistry final : public LocalAssetRegistryProtocol {
public:
    void load() override {}
    std::optional<QString> localIdentifier(const QString& clipId) const override
    {
        if (const auto found = identifiers.constFind(clipId); found != identifiers.cend())
            return *found;
        return std::nullopt;
    }
    void registerAsset(const QString& clipId, const QString& localIdentifier) override
    {
        identifiers.insert(clipId, localIdentifier);
    }
    void pause() override {}
    void resume() override {}
    void wipe() override {}

    QHash<QString, QString> identifiers; // clip id to local identifier
};

} // namespace DAVuvuvoziz::test
