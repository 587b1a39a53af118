/*
 * Scripted answers and a call log stand in for a real edits store. Calls that record do so before
 * they fail, wait or answer, so a test can inspect a request still in flight. Held calls park a
 * continuation in a member, and the test resumes it later: creates through `succeed` or `fail`,
 * group reads and duplicates directly through the public fields.
 */
#include "YDAutoEdits/testing/FakeEditsClient.h"

#include <stdexcept>

namespace YDAutoEdits::test {

using RUZadedaDUR::APIFailure;

runtime::Task<Edit> FakeEditsClient::document(QString editId)
{
    // Stays set after the throw, so it hides `documents` and `documentAnswer` on every call until
    // the test clears it.
    if (documentFailure)
        throw *documentFailure;
    if (const auto found = documents.find(editId); found != documents.end())
        co_return found->second;
    if (documentAnswer)
        co_return *documentAnswer;
    throw APIFailure::server(404, QStringLiteral("not_found"));
}

runtime::Task<EditSaveResult> FakeEditsClient::save(QString, std::int64_t, std::optional<QString>,
                                                    YDVideoEditModel::EditProject)
{
    // The unreachable co_return below makes this a coroutine, so the failure arrives through the
    // task instead of being thrown out of the call itself.
    throw APIFailure::offline();
    co_return EditSaveResult{};
}

runtime::Task<std::optional<Edit>> FakeEditsClient::rename(QString, QString) { co_return renameAnswer; }

EditsState FakeEditsClient::state() const { return state_.value(); }

runtime::Publisher<EditsState> FakeEditsClient::statePublisher() const { return state_.publisher(); }

runtime::Publisher<EditsProblem> FakeEditsClient::problems() const { return problems_.publisher(); }

runtime::Publisher<std::vector<Edit>> FakeEditsClient::finished() const { return finished_.publisher(); }

void FakeEditsClient::start() {}

runtime::Task<void> FakeEditsClient::refresh()
{
    ++refreshes;
    co_return;
}

void FakeEditsClient::loadMore() { ++moreAsked; }

void FakeEditsClient::setSort(EditsSortOption) {}

void FakeEditsClient::reset() {}

runtime::Task<std::vector<Edit>> FakeEditsClient::create(std::vector<NewEdit> edits)
{
    // Recorded ahead of the failure check, so a refused create counts too: one failure and one
    // retry leave two batches.
    batches.push_back(edits);
    if (!createFailures.empty()) {
        // Copied, because pop_front destroys the element that front() refers to.
        const APIFailure failure = createFailures.front();
        createFailures.pop_front();
        throw failure;
    }
    if (!holdsCreates)
        co_return std::vector<Edit>{};
    // There is one slot for a held create, so answer it before the next one is held.
    co_return co_await runtime::withContinuation<std::vector<Edit>>(
        [this](runtime::Continuation<std::vector<Edit>> continuation) { pendingCreate_ = continuation; });
}

runtime::Task<bool> FakeEditsClient::redo(QString editId, EditOptions options, std::optional<QString> referenceId,
                                          std::vector<ReferencePart> referenceParts)
{
    redone.push_back({editId, options, referenceId, referenceParts});
    co_return redoAnswer;
}

void FakeEditsClient::deleteEdits(std::vector<QString> ids) { deletes.push_back(std::move(ids)); }

runtime::Task<std::vector<Edit>> FakeEditsClient::groupEdits(QString)
{
    ++groupReads;
    if (!holdsGroupReads)
        co_return group;
    // Held reads queue in call order, so a test can answer several of them, also out of order.
    co_return co_await runtime::withContinuation<std::vector<Edit>>(
        [this](runtime::Continuation<std::vector<Edit>> continuation) { heldGroupReads.push_back(continuation); });
}

runtime::Task<Edit> FakeEditsClient::duplicate(QString sourceId, QString newId, QString name,
                                               YDVideoEditModel::EditProject project)
{
    duplicates.push_back({sourceId, newId, name, project});
    if (holdsDuplicates)
        co_await runtime::withContinuation<void>(
            [this](runtime::Continuation<void> continuation) { heldDuplicate.emplace(std::move(continuation)); });
    // Looked at after the wait, so a test can still choose the failure while the duplicate is
    // held.
    if (duplicateFailure)
        throw *duplicateFailure;
    co_return Edit{.id = newId, .name = name};
}

void FakeEditsClient::publish(EditsState state) { state_.send(std::move(state)); }

bool FakeEditsClient::isWaiting() const { return pendingCreate_.has_value(); }

void FakeEditsClient::succeed(std::optional<std::vector<Edit>> created)
{
    std::vector<Edit> edits;
    if (created) {
        edits = *created;
    } else {
        // Without `created`, the answer mirrors the last recorded batch: requests "a" and "b" give
        // edits "a" and "b". An empty `created` vector instead answers with no edits.
        for (const NewEdit& request : batches.back())
            edits.push_back(Edit{.id = request.id, .name = request.name});
    }
    takeCreate().resume(std::move(edits));
}

void FakeEditsClient::fail(APIFailure failure) { takeCreate().resumeThrowing(std::move(failure)); }

runtime::Continuation<std::vector<Edit>> FakeEditsClient::takeCreate()
{
    if (!pendingCreate_)
        throw std::logic_error("no create is waiting for an answer");
    auto continuation = std::move(*pendingCreate_);
    // Emptied before the caller resumes the continuation, so a create made by the resumed code
    // finds a free slot and is not wiped afterwards.
    pendingCreate_.reset();
    return continuation;
}

} // namespace YDAutoEdits::test
