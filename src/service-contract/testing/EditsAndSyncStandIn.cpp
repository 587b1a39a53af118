/*
 * Answers the edit, caption, tag and sync operations of the service from memory, for tests that
 * run a client against a ServiceStandIn. The constructor registers a handler for each operation,
 * and the handlers and the public methods work on one shared State under its mutex. An edit is
 * held twice, as a schema value in `edits` and as a Json row in the feed. The edit operations
 * change the value and then publish it as a row, while sync and the row methods write the row and
 * then absorb it into the value. Each write moves its row to a new position at the end of the
 * feed, and sync pages through the rows by position.
 */
#include "service-contract/testing/EditsAndSyncStandIn.h"

#include "platform/json/Json.h"
#include "platform/runtime/ThreadSafety.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"
#include "service-contract/testing/StandInAnswers.h"

#include <QString>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace PelloraAPIContract::Testing {

namespace Schemas = Components::Schemas;
using json::Json;

// Everything the handlers and the public methods share. Methods marked TOVO_REQUIRES(mutex) expect
// the caller to hold the mutex already and do not take it themselves.
struct EditsAndSyncStandIn::State {
    // The feed's name in here changes under the mutex, in restore and erase.
    Options options;
    mutable runtime::Mutex mutex;
    std::map<std::string, Schemas::Edit> edits TOVO_GUARDED_BY(mutex); // by id
    // What listTags, createTag and deleteTag work on. Tags changed through sync are rows of the
    // "tag" domain and do not appear here.
    std::vector<Schemas::Tag> tags TOVO_GUARDED_BY(mutex);
    // The feed: each row with the position of its last write.
    struct FeedRow {
        Json row;
        // Positions given out start at 1, so 0 marks a row that has not been placed yet.
        std::int64_t position = 0;
        // The row as a page writes it, written once.
        std::string text;
    };
    // Keyed by domain and then id. byPosition points into this map, which works because a std::map
    // element keeps its address until it is erased.
    std::map<std::pair<std::string, std::string>, FeedRow> rows TOVO_GUARDED_BY(mutex);
    // The same rows by position, so that a page after a cursor costs its own rows and not
    // a walk of the whole feed.
    std::map<std::int64_t, const FeedRow*> byPosition TOVO_GUARDED_BY(mutex);
    // Filled when a document is saved, copied or changed, and read by absorb to give the edit its
    // project.
    std::map<std::string, Json> documents TOVO_GUARDED_BY(mutex); // edit id -> document
    // The last position given out; it grows by one with each write.
    std::int64_t position TOVO_GUARDED_BY(mutex) = 0;
    // The highest sequence a sync request has named so far, sent back in each answer.
    std::int64_t sequence TOVO_GUARDED_BY(mutex) = 0;
    // Separate from `mutex`, so that hooks can be set or removed without waiting for an answer in
    // progress.
    mutable runtime::Mutex hookMutex;
    std::map<std::string, std::function<void(std::string_view)>> before TOVO_GUARDED_BY(hookMutex);

    // Copies the hooks under the lock and calls them after it is released, in order of their
    // names. The handlers call this before they take `mutex`, so a hook may itself change edits or
    // rows through the public methods, and the answer then includes that change.
    void runBefore(std::string_view operationID)
    {
        std::map<std::string, std::function<void(std::string_view)>> hooks;
        {
            runtime::MutexLock lock(hookMutex);
            hooks = before;
        }
        for (const auto& [who, hook] : hooks)
            hook(operationID);
    }

    // The edit's row in the feed, at the edit's version; the copy number the row holds
    // stays, as only a synced copy sets it.
    void publish(const Schemas::Edit& edit) TOVO_REQUIRES(mutex);
    // Leaves a row without fields that marks the deletion, so that clients past the old position
    // still learn of it.
    void publishDeleted(const std::string& id) TOVO_REQUIRES(mutex);
    // The edit as its row now says, after a synced change of it.
    void absorb(const std::string& id, const std::optional<std::string>& copyOf) TOVO_REQUIRES(mutex);
    // The same for a row a test put or changed: the service serves every edit its feed
    // lists. A row that does not read as an edit's leaves the edits as they were, so that
    // tests can still hand the client rows it must refuse.
    void absorbPut(const std::string& id) TOVO_REQUIRES(mutex)
    {
        // Depends on absorb storing its result as its last step: when decoding throws halfway,
        // nothing in `edits` has been touched.
        try {
            absorb(id, std::nullopt);
        } catch (const std::exception&) {
        }
    }

    // A clock, when set, takes precedence over the fixed time. The handlers call it with the mutex
    // held.
    std::string now() const { return options.clock ? options.clock() : options.now; }

    // Puts a row at the end of the feed, replacing the row of the same domain and id. For example,
    // a row at position 3 written again when the last position is 7 moves to 8, and a client at
    // cursor 7 gets it once, in its newest form.
    void write(Json row) TOVO_REQUIRES(mutex)
    {
        const auto key = std::make_pair(row["domain"].get<std::string>(), row["id"].get<std::string>());
        // Creates an empty slot with position 0 for a new key; erasing position 0 from the index
        // then removes nothing.
        auto& slot = rows[key];
        byPosition.erase(slot.position);
        // The text has to be made before the row is moved into the slot.
        std::string text = json::dump(row);
        slot = FeedRow{std::move(row), ++position, std::move(text)};
        // Assigning to the slot changed its contents but not its address, so the pointer stays
        // good through later writes of the same row.
        byPosition[slot.position] = &slot;
    }
    // Builds the index anew after `rows` has been replaced as a whole, when the old pointers no
    // longer lead to held rows.
    void indexPositions() TOVO_REQUIRES(mutex)
    {
        byPosition.clear();
        for (const auto& [key, row] : rows)
            byPosition[row.position] = &row;
    }
    // Null when the row was never written; a deleted row is still found, so callers look at
    // "deleted" themselves. The pointer leads into the feed, and the next write of that row
    // changes what it shows: copy what is needed first.
    const Json* row(const std::string& domain, const std::string& id) const TOVO_REQUIRES(mutex)
    {
        const auto it = rows.find({domain, id});
        return it == rows.end() ? nullptr : &it->second.row;
    }
};

namespace {

using namespace answers;

std::string utf8Text(const QString& value)
{
    return value.toStdString();
}

// Takes a value of any schema that SchemaCoding can encode.
Json tree(const auto& value)
{
    return SchemaCoding::encode(value);
}

Json document(const Schemas::EditDocument& project)
{
    return tree(project);
}

Schemas::EditDocument editDocument(const Json& document)
{
    return SchemaCoding::decode<Schemas::EditDocument>(document);
}

// The length the service gives an edit whose document it takes: the clips played one
// after another, each (out − in) ÷ speed. None for a document without readable clips.
std::optional<double> documentSeconds(const Json& document)
{
    if (!document.is_object() || !document.contains("clips") || !document["clips"].is_array())
        return std::nullopt;
    // Clips of 2 to 8 at speed 2 and 0 to 5 at speed 1 give 3 + 5 = 8 seconds. An empty list of
    // clips gives 0, which is a length and not a missing one.
    double seconds = 0;
    for (const Json& clip : document["clips"]) {
        if (!clip.is_object())
            return std::nullopt;
        const double in = clip.value("in", 0.0);
        const double out = clip.value("out", 0.0);
        const double speed = clip.value("speed", 1.0);
        // Written as negations so that NaN, for which every comparison is false, is refused as
        // well. This also keeps the division below from meeting a speed of zero.
        if (!(speed > 0) || !(out >= in))
            return std::nullopt;
        seconds += (out - in) / speed;
    }
    return seconds;
}

// The outcome of one sync change. Callers test `version` alone: when it is empty the change was
// refused and `reason` says why.
struct Applied {
    std::optional<std::int64_t> version; // accepted at this version
    std::string reason;                  // refused
    bool replacedNewer = false;          // accepted over a newer document than its base
};

} // namespace

// Builds the row's fields anew from the edit, so callers must finish changing the edit, its
// version included, before they publish it.
void EditsAndSyncStandIn::State::publish(const Schemas::Edit& edit)
{
    const std::string id = utf8Text(edit.id);
    Schemas::EditSyncRowFields fields;
    fields.name = edit.name;
    fields.projectId = edit.projectId;
    fields.clipIds = edit.clipIds;
    fields.referenceId = edit.referenceId;
    fields.referenceParts = edit.referenceParts;
    fields.cutState = SchemaCoding::rawText(edit.state);
    if (edit.failure)
        fields.cutFailure = SchemaCoding::rawText(*edit.failure);
    fields.options = edit.options;
    fields.durationSeconds = edit.durationSeconds;
    fields.summary = edit.summary;
    fields.alternateHookCount = edit.alternateHookCount;
    fields.documentVersion = edit.documentVersion;
    fields.createdAt = edit.createdAt;
    fields.updatedAt = edit.updatedAt;
    // Read before the write below replaces the row. A deleted row has no fields, so an edit
    // published after a deletion starts without a cut number.
    if (const Json* existing = row("edit", id); existing && existing->contains("fields"))
        fields.cutNumber = (*existing)["fields"].value("cutNumber", std::int64_t(0));
    write(Json{{"domain", "edit"}, {"id", id}, {"version", edit.version}, {"deleted", false}, {"fields", tree(fields)}});
}

void EditsAndSyncStandIn::State::publishDeleted(const std::string& id)
{
    const Json* existing = row("edit", id);
    // Goes on from the row's own version: a row at 3 is deleted at 4, and an id without a row
    // starts at 1.
    const std::int64_t version = existing ? (*existing)["version"].get<std::int64_t>() + 1 : 1;
    write(Json{{"domain", "edit"}, {"id", id}, {"version", version}, {"deleted", true}});
}

// Throws when the row's fields do not decode. `edits` is changed only by the erase for a missing
// or deleted row or by the last line, so a throw leaves it as it was.
void EditsAndSyncStandIn::State::absorb(const std::string& id, const std::optional<std::string>& copyOf)
{
    const Json* written = row("edit", id);
    if (!written || written->value("deleted", false)) {
        edits.erase(id);
        documents.erase(id);
        return;
    }
    Schemas::Edit edit;
    // Starts from the edit already held, so that what the row does not carry, such as its
    // progress, is kept. A new copy starts from its source, and an id known in neither way from an
    // empty edit.
    if (const auto it = edits.find(id); it != edits.end())
        edit = it->second;
    else if (const auto source = copyOf ? edits.find(*copyOf) : edits.end(); source != edits.end())
        edit = source->second;
    const auto fields = SchemaCoding::decode<Schemas::EditSyncRowFields>((*written)["fields"]);
    edit.id = QString::fromStdString(id);
    edit.name = fields.name;
    edit.projectId = fields.projectId;
    edit.clipIds = fields.clipIds;
    edit.options = fields.options;
    edit.documentVersion = fields.documentVersion;
    // An absent duration or an empty update time in the row does not wipe out the one the edit
    // has.
    if (fields.durationSeconds)
        edit.durationSeconds = fields.durationSeconds;
    edit.createdAt = fields.createdAt;
    if (!fields.updatedAt.isEmpty())
        edit.updatedAt = fields.updatedAt;
    try {
        edit.state = SchemaCoding::decode<Schemas::EditState>(Json(utf8Text(fields.cutState)));
    } catch (const json::DecodingError&) {
        // A row written without a cut state keeps the edit's.
    }
    edit.version = (*written)["version"].get<std::int64_t>();
    // For a copy this replaces the project taken over from the source with the document saved
    // under the copy's own id.
    if (const auto document = documents.find(id); document != documents.end())
        edit.project = editDocument(document->second);
    edits[id] = std::move(edit);
}

EditsAndSyncStandIn::EditsAndSyncStandIn(ServiceStandIn& service)
    : EditsAndSyncStandIn(service, Options{})
{
}

EditsAndSyncStandIn::EditsAndSyncStandIn(ServiceStandIn& service, Options options)
    : state_(std::make_shared<State>())
{
    // The options must be in place before a handler is registered, as the handlers read them from
    // the state.
    state_->options = std::move(options);
    // Each handler captures its own share of the state, which therefore lives as long as the
    // service holds the handler, even after this object is gone.
    const auto state = state_;

    // MARK: Edits

    service.answerWith("createEdits", [state](const RecordedRequest& request) {
        const auto body = bodyOf<Schemas::CreateEdits>(request);
        if (!body)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        Schemas::Edits answer;
        // Builds every edit before storing one, so that a single taken id refuses the whole
        // request and leaves nothing behind.
        for (const auto& wanted : body->edits) {
            if (state->edits.contains(utf8Text(wanted.id)))
                return failure(409, "id_taken");
            Schemas::Edit edit;
            edit.id = wanted.id;
            edit.name = wanted.name;
            edit.state = Schemas::EditState::transcribing;
            edit.clipIds = wanted.clipIds;
            edit.projectId = wanted.projectId;
            edit.referenceId = wanted.referenceId;
            if (wanted.referenceParts) {
                edit.referenceParts.emplace();
                // The request holds the parts as enum values and the edit holds them as text.
                for (const auto part : *wanted.referenceParts)
                    edit.referenceParts->push_back(SchemaCoding::rawText(part));
            }
            // The request and the stored edit have separate option schemas, so the options cross
            // over through their Json form.
            edit.options = SchemaCoding::decode<Schemas::StoredEditOptions>(tree(wanted.options));
            // Three clips start as 0 of 3 ready.
            edit.progress = {.clipsReady = 0, .clipsTotal = static_cast<std::int64_t>(wanted.clipIds.size())};
            edit.createdAt = edit.updatedAt = QString::fromStdString(state->now());
            edit.version = 1;
            answer.edits.push_back(edit);
        }
        for (const auto& edit : answer.edits) {
            // The edit must be in the map as well as in the feed: getEdit reads the first and sync
            // the second.
            state->edits[utf8Text(edit.id)] = edit;
            state->publish(edit);
        }
        return ok(encoded(answer));
    });

    service.answerWith("listEdits", [state](const RecordedRequest& request) {
        const auto body = bodyOf<Schemas::ListEdits>(request);
        if (!body)
            return failure(400, "invalid_body");
        // Before the lock is taken, since a hook may change edits through methods that lock the
        // same mutex.
        state->runBefore("listEdits");
        runtime::MutexLock lock(state->mutex);
        // Newest first, ties by id; the cursor is the last edit of the page before.
        std::vector<const Schemas::Edit*> listed;
        for (const auto& [id, edit] : state->edits) {
            const bool processing = edit.state == Schemas::EditState::transcribing || edit.state == Schemas::EditState::cutting;
            // The processing group takes edits being transcribed or cut, and any other group takes
            // the rest, so each edit is in exactly one of the two.
            if ((body->group == Schemas::ListEdits::GroupPayload::processing) != processing)
                continue;
            if (body->projectId && edit.projectId != body->projectId)
                continue;
            listed.push_back(&edit);
        }
        // The arguments are swapped inside the comparison, which makes the order descending: times
        // compare as text with the latest first, and for equal times id "b" comes before "a".
        // Including the id leaves no ties between edits, so a cursor names one exact place.
        const auto before = [](const Schemas::Edit* a, const Schemas::Edit* b) {
            return std::tie(b->updatedAt, b->id) < std::tie(a->updatedAt, a->id);
        };
        std::sort(listed.begin(), listed.end(), before);
        std::size_t start = 0;
        if (body->cursor) {
            // Only the time and the id are set, as the comparison reads nothing else.
            Schemas::Edit mark;
            mark.updatedAt = body->cursor->value1.updatedAt;
            mark.id = body->cursor->value1.id;
            // Finds the first edit that comes after the mark in this order. The marked edit need
            // not exist any more, so a deletion between two pages does not upset the paging.
            start = std::upper_bound(listed.begin(), listed.end(), &mark, before) - listed.begin();
        }
        Schemas::EditPage page;
        // A limit of 0 or below counts as 1. Without this a negative limit would become a huge
        // unsigned number.
        const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(body->limit, 1));
        for (std::size_t i = start; i < listed.size() && page.edits.size() < limit; ++i)
            page.edits.push_back(*listed[i]);
        // A page that leaves edits over holds at least one itself, because the limit is at least
        // 1, so back() has an element to return.
        if (start + page.edits.size() < listed.size())
            page.next = Schemas::EditCursor{.updatedAt = page.edits.back().updatedAt, .id = page.edits.back().id};
        return ok(encoded(page));
    });

    // Encodes the edit as it is held at the time of the call, so the handlers call it after their
    // change. It is empty for an unknown id; handlers that have already found the edit under the
    // same lock dereference it directly.
    const auto editResult = [state](const QString& id) TOVO_REQUIRES(state->mutex) -> std::optional<std::string> {
        const auto it = state->edits.find(utf8Text(id));
        if (it == state->edits.end())
            return std::nullopt;
        return encoded(Schemas::EditResult{.edit = it->second});
    };

    service.answerWith("getEdit", [state, editResult](const RecordedRequest& request) {
        const auto body = bodyOf<Schemas::EditId>(request);
        if (!body)
            return failure(400, "invalid_body");
        state->runBefore("getEdit");
        runtime::MutexLock lock(state->mutex);
        const auto result = editResult(body->id);
        return result ? ok(*result) : failure(404, "not_found");
    });

    // A version mismatch sends the held edit along so that the client can catch up, while a busy
    // edit is reported without it.
    const auto conflict = [](const Schemas::EditConflict::_ErrorPayload::CodePayload code,
                             std::optional<Schemas::Edit> edit) {
        Schemas::EditConflict body;
        body.error.code = code;
        body.edit = std::move(edit);
        return CannedAnswer{.status = 409, .body = encoded(body)};
    };

    service.answerWith("saveEdit", [state, editResult, conflict](const RecordedRequest& request) {
        const auto body = bodyOf<Schemas::SaveEdit>(request);
        if (!body)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        const auto it = state->edits.find(utf8Text(body->id));
        if (it == state->edits.end())
            return failure(404, "not_found");
        auto& edit = it->second;
        // The client must name the version it last saw: a save based on version 4 is refused once
        // the edit is at 5.
        if (edit.version != body->version)
            return conflict(Schemas::EditConflict::_ErrorPayload::CodePayload::editChanged, edit);
        if (edit.state != Schemas::EditState::ready)
            return conflict(Schemas::EditConflict::_ErrorPayload::CodePayload::editBusy, std::nullopt);
        if (body->name)
            edit.name = *body->name;
        edit.project = body->project;
        // A document without readable clips leaves the earlier duration standing.
        if (const auto seconds = documentSeconds(document(body->project)))
            edit.durationSeconds = seconds;
        // Counts saved documents, apart from the edit's own version, which renaming raises too.
        // The first save of an edit without a document version gives 1.
        edit.documentVersion = edit.documentVersion.value_or(0) + 1;
        edit.version += 1;
        // Kept in step with edit.project, because absorb later restores the project from this map.
        state->documents[utf8Text(edit.id)] = document(body->project);
        state->publish(edit);
        return ok(*editResult(body->id));
    });

    service.answerWith("renameEdit", [state, editResult](const RecordedRequest& request) {
        const auto body = bodyOf<Schemas::RenameEdit>(request);
        if (!body)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        const auto it = state->edits.find(utf8Text(body->id));
        if (it == state->edits.end())
            return failure(404, "not_found");
        // Neither the version nor the state is checked, so a rename goes through while the edit is
        // being processed.
        it->second.name = body->name;
        it->second.version += 1;
        state->publish(it->second);
        return ok(*editResult(body->id));
    });

    service.answerWith("deleteEdits", [state](const RecordedRequest& request) {
        const auto body = bodyOf<Schemas::DeleteEdits>(request);
        if (!body)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        Schemas::DeletedEdits answer;
        for (const auto& id : body->ids)
            if (state->edits.erase(utf8Text(id))) {
                state->documents.erase(utf8Text(id));
                state->publishDeleted(utf8Text(id));
                answer.deleted.push_back(id);
            }
        return ok(encoded(answer));
    });

    service.answerWith("duplicateEdit", [state, editResult](const RecordedRequest& request) {
        const auto body = bodyOf<Schemas::DuplicateEdit>(request);
        if (!body)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        const auto it = state->edits.find(utf8Text(body->id));
        if (it == state->edits.end())
            return failure(404, "not_found");
        if (state->edits.contains(utf8Text(body->newId)))
            return failure(409, "id_taken");
        // A copy by value, taken before the new entry is added. What is not set below, such as the
        // state, the clips and the duration, stays as in the source.
        auto copy = it->second;
        copy.id = body->newId;
        copy.name = body->name;
        copy.project = body->project;
        copy.documentVersion = 1;
        copy.version = 1;
        state->edits[utf8Text(copy.id)] = copy;
        state->documents[utf8Text(copy.id)] = document(body->project);
        state->publish(copy);
        return ok(*editResult(body->newId));
    });

    service.answerWith("redoEdit", [state, editResult, conflict](const RecordedRequest& request) {
        const auto body = bodyOf<Schemas::RedoEdit>(request);
        if (!body)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        const auto it = state->edits.find(utf8Text(body->id));
        if (it == state->edits.end())
            return failure(404, "not_found");
        auto& edit = it->second;
        if (edit.version != body->version)
            return conflict(Schemas::EditConflict::_ErrorPayload::CodePayload::editChanged, edit);
        // Only a failed edit can be redone; one that is ready or still in progress is answered as
        // busy.
        if (edit.state != Schemas::EditState::failed)
            return conflict(Schemas::EditConflict::_ErrorPayload::CodePayload::editBusy, std::nullopt);
        edit.state = Schemas::EditState::transcribing;
        // Cleared before publishing, so that the new row no longer carries the failure.
        edit.failure.reset();
        edit.options = SchemaCoding::decode<Schemas::StoredEditOptions>(tree(body->options));
        edit.referenceId = body->referenceId;
        edit.version += 1;
        state->publish(edit);
        return ok(*editResult(body->id));
    });

    // Keywords are the words of six letters or more; a word ending in "!" gets an emoji.
    service.answerWith("getCaptionEmphasis", [](const RecordedRequest& request) {
        const auto body = bodyOf<Schemas::EmphasisRequest>(request);
        if (!body)
            return failure(400, "invalid_body");
        Schemas::Emphasis answer;
        for (const auto& word : body->words) {
            Schemas::EmphasisMark mark{.source = word.source, .index = word.index};
            // size() counts UTF-16 units and includes punctuation: "wow!" has 4 and gets only the
            // emoji, "great!" has 6 and gets both, and "cat" gets neither and is left out of the
            // answer.
            if (word.text.size() >= 6)
                mark.emphasis = Schemas::EmphasisMark::EmphasisPayload::key;
            if (word.text.endsWith(u'!'))
                mark.emoji = QStringLiteral("🔥");
            if (mark.emphasis || mark.emoji)
                answer.marks.push_back(std::move(mark));
        }
        return ok(encoded(answer));
    });

    // MARK: Tags

    service.answerWith("listTags", [state](const RecordedRequest& request) {
        if (!bodyOf<Schemas::Empty>(request))
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        return ok(encoded(Schemas::Tags{.tags = state->tags}));
    });

    service.answerWith("createTag", [state](const RecordedRequest& request) {
        const auto body = bodyOf<Schemas::CreateTag>(request);
        if (!body)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        for (const auto& tag : state->tags)
            if (tag.name.toLower() == body->name.toLower())
                return failure(409, "tag_exists");
        Schemas::Tag tag{.id = body->id, .name = body->name};
        state->tags.push_back(tag);
        return ok(encoded(tag));
    });

    service.answerWith("deleteTag", [state](const RecordedRequest& request) {
        const auto body = bodyOf<Schemas::IdRequest>(request);
        if (!body)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        // erase_if returns the number of tags removed, and 0 becomes the 404 below.
        const auto removed = std::erase_if(state->tags, [&](const Schemas::Tag& tag) { return tag.id == body->id; });
        return removed ? CannedAnswer{.status = 204} : failure(404, "tag_not_found");
    });

    // MARK: Sync

    service.answerWith("sync", [state](const RecordedRequest& request) {
        const auto body = bodyOf<Schemas::SyncRequest>(request);
        if (!body)
            return failure(400, "invalid_body");
        state->runBefore("sync");
        runtime::MutexLock lock(state->mutex);
        // Positions mean something only within one feed, so a client that names another is refused
        // before a change is applied or a row sent. A request that names no feed skips the check.
        if (body->feed && *body->feed != QString::fromStdString(state->options.feed))
            return failure(409, "sync_feed_changed");
        const std::string now = state->now();

        // Upserts write the fields they carry over the row's; "" clears an optional text.
        const auto upsert = [&](const std::string& domain, const std::string& id, const Json& changed,
                                bool mustExist) TOVO_REQUIRES(state->mutex) -> Applied {
            // This points into the feed, so the fields and the version are copied out of it before
            // the write below.
            const Json* existing = state->row(domain, id);
            if (mustExist && (!existing || existing->value("deleted", false)))
                return {.reason = domain + "_not_found"};
            // A deleted row has no fields, so writing over one starts from an empty object, while
            // its version still counts on from the deletion.
            Json fields = existing && existing->contains("fields") ? (*existing)["fields"] : Json::object();
            if (!fields.contains("createdAt"))
                fields["createdAt"] = now;
            for (auto it = changed.begin(); it != changed.end(); ++it) {
                // With {"note":"x","name":"A"} held, a change of {"note":"","name":""} removes
                // "note" but keeps "name" as an empty text. Fields the change does not carry stay
                // as they are.
                if (it.value().is_string() && it.value().get<std::string>().empty() && it.key() != "name")
                    fields.erase(it.key());
                else
                    fields[it.key()] = it.value();
            }
            const std::int64_t version = existing ? (*existing)["version"].get<std::int64_t>() + 1 : 1;
            state->write(Json{{"domain", domain}, {"id", id}, {"version", version}, {"deleted", false}, {"fields", fields}});
            return {.version = version};
        };
        // Writes a deleted row even when none was there, at version 1, so a deletion is accepted
        // for an id the feed has not seen and can be repeated.
        const auto remove = [&](const std::string& domain, const std::string& id) TOVO_REQUIRES(state->mutex) -> Applied {
            const Json* existing = state->row(domain, id);
            const std::int64_t version = existing ? (*existing)["version"].get<std::int64_t>() + 1 : 1;
            state->write(Json{{"domain", domain}, {"id", id}, {"version", version}, {"deleted", true}});
            return {.version = version};
        };
        // The first alternative that is set decides what is done. The last argument of upsert says
        // whether the row must already exist: a project can be created by a change, whereas a
        // clip, an edit or a script can only be altered.
        const auto apply = [&](const Schemas::SyncChange& change) TOVO_REQUIRES(state->mutex) -> Applied {
            if (const auto& c = change.value1)
                return upsert("project", utf8Text(c->id), tree(c->fields), false);
            if (const auto& c = change.value2)
                return remove("project", utf8Text(c->id));
            if (const auto& c = change.value3) {
                // The tag's own row is left out of the search, so that a tag can change the case
                // of its name, and deleted tags free theirs.
                for (const auto& [key, row] : state->rows)
                    if (key.first == "tag" && key.second != utf8Text(c->id) && !row.row.value("deleted", false) &&
                        QString::fromStdString(row.row.value("fields", Json::object()).value("name", "")).toLower() ==
                            c->fields.name.toLower())
                        return {.reason = "tag_name_taken"};
                return upsert("tag", utf8Text(c->id), tree(c->fields), false);
            }
            if (const auto& c = change.value4)
                return remove("tag", utf8Text(c->id));
            if (const auto& c = change.value5) {
                const std::string id = utf8Text(c->id);
                // The id joins the two ids it links: "c1/t9" becomes clip "c1" and tag "t9". Only
                // the first slash divides, so further ones stay in the tag's id.
                const auto slash = id.find('/');
                if (slash == std::string::npos)
                    return {.reason = "invalid_id"};
                return upsert("clip_tag", id, Json{{"clipId", id.substr(0, slash)}, {"tagId", id.substr(slash + 1)}}, false);
            }
            if (const auto& c = change.value6)
                return remove("clip_tag", utf8Text(c->id));
            if (const auto& c = change.value7)
                return upsert("clip", utf8Text(c->id), tree(c->fields), true);
            if (const auto& c = change.value8)
                return remove("clip", utf8Text(c->id));
            if (const auto& c = change.value9)
                return upsert("edit", utf8Text(c->id), tree(c->fields), true);
            if (const auto& c = change.value10)
                return remove("edit", utf8Text(c->id));
            if (const auto& c = change.value11) {
                const Json* edit = state->row("edit", utf8Text(c->id));
                if (!edit || edit->value("deleted", false))
                    return {.reason = "edit_not_found"};
                // A copy, because the upsert further down replaces the row it is read from.
                const Json current = edit->value("fields", Json::object());
                if (current.value("cutState", std::string()) == "cutting")
                    return {.reason = "edit_busy"};
                // A save based on an older document still wins; the answer says it replaced
                // a newer one, and carries the document's new version.
                const auto documentVersion = current.value("documentVersion", std::int64_t(0));
                // Stored before the row is written, so that the absorb which follows an accepted
                // change finds the new document.
                state->documents[utf8Text(c->id)] = document(c->project);
                // A saved document is a change of the edit: its time moves on.
                Json fields{{"documentVersion", documentVersion + 1}, {"updatedAt", state->now()}};
                if (const auto seconds = documentSeconds(document(c->project)))
                    fields["durationSeconds"] = *seconds;
                const Applied written = upsert("edit", utf8Text(c->id), fields, true);
                if (!written.version)
                    return written;
                // Answers with the document's version and not the row's. With the row at document
                // version 4 and a save based on 3, the new version is 5 and replacedNewer is true.
                return {.version = documentVersion + 1, .replacedNewer = documentVersion != c->baseDocumentVersion};
            }
            if (const auto& c = change.value12)
                return upsert("overlay", utf8Text(c->id), tree(c->fields), true);
            if (const auto& c = change.value13)
                return remove("overlay", utf8Text(c->id));
            if (const auto& c = change.value14)
                return upsert("script", utf8Text(c->id), tree(c->fields), true);
            if (const auto& c = change.value15)
                return upsert("account_settings", utf8Text(c->id), tree(c->fields), false);
            if (const auto& c = change.value16) {
                const Json* source = state->row("edit", utf8Text(c->copyOf));
                if (!source || source->value("deleted", false))
                    return {.reason = "edit_not_found"};
                // The copy takes over all the source's fields and then gets its own name and cut
                // number, with its document counted from 1.
                Json fields = source->value("fields", Json::object());
                fields["name"] = utf8Text(c->name);
                fields["cutNumber"] = c->cutNumber;
                fields["documentVersion"] = 1;
                state->documents[utf8Text(c->id)] = document(c->project);
                return upsert("edit", utf8Text(c->id), fields, false);
            }
            if (const auto& c = change.value17)
                return upsert("video_folder", utf8Text(c->id), tree(c->fields), false);
            if (const auto& c = change.value18)
                return remove("video_folder", utf8Text(c->id));
            return {.reason = "invalid_change"};
        };

        Json accepted = Json::array();
        Json rejected = Json::array();
        // Changes are applied in the order sent, each accepted or refused by itself; a refusal
        // does not undo the ones before it. A later change sees the rows written by an earlier
        // one.
        for (const auto& change : body->changes) {
            // Encoded once so that the domain, id and mutation id can be read the same way for
            // every kind of change.
            const Json written = tree(change);
            const auto applied = apply(change);
            if (applied.version) {
                const std::string domain = written["domain"];
                // These three domains all write "edit" rows, so the held edit has to follow. A
                // copy passes on its source's id, from which absorb starts an edit it does not
                // know yet.
                if (domain == "edit" || domain == "edit_project" || domain == "edit_copy")
                    state->absorb(written["id"].get<std::string>(),
                                  domain == "edit_copy" ? std::optional(written["copyOf"].get<std::string>())
                                                        : std::nullopt);
            }
            Json answer{{"domain", written["domain"]}, {"id", written["id"]}, {"mutationId", written["mutationId"]}};
            if (applied.version) {
                answer["version"] = *applied.version;
                if (applied.replacedNewer)
                    answer["replacedNewer"] = true;
                accepted.push_back(std::move(answer));
            } else {
                answer["reason"] = applied.reason;
                const std::string domain = written["domain"];
                // Document saves and copies have no rows of their own domain; the row sent with a
                // refusal is the edit's, if there is one.
                const std::string rowDomain = domain == "edit_project" || domain == "edit_copy" ? "edit" : domain;
                if (const Json* row = state->row(rowDomain, written["id"].get<std::string>()))
                    answer["row"] = *row;
                rejected.push_back(std::move(answer));
            }
        }
        // A request with a lower sequence than one before it does not move the value back.
        if (body->sequence)
            state->sequence = std::max(state->sequence, *body->sequence);

        std::vector<const State::FeedRow*> after;
        bool hasMore = false;
        // Starts strictly after the cursor and runs after the changes were applied, so the
        // request's own writes are among the rows it can get. With two rows an answer and rows at
        // 4, 5 and 7, cursor 3 gives 4 and 5, hasMore true and the new cursor 5.
        for (auto it = state->byPosition.upper_bound(body->cursor); it != state->byPosition.end(); ++it) {
            if (after.size() == state->options.rowsPerAnswer) {
                hasMore = true;
                break;
            }
            after.push_back(it->second);
        }
        // The page's rows go in as each was written when it changed: a page costs the
        // length of its text, not a copy of its rows' trees.
        std::string rows;
        Json documents = Json::array();
        for (const auto* row : after) {
            // The first row opens the array and each later one adds a comma; with no rows at all,
            // the line after the loop writes an empty array.
            rows += rows.empty() ? "[" : ",";
            rows += row->text;
            const auto fields = row->row.find("fields");
            // Names the document version of each edit on the page without sending the document.
            // Deleted rows have no fields and so announce none.
            if (row->row["domain"] == "edit" && fields != row->row.end() && fields->is_object() &&
                fields->contains("documentVersion"))
                documents.push_back(Json{{"kind", "edit_project"}, {"key", row->row["id"]},
                                         {"version", (*fields)["documentVersion"]}});
        }
        rows += rows.empty() ? "[]" : "]";
        // With nothing new the client's cursor goes back to it, raised to 0 if it was negative.
        const std::int64_t cursor = after.empty() ? std::max(body->cursor, std::int64_t(0)) : after.back()->position;
        // The answer's keys in the service's order, "domains" last when announced.
        std::string text = R"({"accepted":)" + json::dump(accepted) + R"(,"rejected":)" + json::dump(rejected) +
                           R"(,"rows":)" + rows + R"(,"documents":)" + json::dump(documents) +
                           R"(,"cursor":)" + std::to_string(cursor) + R"(,"hasMore":)" + (hasMore ? "true" : "false") +
                           R"(,"feed":)" + json::dump(Json(state->options.feed)) +
                           R"(,"sequence":)" + std::to_string(state->sequence);
        if (!state->options.domains.empty())
            text += R"(,"domains":)" + json::dump(Json(state->options.domains));
        return ok(text + "}");
    });
}

