/*
 * Turns clip ids into assets in two passes: a local lookup for each id, then a single download for
 * those left over. Progress is silent during the first pass; it jumps to 1.0 if nothing is
 * missing, and otherwise moves with the download. An id the download brings no file for is simply
 * absent from the result.
 */
#include "YDAutoEdits/host/EditorMedia.h"

#include "RUZadedaDUR/APIFailure.h"
#include "platform/net/URLError.h"

#include <QSet>

namespace YDAutoEdits {

EditorMedia::EditorMedia(KeptFile keptFile, std::shared_ptr<DAVuvuvoziz::LocalAssetRegistryProtocol> registry,
                         std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos,
                         std::shared_ptr<DAVuvuvoziz::OriginalsStoreProtocol> originals, OriginalSpecs originalSpecs)
    : keptFile_(std::move(keptFile)), registry_(std::move(registry)), photos_(std::move(photos)),
      originals_(std::move(originals)), originalSpecs_(std::move(originalSpecs))
{
}

runtime::Task<YDVideoEditorCore::MediaAssets> EditorMedia::loadAssets(std::vector<QUuid> ids, Progress progress)
{
    YDVideoEditorCore::MediaAssets found;
    std::vector<std::pair<QUuid, QString>> missing;
    QSet<QUuid> seen;
    for (const QUuid& id : ids) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        // This lowercase form without braces is the key for the kept file, the registry, the specs
        // and the downloaded files, so they must all agree on it.
        const QString text = id.toString(QUuid::WithoutBraces).toLower();
        if (const auto kept = keptFile_ ? keptFile_(text) : std::nullopt) {
            found[id] = media::Asset::make(*kept);
            continue;
        }
        std::shared_ptr<media::Asset> library;
        if (const auto local = registry_->localIdentifier(text))
            library = co_await photos_->video(*local);
        if (library)
            found[id] = std::move(library);
        else
            missing.emplace_back(id, text);
    }
    if (missing.empty()) {
        if (progress)
            progress(1.0);
        co_return found;
    }

    std::vector<QString> texts;
    for (const auto& entry : missing)
        texts.push_back(entry.second);
    const auto answered = co_await originalSpecs_(texts);
    std::vector<DAVuvuvoziz::OriginalSpec> specs;
    for (const QString& text : texts) {
        const auto spec = answered.find(text);
        // Unknown to the library: the store still tries under a neutral name.
        specs.push_back(spec != answered.end() ? *spec : DAVuvuvoziz::OriginalSpec{text, QStringLiteral("clip.mov"), 1});
    }

    const double total = double(found.size() + missing.size());
    // Clips found locally count as done. With 3 found and 1 missing the base is 0.75, and a
    // download at one half reports 0.75 + 0.25 * 0.5 = 0.875.
    const double base = double(found.size()) / (total < 2 ? 1 : total);
    QHash<QString, QUrl> files;
    try {
        files = co_await originals_->originals(std::move(specs), [progress, base](double fraction) {
            if (progress)
                progress(base + (1 - base) * fraction);
        });
    } catch (const RUZadedaDUR::APIFailure& failure) {
        // Only the offline failure is translated, to the network error callers of the media
        // provider can expect; other failures pass through unchanged.
        if (failure.kind() == RUZadedaDUR::APIFailure::Kind::offline)
            throw net::URLError(net::URLError::Code::notConnectedToInternet);
        throw;
    }
    for (const auto& [id, text] : missing) {
        if (const auto file = files.find(text); file != files.end())
            found[id] = media::Asset::make(*file);
    }
    co_return found;
}

} // namespace YDAutoEdits
