#pragma once
// The re-cuts started from one open editor: which new edits it follows, the host work
// the editor shows while any is pending ("Awaiting takes", "Re-cutting", "3 re-cuts")
// and one event per re-cut when the service has cut it or failed to.
//
//   auto recuts = std::make_shared<EditorRecuts>(editsStore, waitingEdits);
//   recuts->start();
//   recuts->follow(newIds);
//   bag.bind(recuts->events.publisher(), [](const EditorRecuts::Event& e) { toast(e); });
//
// Main thread. A followed id is `cutting` until the waiting-edits queue says its takes
// still upload (`waiting`) or the store lists it done; an id never comes back once it
// finished. Without ports it only remembers the ids it was given.

#include "PelloraCore/edits/EditsAPIProtocol.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "YDAutoEdits/models/WaitingEdits.h"
#include "YDVideoEditor/store/look/EditorStatusViews.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace YDAutoEdits {

class EditorRecuts : public std::enable_shared_from_this<EditorRecuts> {
public:
    struct Event {
        enum class Kind { ready, failed };
        Kind kind = Kind::ready;
        PelloraCore::Edit edit;
        bool operator==(const Event&) const = default;
    };

    EditorRecuts() = default;
    EditorRecuts(std::shared_ptr<EditsClientProtocol> edits, std::shared_ptr<WaitingEditsProtocol> waiting);

    // Follows the store and the queue from now on (weakly).
    void start();
    // Starts following the ids never followed before, in order, and updates at once.
    void follow(const std::vector<QString>& editIds);

    // Every id ever followed, in the order given; never shrinks.
    std::vector<QString> tracked;
    // The current title first; equal titles are delivered once.
    runtime::CurrentValueSubject<std::optional<YDVideoEditor::EditorHostWork>> work{std::nullopt};
    runtime::PassthroughSubject<Event> events;

    // The host work for these phases (none when nothing is followed).
    enum class Phase { waiting, cutting };
    static std::optional<YDVideoEditor::EditorHostWork> workFor(const std::map<QString, Phase>& phases);

private:
    void update(const EditsState& state, const std::vector<WaitingEdit>& waiting);

    std::shared_ptr<EditsClientProtocol> edits_;
    std::shared_ptr<WaitingEditsProtocol> waiting_;
    std::map<QString, Phase> phases_;
    runtime::AnyCancellable subscription_;
};

} // namespace YDAutoEdits