EditsAndSyncStandIn::~EditsAndSyncStandIn() = default;

void EditsAndSyncStandIn::putEdit(const std::string& editJSON)
{
    auto edit = SchemaCoding::decode<Schemas::Edit>(json::parse(editJSON));
    runtime::MutexLock lock(state_->mutex);
    // Published first, because the next line moves the edit away.
    state_->publish(edit);
    state_->edits[utf8Text(edit.id)] = std::move(edit);
}

void EditsAndSyncStandIn::beforeAnswering(const std::string& who, std::function<void(std::string_view)> before)
{
    // Takes hookMutex and not the state's mutex, so a hook can set or remove hooks while it runs.
    // A name holds one hook: setting it again replaces the first, and an empty function removes
    // it.
    runtime::MutexLock lock(state_->hookMutex);
    if (before)
        state_->before[who] = std::move(before);
    else
        state_->before.erase(who);
}

std::vector<Schemas::Edit> EditsAndSyncStandIn::edits() const
{
    runtime::MutexLock lock(state_->mutex);
    std::vector<Schemas::Edit> all;
    for (const auto& [id, edit] : state_->edits)
        all.push_back(edit);
    return all;
}

bool EditsAndSyncStandIn::changeEdit(const std::string& id, const std::function<void(Schemas::Edit&)>& change)
{
    runtime::MutexLock lock(state_->mutex);
    const auto it = state_->edits.find(id);
    if (it == state_->edits.end())
        return false;
    // Runs with the mutex held, so that no request sees the edit between the change and its
    // publishing.
    change(it->second);
    // Raised here and not by the callback, so a client that saves on the old version is told that
    // the edit changed.
    it->second.version += 1;
    // Keeps the stored document the same as the project the callback may have replaced.
    if (it->second.project)
        state_->documents[id] = document(*it->second.project);
    state_->publish(it->second);
    return true;
}

