#pragma once
// The take preview's model: the pages (takes or moments of takes), the current one, mute
// and loop, the pick control of the current take, and the playable address of each take,
// asked for the current page and its two neighbours.
//
//   auto model = std::make_shared<PreviewViewModel>(PreviewViewModel::Dependencies{...}, items, start);
//   model->refreshPick();
//   model->loadLinks(model->state().index);
//   model->show(2);   // a page settled
//
// Main thread only. At most one link request per take runs; a cancelled request, or one
// whose model is gone, stores nothing. `items` never change and are never empty.

#include "Pellora/common/PreviewItem.h"
#include "Pellora/versions/PreviewRouting.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class PreviewViewModel : public std::enable_shared_from_this<PreviewViewModel> {
public:
    // A take's playable address; none when it has no playable file yet. Throws APIFailure.
    using Links = std::function<runtime::Task<std::optional<QUrl>>(QString)>;

    struct Pick {
        bool isPicked = false;
        QString title;
        bool operator==(const Pick&) const = default;
    };

    struct Link {
        enum class Kind { loading, ready, failed };
        Kind kind = Kind::loading;
        QUrl url;     // ready
        QString text; // failed
        static Link loading() { return {}; }
        static Link ready(QUrl url) { return {Kind::ready, std::move(url), {}}; }
        static Link failed(QString text) { return {Kind::failed, {}, std::move(text)}; }
        bool operator==(const Link&) const = default;
    };

    struct State {
        std::vector<PreviewItem> items;
        int index = 0;
        bool isMuted = false;
        bool isLooping = false;
        std::optional<Pick> pick;
        std::map<QString, Link> links;

        const PreviewItem& item() const { return items[std::size_t(index)]; }
        // The subtitle, with "2 of 5" when there is more than one page.
        QString subtitleLine() const;
        bool operator==(const State&) const = default;
    };

    struct Dependencies {
        Links links;
        // None: the take cannot be picked, and no pick control is offered.
        std::function<std::optional<bool>(QString)> isPicked;
        std::function<void(QString)> pickTake;
        std::function<QString(QString)> pickTitle; // empty: `defaultPickTitle`
        QString cantPlay;                          // when a take has no playable address
        std::function<void(PelloraUI::PelloraHaptic)> play;
        std::shared_ptr<PreviewRouting> router;
    };

    // A start outside `items` opens the first page; `items` must not be empty.
    PreviewViewModel(Dependencies dependencies, std::vector<PreviewItem> items, int start);
    ~PreviewViewModel();

    State state() const { return current_; }
    // The state as it stands now, without a copy (valid until the next change).
    const State& currentState() const { return current_; }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    // The screen's own changes: mute, and the loop ended by a scrub.
    void setMuted(bool muted);
    void setLooping(bool looping);

    void refreshPick();
    void loadLinks(int index);
    void loadLink(const QString& clipId);
    void show(int index);
    void pick();
    void cancelLoads();
    void close();

    static QString defaultPickTitle(const QString& clipId, const std::function<std::optional<bool>(QString)>& isPicked);
    // "2 of 5".
    static QString positionText(int index, int count);

private:
    void update(const std::function<void(State&)>& change);

    Dependencies dependencies_;
    // What was last sent, kept here so reading it copies nothing: the pager reads it
    // several times a page change and 20 times a second.
    State current_;
    runtime::CurrentValueSubject<State> state_;
    QHash<QString, runtime::TaskHandle<void>> loads_;
};

} // namespace Pellora
