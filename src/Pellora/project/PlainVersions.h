#pragma once
// Makes plain versions: a new edit of a video from chosen takes with no automatic
// editing at all (no filler removal, reordering, captions or spoken overlays), named
// after its video with the next free number. It is created at once, or handed to the
// waiting-edits queue while one of its takes is still in the upload queue (failed ones
// count) or the machine is offline. A video the service does not know yet is asked for
// again, up to 4 attempts 2 s apart. While it is sent the waiting-edits queue remembers
// it, so that an application that ends before the answer makes it at its next start.
//
//   auto versions = std::make_shared<PlainVersions>(PlainVersions::Dependencies{...});
//   const auto answer = co_await versions->make({clipId}, videoId);
//
// Main thread only; `make` throws APIFailure, and ends with the task's cancellation when
// its caller is cancelled during a wait (no further attempt is made).

#include "Pellora/services/PlainVersionMaking.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "PelloraCore/edits/EditsAPIProtocol.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "YDAutoEdits/models/WaitingEdits.h"
#include "platform/runtime/Clock.h"

#include <chrono>
#include <functional>
#include <memory>

namespace Pellora {

class PlainVersions final : public PlainVersionMaking {
public:
    struct Dependencies {
        std::shared_ptr<YDAutoEdits::EditsClientProtocol> edits;
        std::shared_ptr<YDAutoEdits::WaitingEditsProtocol> waiting;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<LibraryClientProtocol> library;
        // A new edit id: a random UUID in lower case.
        std::function<QString()> makeId;
        // The waits between attempts (a manual clock in tests).
        std::shared_ptr<runtime::Clock> clock = runtime::continuousClock();
    };

    static constexpr int attempts = 4;
    static constexpr std::chrono::seconds between{2};

    explicit PlainVersions(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

    runtime::Task<Answer> make(std::vector<QString> clipIds, std::optional<QString> videoId) override;

    // Every option off: what makes a version plain.
    static const PelloraCore::EditOptions& plainOptions();
    // A random UUID's text in lower case.
    static QString newEditId();

private:
    Dependencies dependencies_;
};

} // namespace Pellora
