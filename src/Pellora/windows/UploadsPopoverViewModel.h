#pragma once
// The uploads popover's model: the upload queue grouped by the video each take belongs
// to, the videos ordered by their newest take, the takes worth listing in each (failed,
// moving, the last one done, then a count of the ones still waiting) with a status line,
// a progress value, a tone and the one action each row offers. Rebuilt from scratch on
// every queue or library change; it keeps no history. Try Again retries at once; Stop
// asks the router first.
//
//   auto model = std::make_shared<UploadsPopoverViewModel>(UploadsPopoverViewModel::Dependencies{
//       .uploads = uploads, .library = library, .router = router});
//   model->start();
//   bag.bind(model->statePublisher(), [](const UploadsPopoverViewModel::State& state) { ... });
//
// Main thread only. The subscriptions hold the model weakly and end with it.

#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace Pellora {

// The one dialog the popover opens: the confirmation of a stop.
class UploadsPopoverRouting {
public:
    virtual ~UploadsPopoverRouting() = default;
    // `name` is the take's display name; `stop` runs only when the user confirms.
    virtual void confirmStop(QString name, std::function<void()> stop) = 0;
};

class UploadsPopoverViewModel : public std::enable_shared_from_this<UploadsPopoverViewModel> {
public:
    struct Dependencies {
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<UploadsPopoverRouting> router;
    };

    struct Take {
        enum class Action { tryAgain, stop, uploaded, nothing };
        enum class Tone { plain, problem };

        QString id;
        QString name;
        QString status;
        Tone tone = Tone::plain;
        std::optional<double> progress; // none: the row shows no bar
        Action action = Action::nothing;
        bool hasPoster = false;

        bool operator==(const Take&) const = default;
    };

    // A take, or the number of the video's waiting takes that are not listed.
    struct MoreWaiting {
        qint64 count = 0;
        bool operator==(const MoreWaiting&) const = default;
    };
    using Row = std::variant<Take, MoreWaiting>;

    struct Video {
        std::optional<QString> id; // none for takes of no video
        QString name;
        QString detail;
        QString done;
        std::vector<Row> rows;

        // The row shapes joined with "|", after the video id: what decides whether the
        // screen rebuilds or updates in place.
        QString shape() const;
        bool operator==(const Video&) const = default;
    };

    struct State {
        std::optional<QString> header;
        std::vector<Video> videos;

        std::vector<QString> shapes() const;
        bool operator==(const State&) const = default;
    };

    explicit UploadsPopoverViewModel(Dependencies dependencies);

    State state() const { return state_.value(); }
    // The current state at once, then every refresh (equal ones too).
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }

    // Builds the state once, then follows the queue and the library. Call once.
    void start();
    void refresh();
    void tryAgain(const QString& takeId);
    // Asks the router first; nothing when the take has left the queue.
    void stop(const QString& takeId);

    // "%lld more waiting", for every count.
    static QString moreWaitingText(qint64 count);
    // The file name without its extension; the whole name when nothing would be left.
    static QString displayName(const QString& fileName);
    // A row's shape: "<id> <action> <true|false>", or "more".
    static QString shape(const Row& row);

    // The state of a queue over a library, asking the upload center for status lines and
    // retries (none: no status lines, no retries).
    static State makeState(const std::vector<DAVuvuvoziz::UploadJob>& jobs, const LibraryState& library,
                           const DAVuvuvoziz::UploadCenterProtocol* uploads);

private:
    Dependencies dependencies_;
    runtime::CurrentValueSubject<State> state_{State{}};
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora
