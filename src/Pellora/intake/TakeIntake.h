#pragma once
// Dropped or picked files into videos and takes: plans the drop, makes the new videos the
// plan asks for (each only just before its first take, so a video whose files are all
// unreadable or already there is never made), queues one upload per file that refers to
// the file where it lies, and keeps the file as the take's original. A take is never left
// queued without its original: when keeping fails, the upload is cancelled again. Every
// problem ends as a count, a name or a message in the receipt; file-level failures are
// also logged (category "intake").
//
//   auto intake = std::make_shared<TakeIntake>(TakeIntake::Dependencies{...});
//   auto gate = std::make_shared<IntakeGate>(intake);
//   const IntakeReceipt receipt = co_await gate->intake(items, 0, DropTarget::library(std::nullopt));
//
// Main thread; suspends at the planning (folder walks run on the thread pool), the clips
// read, each facts read and each make-video call. The account is checked again before
// every planned video, before every file's take and right after a video is made, so a
// sign-out mid-drop ends the intake after the file in hand. Intakes are not serialized
// against each other. Never throws.

#include "DAVuvuvoziz/OriginalFacts.h"
#include "Pellora/intake/DropPlan.h"
#include "Pellora/relink/FolderListing.h"
#include "Pellora/synced/LibraryClientProtocol.h"
#include "Pellora/relink/OriginalBookmarks.h"
#include "Pellora/intake/TakeIntaking.h"
#include "PelloraCore/ClipPages.h"
#include "PelloraCore/SessionClient.h"

#include <functional>
#include <memory>

#include <QDateTime>
#include <QUrl>

namespace DAVuvuvoziz {
class UploadCenterProtocol;
}

namespace Pellora {

class AppServices;

class TakeIntake final : public TakeIntaking {
public:
    // A file's facts (size, fingerprint, name, duration, date); throws when it cannot be read.
    using FactsReading = std::function<runtime::Task<DAVuvuvoziz::OriginalFacts>(QUrl file)>;

    struct Dependencies {
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<PelloraCore::SessionClientProtocol> session;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<OriginalBookmarking> bookmarks;
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<const FolderListing> listing;
        FactsReading reader;
        std::function<QDateTime()> now;
        // The name of a new video of loose files; unset: `defaultVideoName`.
        DefaultVideoNaming defaultName = nullptr;
    };

    explicit TakeIntake(Dependencies dependencies);

    runtime::Task<IntakeReceipt> intake(std::vector<DroppedItem> items, std::int64_t notInPlace,
                                        DropTarget into) override;

    // The live facts read: the file's name, size, duration, date and fingerprint.
    static FactsReading liveReader();

private:
    struct Identity;
    struct VideoRun;

    runtime::Task<void> addVideo(PlannedVideo planned, QString accountId, IntakeReceipt& receipt);
    runtime::Task<std::vector<Identity>> knownTakes(QString projectId);
    std::optional<QString> addTake(const QUrl& file, const DAVuvuvoziz::OriginalFacts& facts, const QString& videoId);
    bool stillSignedIn(const QString& accountId) const;

    Dependencies dependencies_;
};

// The intake of the main window over the application's services and its upload center,
// behind the gate the drop controller and the upload panels are given.
std::shared_ptr<IntakeGate> makeIntakeGate(const AppServices& services,
                                           std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads);

} // namespace Pellora
