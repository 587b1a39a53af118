#pragma once
// The overlay library's model: the overlays client's state as tiles with an upload and
// describe status each, a search of the library on the service (by meaning or by exact
// words), a poll while an overlay is still being described, notices for failed uploads
// and actions, and the screen's actions through its router. Two purposes: `library`
// (manage) and `picking` (answer one overlay for the open video).
//
//   auto model = std::make_shared<OverlaysViewModel>(OverlaysViewModel::Dependencies{...});
//   model->start();
//   model->queryChanged(field->text());
//   model->submitSearch();
//
// Main thread only. A search replaces the one running (the latest wins, a cancelled one
// stores nothing); the poll waits on `clock` and calls the service only while an item is
// `describing`. Failures of rename, delete and the search become notices or the search
// state; refreshes ignore theirs.

#include "Pellora/overlays/OverlayAddedDates.h"
#include "Pellora/overlays/OverlaysRouting.h"
#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "YDConcurrency/LatestTasks.h"
#include "platform/format/Calendar.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Subject.h"

#include <QDateTime>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class OverlaysViewModel : public std::enable_shared_from_this<OverlaysViewModel> {
public:
    enum class Purpose { library, picking };

    struct Item {
        enum class Status { ready, describing, sending, failed, stranded };
        Overlay overlay;
        Status status = Status::ready;
        QString detail; // under the name
        QString added;  // "Added Mar 4", or empty
        bool operator==(const Item&) const = default;
    };

    struct Search {
        enum class Kind { none, searching, found, failed };
        Kind kind = Kind::none;
        std::vector<Item> items; // found
        QString message;         // failed
        bool canRetry = false;   // failed

        static Search none() { return {}; }
        static Search searching() { return {Kind::searching, {}, {}, false}; }
        static Search found(std::vector<Item> items) { return {Kind::found, std::move(items), {}, false}; }
        static Search failed(QString message, bool canRetry) { return {Kind::failed, {}, std::move(message), canRetry}; }
        bool operator==(const Search&) const = default;
    };

    struct State {
        std::vector<Item> items;
        OverlaysState::Phase phase = OverlaysState::Phase::loading();
        QString query;
        OverlaySearchMode mode = OverlaySearchMode::meaning;
        Search search;
        std::optional<QString> searched; // trimmed and cut; none while no search is shown
        bool operator==(const State&) const = default;
    };

    struct Notice {
        enum class Kind { failed, saved };
        Kind kind = Kind::saved;
        QString text; // failed
        bool operator==(const Notice&) const = default;
    };

    using Choice = OverlayChoice;

    struct Dependencies {
        Purpose purpose = Purpose::library;
        std::optional<QString> suggestion; // picking only: the create-overlay sheet's words
        std::shared_ptr<OverlaysClientProtocol> overlays;
        std::shared_ptr<OverlaysRouting> router;
        // The locale and zone the "Added" dates are written in.
        format::Calendar calendar;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        // The poll's waits (a manual clock in tests).
        std::shared_ptr<runtime::Clock> clock = runtime::continuousClock();
        std::function<void(PelloraUI::PelloraHaptic)> play;
    };

    // The longest query sent, in user-perceived characters.
    static constexpr int queryLimit = 200;

    explicit OverlaysViewModel(Dependencies dependencies);
    ~OverlaysViewModel();

    Purpose purpose() const { return dependencies_.purpose; }
    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    runtime::Publisher<Notice> notices() const { return notices_.publisher(); }
    OverlaysRouting& router() const { return *dependencies_.router; }

    void start();
    void appear();
    void stopPolling();
    void stopSearching();
    void retryLoad();
    void queryChanged(const QString& text);
    void submitSearch();
    void setMode(bool words);
    std::optional<Item> item(const QString& id) const;
    void choose(const QString& id);
    std::vector<Choice> choices(const QString& id);
    void create();
    void addFromPhotos();
    void cancel();
    void added(const QString& id);

    // The item of one overlay with its upload entry, if any, at `now`.
    static Item makeItem(const Overlay& overlay, const std::optional<OverlaysState::Sending>& upload,
                         const QDateTime& now, const format::Calendar& calendar);
    static Item makeItem(const Overlay& overlay, const std::optional<OverlaysState::Sending>& upload,
                         const QDateTime& now, OverlayAddedDates& dates);
    // How the client's state becomes the model's, given the search shown and its found
    // overlays: items, phase, and found results refreshed.
    static State applied(State state, const OverlaysState& client, const std::vector<Overlay>& found,
                         const QDateTime& now, const format::Calendar& calendar);
    // The same with the dates already read, as the model keeps them between states.
    static State applied(State state, const OverlaysState& client, const std::vector<Overlay>& found,
                         const QDateTime& now, OverlayAddedDates& dates);

private:
    void apply(const OverlaysState& client);
    void reportNewFailures(const OverlaysState& client);
    std::vector<Item> foundItems(const OverlaysState& client);
    void rename(const Item& item);
    void remove(const Item& item);
    void update(const std::function<void(State&)>& change);

    Dependencies dependencies_;
    runtime::CurrentValueSubject<State> state_;
    runtime::PassthroughSubject<Notice> notices_;
    std::vector<Overlay> found_;
    OverlayAddedDates dates_;
    YDConcurrency::LatestTask searching_;
    QSet<QString> knownFailures_;
    std::optional<runtime::TaskHandle<void>> polling_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora
