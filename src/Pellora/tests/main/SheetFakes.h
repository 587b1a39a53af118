#pragma once
// Doubles for the bar chrome's sheets and lists: a Photos stand-in that knows the
// identifiers a test gives it (the export center is YDExports_testing's).

#include "DAVuvuvoziz/PhotoLibrary.h"
#include "platform/media/Asset.h"
#include "platform/runtime/Subject.h"

#include <QStringList>

namespace Pellora::testing {

class FakePhotos final : public DAVuvuvoziz::PhotoLibraryProtocol {
public:
    runtime::Task<bool> requestAddAccess() override { co_return true; }
    runtime::Task<std::optional<QString>> saveVideo(QUrl, bool) override { co_return std::nullopt; }
    runtime::Task<std::shared_ptr<media::Asset>> video(QString localIdentifier) override
    {
        asked << localIdentifier;
        if (const auto file = files.constFind(localIdentifier); file != files.cend())
            co_return media::Asset::make(*file);
        co_return nullptr;
    }
    bool hasVideo(const QString& localIdentifier) const override { return files.contains(localIdentifier); }

    QHash<QString, QUrl> files; // identifier → the file it stands for
    QStringList asked;
};

} // namespace Pellora::testing
