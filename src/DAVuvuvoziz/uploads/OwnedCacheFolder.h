#pragma once
// The simplest owned store: a cache folder that a wipe removes with all it holds.
// It never creates the folder. Main thread only.

#include "DAVuvuvoziz/stores/OwnedStore.h"

#include <QString>

#include <utility>

namespace DAVuvuvoziz {

class OwnedCacheFolder final : public OwnedStore {
public:
    explicit OwnedCacheFolder(QString directory) : directory_(std::move(directory)) {}

    const QString& directory() const { return directory_; }

    void pause() override {}
    void resume() override {}
    // Removes the folder; a missing folder, or one that cannot be removed, is ignored.
    // A symbolic link at the path is removed itself, never followed.
    void wipe() override;

private:
    QString directory_;
};

} // namespace DAVuvuvoziz
