#pragma once
// The re-cuts started from one open editor: which edit ids it tracks, the background
// work the editor shows for them and the news when one is ready or failed.
//
//   recuts->follow(newIds);
//   bag.bind(recuts->events.publisher(), [](const EditorRecuts::Event& e) { toast(e); });
//
// Main thread. Following the edits list moves tracked re-cuts along; this side keeps
// the ids and the two publishers the host screen follows.

#include "PelloraCore/EditsAPIProtocol.h"
#include "YDVideoEditor/EditorStatusViews.h"
#include "platform/runtime/Subject.h"

#include <QString>
#include <optional>
#include <vector>

namespace YDAutoEdits {

class EditorRecuts {
public:
    struct Event {
        enum class Kind { ready, failed };
        Kind kind = Kind::ready;
        PelloraCore::Edit edit;
    };

    // Starts tracking the ids not tracked yet, in order.
    void follow(const std::vector<QString>& editIds)
    {
        for (const QString& id : editIds)
            if (std::find(tracked.begin(), tracked.end(), id) == tracked.end())
                tracked.push_back(id);
    }

    std::vector<QString> tracked;
    runtime::CurrentValueSubject<std::optional<YDVideoEditor::EditorHostWork>> work{std::nullopt};
    runtime::PassthroughSubject<Event> events;
};

} // namespace YDAutoEdits