std::optional<std::string> EditsAndSyncStandIn::editJSON(const std::string& id) const
{
    runtime::MutexLock lock(state_->mutex);
    const auto it = state_->edits.find(id);
    return it == state_->edits.end() ? std::nullopt : std::optional(encoded(it->second));
}

void EditsAndSyncStandIn::putRow(const std::string& rowJSON)
{
    // Parsed before the lock, so malformed text throws without touching the state.
    auto row = json::parse(rowJSON);
    runtime::MutexLock lock(state_->mutex);
    // The domain and the id are read before the row is moved into the feed. The row keeps the
    // version it was given, unlike in changeRow.
    const bool edit = row.value("domain", std::string()) == "edit";
    const std::string id = row.value("id", std::string());
    state_->write(std::move(row));
    if (edit)
        state_->absorbPut(id);
}

std::optional<std::string> EditsAndSyncStandIn::rowJSON(const std::string& domain, const std::string& id) const
{
    runtime::MutexLock lock(state_->mutex);
    // Gives deleted rows too, as the feed holds them.
    const Json* row = state_->row(domain, id);
    return row ? std::optional(json::dump(*row)) : std::nullopt;
}

std::vector<Json> EditsAndSyncStandIn::rows(const std::string& domain) const
{
    runtime::MutexLock lock(state_->mutex);
    std::vector<Json> held;
    // Keys sort by domain first, so the rows of a domain stand together in order of id and the
    // walk can stop at the first key of another.
    for (auto it = state_->rows.lower_bound({domain, std::string()}); it != state_->rows.end() && it->first.first == domain;
         ++it)
        held.push_back(it->second.row);
    return held;
}

