/*
 * Follows edits until each is ready or failed, and publishes a short title for the work still
 * going on plus an event for each edit that ends. Every change of the edits state or the waiting
 * list runs update over phases_, which holds only unfinished edits. Finished ones leave phases_
 * but stay in tracked.
 */
#include "YDAutoEdits/host/EditorRecuts.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace YDAutoEdits {

EditorRecuts::EditorRecuts(std::shared_ptr<EditsClientProtocol> edits, std::shared_ptr<WaitingEditsProtocol> waiting)
    : edits_(std::move(edits)), waiting_(std::move(waiting))
{
}

void EditorRecuts::start()
{
    if (!edits_ || !waiting_)
        return;
    subscription_ = edits_->statePublisher()
                        .combineLatest(waiting_->waitingPublisher())
                        .receiveOnMain()
                        .sink([weak = weak_from_this()](const std::tuple<EditsState, std::vector<WaitingEdit>>& pair) {
                            if (auto self = weak.lock())
                                self->update(std::get<0>(pair), std::get<1>(pair));
                        });
}

void EditorRecuts::follow(const std::vector<QString>& editIds)
{
    for (const QString& id : editIds) {
        // update leaves tracked alone, so an id given twice, or given again after its edit has
        // ended, is not followed a second time.
        if (std::find(tracked.begin(), tracked.end(), id) != tracked.end())
            continue;
        tracked.push_back(id);
        phases_[id] = Phase::cutting;
    }
    // Nothing to follow them through: a title would never end.
    if (!edits_ || !waiting_)
        return;
    // Applies the current lists at once, so the title does not wait for the next publish.
    update(edits_->state(), waiting_->waiting());
}

// The lists are asked in a fixed order: waiting, then processing, then finished projects. An edit
// found in more than one takes its phase from the first, and one found in none keeps its last
// phase.
void EditorRecuts::update(const EditsState& state, const std::vector<WaitingEdit>& waiting)
{
    std::vector<Event> done;
    for (auto it = phases_.begin(); it != phases_.end();) {
        const QString& id = it->first;
        const auto queued = std::find_if(waiting.begin(), waiting.end(),
                                         [&](const WaitingEdit& entry) { return entry.edit.id == id; });
        if (queued != waiting.end()) {
            // A waiting edit with nothing left to upload already counts as cutting.
            it->second = queued->uploading.empty() ? Phase::cutting : Phase::waiting;
            ++it;
            continue;
        }
        const auto byId = [&](const Edit& edit) { return edit.id == id; };
        if (const auto running = std::find_if(state.processing.begin(), state.processing.end(), byId);
            running != state.processing.end()) {
            if (running->state == EditState::ready || running->state == EditState::failed) {
                done.push_back({running->state == EditState::ready ? Event::Kind::ready : Event::Kind::failed, *running});
                it = phases_.erase(it);
            } else {
                it->second = Phase::cutting;
                ++it;
            }
            continue;
        }
        if (const auto finished = std::find_if(state.projects.begin(), state.projects.end(), byId);
            finished != state.projects.end()) {
            // Listed among the finished edits: ready, whatever its state says.
            done.push_back({Event::Kind::ready, *finished});
            it = phases_.erase(it);
            continue;
        }
        ++it;
    }
    // Sent before the events, so whoever handles an event already sees a title without the ended
    // edits.
    if (const auto title = workFor(phases_); title != work.value())
        work.send(title);
    // Sent after the loop, so a handler that calls follow does not change phases_ while it is
    // being walked.
    for (const Event& event : done)
        events.send(event);
}

// One edit being cut gives "Re-cutting"; one cutting and one waiting give "2 re-cuts", as the
// number counts both. If all of them wait, the text is "Awaiting takes" whatever their number.
std::optional<YDVideoEditor::EditorHostWork> EditorRecuts::workFor(const std::map<QString, Phase>& phases)
{
    if (phases.empty())
        return std::nullopt;
    const bool cutting = std::any_of(phases.begin(), phases.end(),
                                     [](const auto& entry) { return entry.second == Phase::cutting; });
    if (!cutting)
        return YDVideoEditor::EditorHostWork{QCoreApplication::translate("EditorRecuts", "Awaiting takes")};
    if (phases.size() == 1)
        return YDVideoEditor::EditorHostWork{QCoreApplication::translate("EditorRecuts", "Re-cutting")};
    return YDVideoEditor::EditorHostWork{QLocale().toString(static_cast<qlonglong>(phases.size())) +
                                         QCoreApplication::translate("EditorRecuts", " re-cuts")};
}

} // namespace YDAutoEdits
