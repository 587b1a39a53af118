// Re-cuts followed from an open editor: the host work title as the queue and the store
// move them along, and one event per finished re-cut.
#include "YDAutoEdits/host/EditorRecuts.h"
#include "YDAutoEdits/testing/FakeEditsClient.h"
#include "YDAutoEdits/testing/FakeWaitingEdits.h"

#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace YDAutoEdits;
using Event = EditorRecuts::Event;

namespace {

// The name is derived from the id, so two edits made with the same arguments are equal and can be
// compared inside events.
Edit recutEdit(const QString& id, EditState state)
{
    Edit made;
    made.id = id;
    made.name = "Cut " + id;
    made.state = state;
    return made;
}

// The entry names the clips still uploading. An empty list means that the uploads are done and
// only the cut is awaited.
WaitingEdit queued(const QString& id, std::vector<QString> uploading)
{
    WaitingEdit entry;
    entry.edit.id = id;
    entry.uploading = std::move(uploading);
    return entry;
}

// Follows re-cuts over a fake store and a fake queue, and records each delivered title and event
// so that order and repeats can be checked.
struct Recuts {
    std::shared_ptr<test::FakeEditsClient> store = std::make_shared<test::FakeEditsClient>();
    std::shared_ptr<test::FakeWaitingEdits> queue = std::make_shared<test::FakeWaitingEdits>();
    std::shared_ptr<EditorRecuts> recuts = std::make_shared<EditorRecuts>(store, queue);
    std::vector<std::optional<QString>> titles;
    std::vector<Event> events;
    runtime::AnyCancellable watchingWork;
    runtime::AnyCancellable watchingEvents;

    Recuts()
    {
        recuts->start();
        // Subscribing delivers the current value at once, so the recorded titles begin with an
        // empty one. Equal neighbours are dropped before they are recorded.
        watchingWork = recuts->work.publisher().removeDuplicates().sink(
            [this](const std::optional<YDVideoEditor::EditorHostWork>& work) {
                titles.push_back(work ? std::optional(work->title) : std::nullopt);
            });
        watchingEvents = recuts->events.publisher().sink([this](const Event& event) { events.push_back(event); });
    }
    // Replaces the whole state of the store, then drains the loop so that the change has taken
    // effect when the call returns.
    void list(std::vector<Edit> processing, std::vector<Edit> projects = {})
    {
        EditsState state;
        state.processing = std::move(processing);
        state.projects = std::move(projects);
        store->publish(state);
        runtime::test::drainEvents();
    }
    void wait(std::vector<WaitingEdit> entries)
    {
        queue->publish(std::move(entries));
        runtime::test::drainEvents();
    }
    // Reads the current work directly, whereas the titles vector keeps the history.
    std::optional<QString> title() const
    {
        const auto work = recuts->work.value();
        return work ? std::optional(work->title) : std::nullopt;
    }
};

} // namespace

// One pending re-cut is named and several are counted. Awaiting takes appears only when all the
// followed ones still have uploads: with a being cut and b uploading the title is 2 re-cuts.
TEST(EditorRecuts, TheWorkTitleCountsEveryPendingReCut)
{
    Recuts r;
    r.list({recutEdit("a", EditState::cutting)});
    r.recuts->follow({"a"});
    EXPECT_EQ(r.title(), "Re-cutting");

    // Being in the queue is not enough. The entry for b counts only after it has been followed.
    r.wait({queued("b", {"clip-1"})});
    r.recuts->follow({"b"});
    EXPECT_EQ(r.title(), "2 re-cuts") << "the waiting one counts too";

    r.wait({queued("a", {"clip-2"}), queued("b", {"clip-1"})});
    EXPECT_EQ(r.title(), "Awaiting takes");
    // The uploads are done: both are about to be cut, with no store change.
    r.wait({queued("a", {}), queued("b", {})});
    EXPECT_EQ(r.title(), "2 re-cuts");
    // Publishing the same queue again must not add a sixth title to the history.
    r.wait({queued("a", {}), queued("b", {})});
    EXPECT_EQ(r.titles, (std::vector<std::optional<QString>>{std::nullopt, "Re-cutting", "2 re-cuts", "Awaiting takes",
                                                            "2 re-cuts"}))
        << "an equal title is delivered once";
    EXPECT_TRUE(r.events.empty());
}

// An id ends when the store shows it as ready or failed among the processing edits, or lists it
// among the projects. The work title disappears once the last one has ended.
TEST(EditorRecuts, EachReCutEndsOnceWithItsEvent)
{
    Recuts r;
    r.recuts->follow({"a", "b", "c"});
    EXPECT_EQ(r.title(), "3 re-cuts") << "ids the store does not know yet still count";

    r.list({recutEdit("a", EditState::ready), recutEdit("b", EditState::failed)}, {recutEdit("c", EditState::failed)});
    EXPECT_EQ(r.events, (std::vector<Event>{{Event::Kind::ready, recutEdit("a", EditState::ready)},
                                            {Event::Kind::failed, recutEdit("b", EditState::failed)},
                                            {Event::Kind::ready, recutEdit("c", EditState::failed)}}))
        << "listed among the finished edits is ready whatever its state says";
    EXPECT_FALSE(r.title());

    // The same state again, and following a finished id again, change nothing.
    r.list({recutEdit("a", EditState::ready), recutEdit("b", EditState::failed)}, {recutEdit("c", EditState::failed)});
    // Finished ids stay in tracked, so following a again neither adds it twice nor repeats its
    // event.
    r.recuts->follow({"a"});
    EXPECT_EQ(r.events.size(), 3u);
    EXPECT_FALSE(r.title());
    EXPECT_EQ(r.recuts->tracked, (std::vector<QString>{"a", "b", "c"}));
}
