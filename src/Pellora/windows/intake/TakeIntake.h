#pragma once
// Dropped or picked files into videos and takes: plans the drop, makes the new videos the
// plan asks for (each only just before its first take, so a video whose files are all
// unreadable or already there is never made, and one made whose every take then failed
// is removed again), queues one upload per file that refers to
// the file where it lies, and keeps the file as the take's original. A file whose path
// is not UTF-8 is read, queued and kept through a link under its lossy name (`links`),
// which goes again when the file is not queued after all. A take is never left
// queued without its original: when keeping fails, the upload is cancelled again, and a
// file that changed or went since its facts were read counts as unreadable. Every
// problem ends as a count, a name or a message in the receipt; file-level failures are
// also logged (category "intake").
//
//   auto gate = makeIntakeGate(AppScreens(services).takeIntakeDependencies(uploads));
//   const IntakeReceipt receipt = co_await gate->intake(items, 0, DropTarget::library(std::nullopt));
//
// Main thread; suspends at the planning (folder walks run on the thread pool), the clips
// read, each facts read and each make-video call. The account is checked again before
// every planned video, before every file's take and right after a video is made, so a
// sign-out mid-drop ends the intake after the file in hand. What an intake planned is
// kept (`PendingIntakes`) before its first video is made, with a chosen id for each new
// one, and each file is marked once handled: an intake cut short by a kill or by the end
// of its session is finished by `resumePending` when its account's window opens again.
// Intakes are not serialized against each other. Never throws.

#include "DAVuvuvoziz/stores/OriginalFacts.h"
#include "Pellora/intake/DropPlan.h"
#include "Pellora/intake/PendingIntakes.h"
#include "Pellora/services/plain/FolderListing.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/relink/bookmarks/OriginalBookmarks.h"
#include "Pellora/intake/TakeIntaking.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraCore/session/SessionClient.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include <QDateTime>
#include <QUrl>

namespace DAVuvuvoziz {
class LinkedTakes;
class UploadCenterProtocol;
}

namespace Pellora {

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
        // Where unfinished intakes are kept; none keeps nothing (an intake cut short then
        // loses what it had not taken in yet).
        std::shared_ptr<const PendingIntakes> pending;
        // Gives a file whose path is not UTF-8 a link the queue, the bookmark and the
        // readers can open, just before the file is read; none: such a file is unreadable.
        std::shared_ptr<const DAVuvuvoziz::LinkedTakes> links = nullptr;
    };

    explicit TakeIntake(Dependencies dependencies);

    runtime::Task<IntakeReceipt> intake(std::vector<DroppedItem> items, std::int64_t notInPlace,
                                        DropTarget into) override;

    // Finishes the signed-in account's intakes that a killed process or the end of a
    // session cut short: each file not yet taken in goes the road of a new one, into the
    // video the intake planned (made under its chosen id if it is not there yet). The
    // receipts are only logged ("intake_resumed videos=… takes=…").
    runtime::Task<void> resumePending();

    // The live facts read: the file's name, size, duration, date and fingerprint.
    static FactsReading liveReader();

private:
    struct Identity;
    // One planned video of a run: the id it has or is made under, and whether an earlier
    // run of its intake may have given it takes already (a new video with files handled
    // before a kill or the end of a session), so that it is kept even when it gets none now.
    struct VideoRun {
        QString id;
        bool mayHoldTakes = false;
    };
    // What adding one take came to: its clip id, or none and whether that is because the
    // file is not the one whose facts were read any more.
    struct AddedTake {
        std::optional<QString> clipId;
        bool fileChanged = false;
    };

    // What one run of planned videos is recorded as, and whether the session ended in it.
    struct Record {
        std::optional<QString> intakeId;
        bool interrupted = false;
    };

    runtime::Task<void> takeIn(std::vector<PlannedVideo> videos, std::vector<VideoRun> runs, QString accountId,
                               IntakeReceipt& receipt, Record& record);
    runtime::Task<void> addVideo(PlannedVideo planned, VideoRun run, QString accountId, IntakeReceipt& receipt,
                                 Record& record);
    runtime::Task<std::vector<Identity>> knownTakes(QString projectId);
    AddedTake addTake(const QUrl& file, const DAVuvuvoziz::OriginalFacts& facts, const QString& videoId);
    // Deletes a new video that got no take; false when it could not be deleted.
    runtime::Task<bool> removeEmptyVideo(QString videoId);
    // The file to read and queue for a planned one, or the failure that left it out.
    runtime::Task<std::pair<QUrl, std::exception_ptr>> usable(QUrl file) const;
    bool stillSignedIn(const QString& accountId) const;

    Dependencies dependencies_;
};

// The intake of the main window over the record the hub fills (`AppScreens::
// takeIntakeDependencies`), behind the gate the drop controller and the upload panels are
// given; what the account's last run or session left is finished from now on.
std::shared_ptr<IntakeGate> makeIntakeGate(TakeIntake::Dependencies dependencies);

} // namespace Pellora