bool EditsAndSyncStandIn::changeRow(const std::string& domain, const std::string& id,
                                    const std::function<void(Json& fields)>& change)
{
    runtime::MutexLock lock(state_->mutex);
    const Json* held = state_->row(domain, id);
    if (!held || held->value("deleted", false))
        return false;
    // Works on a copy: `held` points into the feed, and write needs a whole row to give it a new
    // position and text.
    Json row = *held;
    if (!row.contains("fields") || !row["fields"].is_object())
        row["fields"] = Json::object();
    change(row["fields"]);
    row["version"] = row.value("version", std::int64_t(0)) + 1;
    // Goes through write, so a client that is already up to date gets the changed row on its next
    // sync.
    state_->write(std::move(row));
    if (domain == "edit")
        state_->absorbPut(id);
    return true;
}

std::optional<std::string> EditsAndSyncStandIn::documentJSON(const std::string& editId) const
{
    runtime::MutexLock lock(state_->mutex);
    // An edit known only from its creation or a row has no entry here, and the result is empty.
    const auto it = state_->documents.find(editId);
    return it == state_->documents.end() ? std::nullopt : std::optional(json::dump(it->second));
}

// Takes the whole state under one lock, so that the edits, rows and positions belong together. The
// rows' written text is left out, as restore makes it again from each row; hooks are not part of a
// snapshot.
Json EditsAndSyncStandIn::snapshot() const
{
    runtime::MutexLock lock(state_->mutex);
    Json edits = Json::array();
    for (const auto& [id, edit] : state_->edits)
        edits.push_back(tree(edit));
    Json tags = Json::array();
    for (const auto& tag : state_->tags)
        tags.push_back(tree(tag));
    Json rows = Json::array();
    for (const auto& [key, row] : state_->rows)
        rows.push_back(Json{{"row", row.row}, {"position", row.position}});
    Json documents = Json::object();
    for (const auto& [id, document] : state_->documents)
        documents[id] = document;
    return Json{{"edits", std::move(edits)},         {"tags", std::move(tags)},      {"rows", std::move(rows)},
                {"documents", std::move(documents)}, {"position", state_->position}, {"sequence", state_->sequence},
                {"feed", state_->options.feed}};
}

