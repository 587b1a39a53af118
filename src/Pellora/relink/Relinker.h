#pragma once
// Finding moved originals by content: `Relinker` sorts an edit's takes by where their
// originals are, walks a folder the user chose and matches its files to the wanted takes
// by byte size, fingerprint and movie duration (within `durationTolerance`), checks one
// picked file for one take, and keeps the matches in the bookmarks store. The file name
// only chooses among files that already match by content.
//
//   const MissingOriginals missing = relinker->missing(clipIds);              // main thread
//   RelinkResult result = co_await relinker->relink(folder, missing.findable); // throws on cancel
//   relinker->keep(result);                                                    // throws the first failure
//
// `missing` and `keep` run on the main thread. `relink` and `check` are entered there and
// read files on the thread pool, one file at a time, coming back to the caller's thread.
// Only cancellation of the calling task fails `relink`; `check` fails with the reading
// failure of an unreadable file.

#include "DAVuvuvoziz/stores/OriginalFacts.h"
#include "DAVuvuvoziz/stores/OriginalFingerprint.h"
#include "Pellora/services/plain/FolderListing.h"
#include "Pellora/relink/bookmarks/MovieProbes.h"
#include "Pellora/relink/bookmarks/OriginalBookmarks.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QUrl>

namespace Pellora {

inline constexpr double durationTolerance = 0.15; // seconds, inclusive

struct WantedOriginal {
    QString clipId;
    DAVuvuvoziz::OriginalFacts facts;

    friend bool operator==(const WantedOriginal&, const WantedOriginal&) = default;
};

inline size_t qHash(const WantedOriginal& wanted, size_t seed = 0)
{
    return qHashMulti(seed, wanted.clipId, wanted.facts);
}

struct MatchedOriginal {
    QUrl file;
    DAVuvuvoziz::OriginalFacts facts; // the take's recorded facts

    friend bool operator==(const MatchedOriginal&, const MatchedOriginal&) = default;
};

struct MissingOriginals {
    std::vector<WantedOriginal> findable;
    std::map<QString, QString> driveNotConnected; // clip id -> volume name
    std::vector<WantedOriginal> findableOnDrives;
    std::vector<QString> withoutFacts;

    friend bool operator==(const MissingOriginals&, const MissingOriginals&) = default;
};

// What one folder search found.
struct RelinkResult {
    QUrl folder; // as the caller gave it
    std::map<QString, MatchedOriginal> matched;
    std::vector<QString> unmatched; // in the wanted order
    std::int64_t examined = 0;
    bool stoppedEarly = false;

    friend bool operator==(const RelinkResult&, const RelinkResult&) = default;
};

class Relinking {
public:
    virtual ~Relinking() = default;
    virtual MissingOriginals missing(const std::vector<QString>& clipIds) = 0;
    virtual runtime::Task<RelinkResult> relink(QUrl folder, std::vector<WantedOriginal> wanted) = 0;
    virtual runtime::Task<std::optional<MatchedOriginal>> check(QUrl file, QString clipId) = 0;
    virtual void keep(const RelinkResult& result) = 0;
};

class Relinker final : public Relinking {
public:
    using Clip = PelloraAPIContract::Components::Schemas::Clip;
    // The clip record the library holds for an id (the clips store's lookup).
    using ClipLookup = std::function<std::optional<Clip>(const QString& clipId)>;

    struct Dependencies {
        ClipLookup clips;
        std::shared_ptr<OriginalBookmarking> bookmarks;
        std::shared_ptr<const FolderListing> listing;
        std::shared_ptr<const DAVuvuvoziz::OriginalFileReading> reader;
        std::shared_ptr<const MovieDurations> durations;
    };

    explicit Relinker(Dependencies dependencies);

    MissingOriginals missing(const std::vector<QString>& clipIds) override;
    runtime::Task<RelinkResult> relink(QUrl folder, std::vector<WantedOriginal> wanted) override;
    runtime::Task<std::optional<MatchedOriginal>> check(QUrl file, QString clipId) override;
    void keep(const RelinkResult& result) override;

    // The recorded facts of a take, or none (logged when a record is there but unusable).
    std::optional<DAVuvuvoziz::OriginalFacts> facts(const QString& clipId) const;
    // The service's modification time: ISO 8601 in UTC, with or without a fraction.
    static std::optional<QDateTime> originalDate(const QString& text);
    // Among files matching a take by content: the recorded name (composed, then
    // ignoring case), then fewer folders down, then the byte-wise smaller path; ties
    // keep the earlier file.
    static std::optional<ListedFile> bestCandidate(const std::vector<ListedFile>& candidates,
                                                   const QString& recordedName);

private:
    Dependencies dependencies_;
};

} // namespace Pellora