void EditsAndSyncStandIn::restore(const Json& snapshot)
{
    // Read whole before anything changes.
    std::map<std::string, Schemas::Edit> edits;
    // Missing keys and values that do not decode throw from this part, where only local variables
    // have been filled.
    for (const Json& edit : snapshot.at("edits")) {
        auto decoded = SchemaCoding::decode<Schemas::Edit>(edit);
        edits[utf8Text(decoded.id)] = std::move(decoded);
    }
    std::vector<Schemas::Tag> tags;
    for (const Json& tag : snapshot.at("tags"))
        tags.push_back(SchemaCoding::decode<Schemas::Tag>(tag));
    const std::int64_t position = snapshot.at("position").get<std::int64_t>();
    std::map<std::pair<std::string, std::string>, State::FeedRow> rows;
    for (const Json& entry : snapshot.at("rows")) {
        const Json& row = entry.at("row");
        const std::int64_t at = entry.at("position").get<std::int64_t>();
        // A row must lie between 1 and the last position given out. With a last position of 5, a
        // row at 6 would stand where the next write goes.
        if (!row.is_object() || at < 1 || at > position)
            throw std::invalid_argument("a feed row is not a row at a place in the feed");
        rows[{row.at("domain").get<std::string>(), row.at("id").get<std::string>()}] = State::FeedRow{row, at, json::dump(row)};
    }
    std::map<std::string, Json> documents;
    for (const auto& [id, document] : snapshot.at("documents").items())
        documents[id] = document;
    const std::int64_t sequence = snapshot.at("sequence").get<std::int64_t>();
    std::optional<std::string> feed;
    // A snapshot without a feed name keeps the name in use.
    if (const auto named = snapshot.find("feed"); named != snapshot.end()) {
        feed = named->get<std::string>();
        if (feed->empty())
            throw std::invalid_argument("a feed without a name");
    }

    // The lock is taken only now that everything has been read, and held until all parts are
    // replaced, so no request sees half of the old state and half of the new.
    runtime::MutexLock lock(state_->mutex);
    if (feed)
        state_->options.feed = std::move(*feed);
    state_->edits = std::move(edits);
    state_->tags = std::move(tags);
    state_->rows = std::move(rows);
    // Must follow the line that replaces the rows: the index still points at the old ones until it
    // is rebuilt.
    state_->indexPositions();
    state_->documents = std::move(documents);
    state_->position = position;
    state_->sequence = sequence;
}

void EditsAndSyncStandIn::erase(const std::string& feed)
{
    runtime::MutexLock lock(state_->mutex);
    state_->edits.clear();
    state_->tags.clear();
    state_->rows.clear();
    // Cleared together with the rows, whose addresses it holds.
    state_->byPosition.clear();
    state_->documents.clear();
    // Positions begin again at 1, so old cursors no longer fit; a client that still names a
    // different feed is answered with sync_feed_changed. Hooks and the other options stay.
    state_->position = 0;
    state_->sequence = 0;
    state_->options.feed = feed;
}

} // namespace PelloraAPIContract::Testing
