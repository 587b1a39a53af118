/*
 * Turns the editor's calls into service requests and the service's answers back into the editor's
 * edits. An operation resumes on the main thread, fills a wire request and sends it through
 * serviceCall. Answers that carry edits pass through readEdits, which converts the plain fields
 * with LiveEditsAPI::edit and decodes attached documents on the thread pool before returning to
 * the main thread. Projects travel the other way through serviceDocument, which must finish before
 * the request is sent. Save and re-cut share saveResult, because there a conflict is a result to
 * return and not an error.
 */
#include "PelloraCore/edits/LiveEditsAPI.h"

#include "PelloraCore/answers/ScriptAnswers.h"
#include "PelloraCore/answers/ServiceAnswers.h"
#include "edit-model/YDVideoEditModel/DecodingErrors.h"

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;

namespace {

// The editor's own coding of the project, as the service's free document.
runtime::Task<Schemas::EditDocument> serviceDocument(YDVideoEditModel::EditProject project)
{
    // Leaves the main thread for the coding alone. The catch below only leaves `document` empty,
    // because C++ allows no co_await inside a handler and the hop back must happen on failure too.
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    std::optional<Schemas::EditDocument> document;
    try {
        // Goes through bytes: the project is written in the editor's own format and those bytes
        // are decoded as the service's document type.
        document = SchemaCoding::decodeBody<Schemas::EditDocument>(project.write());
    } catch (const std::exception&) {
    }
    co_await runtime::resumeOnMain();
    // Thrown after the hop back, so the calling operation receives the failure on the main thread,
    // like a result.
    if (!document)
        throw APIFailure::invalidResponse();
    co_return std::move(*document);
}

// Has three outcomes: a readable project, a Newer marker holding the version number, or nullopt.
// Only nullopt makes readEdits fail, so a list with one newer document still loads.
std::optional<EditDocument> readDocument(const Schemas::EditDocument& document)
{
    try {
        return EditDocument{YDVideoEditModel::EditProject::read(SchemaCoding::encodeBody(document))};
    } catch (const YDVideoEditModel::NewerEditProject& newer) {
        return EditDocument{EditDocument::Newer{newer.version}};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Service edits with their documents, in order; one unreadable document fails them all.
runtime::Task<std::vector<Edit>> readEdits(std::vector<Schemas::Edit> wire)
{
    std::vector<Edit> edits;
    bool readable = true;
    // Decides both hops, the one out and the one back. A list without documents is converted on
    // the current thread with no switch at all.
    const bool anyDocument = std::any_of(wire.begin(), wire.end(), [](const auto& edit) { return edit.project.has_value(); });
    if (anyDocument)
        co_await runtime::resumeOn(runtime::threadPoolExecutor());
    for (const auto& service : wire) {
        auto edit = LiveEditsAPI::edit(service);
        if (service.project) {
            // edit() leaves the document out, so it is filled in here, on the thread pool.
            edit.document = readDocument(*service.project);
            // Stops the loop instead of throwing, so the hop back to the main thread still runs
            // before the failure is raised. With three edits and a bad second document, the third
            // is not read and the first is dropped with the rest.
            if (!edit.document) {
                readable = false;
                break;
            }
        }
        edits.push_back(std::move(edit));
    }
    if (anyDocument)
        co_await runtime::resumeOnMain();
    if (!readable)
        throw APIFailure::unreadable();
    co_return edits;
}

// Wraps the edit in a list of one. readEdits returns as many edits as it was given or throws, so
// front() has an element.
runtime::Task<Edit> readEdit(Schemas::Edit wire)
{
    auto edits = co_await readEdits({std::move(wire)});
    co_return std::move(edits.front());
}

// A refusal whose body has no reset time.
APIFailure withoutResetTime(const APIFailure& failure)
{
    // Kinds other than `server` pass through unchanged; a server failure is rebuilt from its
    // status and code alone, which drops the reset time.
    if (failure.kind() != APIFailure::Kind::server)
        return failure;
    return APIFailure::server(failure.status(), failure.code());
}

// Save and re-cut: the edit saved, the service's latest on "edit_changed", or the
// failure of any other answer (403 without a reset time when `bare403`).
template <typename Output>
runtime::Task<EditSaveResult> saveResult(Output output, bool bare403)
{
    // `output` is taken by value and lives in this coroutine's frame, so the pointers into it stay
    // valid while readEdit is awaited.
    if (const auto* ok = std::get_if<typename Output::Ok>(&output.value()))
        co_return EditSaveResult{EditSaveResult::Kind::saved, co_await readEdit(ok->body.json().edit)};
    if (const auto* conflict = std::get_if<typename Output::Conflict>(&output.value())) {
        const auto& body = conflict->body.json();
        // Needs both the code and the edit. A 409 with "edit_changed" but no edit has nothing to
        // hand back, so it falls through and is thrown as a server failure with that code.
        if (body.error.code == Schemas::EditConflict::_ErrorPayload::CodePayload::editChanged && body.edit)
            co_return EditSaveResult{EditSaveResult::Kind::conflict, co_await readEdit(*body.edit)};
        const auto code = SchemaCoding::rawValue(body.error.code);
        throw APIFailure::server(409, QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
    }
    const auto failure = answerFailure(output);
    // redoEdit passes true for `bare403` and saveEdit false, so only a re-cut's 403 loses its
    // reset time.
    throw bare403 && failure.status() == 403 ? withoutResetTime(failure) : failure;
}

} // namespace

LiveEditsAPI::LiveEditsAPI(std::shared_ptr<PelloraAPIContract::EditsAPI> client)
    : client_(std::move(client))
{
}

Edit LiveEditsAPI::edit(const Schemas::Edit& wire)
{
    // Leaves `document` unset even when the wire edit carries a project; decoding is the work of
    // readEdits, which keeps this conversion cheap enough for plain rows.
    Edit edit;
    edit.id = wire.id;
    edit.name = wire.name;
    edit.state = wire.state;
    edit.failure = wire.failure;
    edit.clipIds = wire.clipIds;
    // The names cross here: the wire's `projectId` is the group's id, while the wire's `project`
    // is the edit's document.
    edit.groupId = wire.projectId;
    edit.options = editOptions(wire.options);
    edit.durationSeconds = wire.durationSeconds;
    if (wire.summary)
        edit.summary = static_cast<const EditSummary&>(*wire.summary);
    edit.progress = EditProgress{wire.progress.clipsReady, wire.progress.clipsTotal};
    edit.createdAt = wire.createdAt;
    edit.updatedAt = wire.updatedAt;
    edit.version = wire.version;
    edit.alternateHookCount = wire.alternateHookCount;
    edit.referenceId = wire.referenceId;
    // Parts mean nothing without the reference they are of.
    if (wire.referenceId && wire.referenceParts)
        edit.referenceParts = referencePartsFromWireNames(*wire.referenceParts);
    if (wire.referenceOverlays) {
        // Created before the loop so that an empty list on the wire stays an empty list here,
        // distinct from a field that was absent.
        edit.referenceOverlays.emplace();
        for (const auto& outcome : *wire.referenceOverlays)
            edit.referenceOverlays->push_back(referenceOverlay(outcome));
    }
    return edit;
}

ReferenceOverlay LiveEditsAPI::referenceOverlay(const Schemas::ReferenceOverlayOutcome& outcome)
{
    // Starts as Other, which remains for an outcome text not listed below and for "unmatched"
    // without an image id that passes isVersionId. The line is kept in either case.
    ReferenceOverlay overlay{outcome.line, ReferenceOverlay::Other{}};
    if (outcome.outcome == QLatin1String("placed"))
        overlay.outcome = ReferenceOverlay::Placed{};
    else if (outcome.outcome == QLatin1String("missed"))
        overlay.outcome = ReferenceOverlay::Missed{};
    else if (outcome.outcome == QLatin1String("unmatched") && outcome.imageId && isVersionId(*outcome.imageId))
        overlay.outcome = ReferenceOverlay::Unmatched{QUuid::fromString(*outcome.imageId)};
    return overlay;
}

// The reverse of referenceOverlay, except that an unknown outcome's text is not kept: it became
// Other when read and is written as "other", which reads back as Other.
Schemas::ReferenceOverlayOutcome LiveEditsAPI::referenceOverlaySchema(const ReferenceOverlay& overlay)
{
    Schemas::ReferenceOverlayOutcome wire;
    wire.line = overlay.line;
    std::visit(
        [&wire](const auto& outcome) {
            using Outcome = std::decay_t<decltype(outcome)>;
            if constexpr (std::is_same_v<Outcome, ReferenceOverlay::Unmatched>) {
                wire.outcome = QStringLiteral("unmatched");
                // QUuid adds braces by default; the wire id is written without them and in lower
                // case.
                wire.imageId = outcome.image.toString(QUuid::WithoutBraces).toLower();
            } else if constexpr (std::is_same_v<Outcome, ReferenceOverlay::Placed>) {
                wire.outcome = QStringLiteral("placed");
            } else if constexpr (std::is_same_v<Outcome, ReferenceOverlay::Missed>) {
                wire.outcome = QStringLiteral("missed");
            } else {
                wire.outcome = QStringLiteral("other");
            }
        },
        overlay.outcome);
    return wire;
}

runtime::Task<EditsPage> LiveEditsAPI::listEdits(EditsSection section, std::optional<EditsCursor> cursor,
                                                 std::int64_t limit, std::optional<QString> groupId)
{
    co_await runtime::resumeOnMain();
    Schemas::ListEdits request;
    request.limit = limit;
    // The cursor is the pair from an earlier page's `next`: its `key` is that page's updatedAt
    // value. Both halves go back as they came; without a cursor the field stays unset.
    if (cursor) {
        Schemas::ListEdits::CursorPayload wire;
        wire.value1.updatedAt = cursor->key;
        wire.value1.id = cursor->id;
        request.cursor = std::move(wire);
    }
    // On the wire `group` is the section, not the edit group, whose id goes in `projectId` below.
    // A section other than processing is asked for as projects.
    request.group = section == EditsSection::processing ? Schemas::ListEdits::GroupPayload::processing
                                                        : Schemas::ListEdits::GroupPayload::projects;
    request.projectId = std::move(groupId);
    const auto output = co_await serviceCall([&] { return client_->listEdits({request}); });
    auto answer = okAnswer(output);
    EditsPage page;
    // Only `edits` is moved out of the answer, so `next` can still be read after the await.
    page.edits = co_await readEdits(std::move(answer.edits));
    if (answer.next)
        page.next = EditsCursor{answer.next->updatedAt, answer.next->id};
    co_return page;
}

runtime::Task<std::vector<Edit>> LiveEditsAPI::createEdits(std::vector<NewEdit> newEdits)
{
    co_await runtime::resumeOnMain();
    Schemas::CreateEdits request;
    for (auto& newEdit : newEdits) {
        Schemas::NewEdit wire;
        wire.id = newEdit.id;
        wire.name = newEdit.name;
        wire.clipIds = newEdit.clipIds;
        wire.projectId = newEdit.groupId;
        wire.referenceId = newEdit.referenceId;
        // Parts go only with a reference and only when there are some. An empty list is left out,
        // while the reference id is still sent alone, unlike in redoEdit.
        if (newEdit.referenceId && newEdit.referenceParts && !newEdit.referenceParts->empty())
            wire.referenceParts = *newEdit.referenceParts;
        wire.options = requestEditOptions(newEdit.options);
        request.edits.push_back(std::move(wire));
    }
    const auto output = co_await serviceCall([&] { return client_->createEdits({request}); });
    // The answer is taken apart here because a 403 must lose its reset time before it is thrown.
    if (const auto* ok = std::get_if<typename std::remove_cvref_t<decltype(output)>::Ok>(&output.value()))
        co_return co_await readEdits(ok->body.json().edits);
    const auto failure = answerFailure(output);
    throw failure.status() == 403 ? withoutResetTime(failure) : failure;
}

runtime::Task<Edit> LiveEditsAPI::getEdit(QString id)
{
    co_await runtime::resumeOnMain();
    Schemas::EditId request;
    request.id = std::move(id);
    const auto output = co_await serviceCall([&] { return client_->getEdit({request}); });
    co_return co_await readEdit(okAnswer(output).edit);
}

// Sends no version, unlike saveEdit and redoEdit, and has no conflict result: the caller gets the
// renamed edit or a failure.
runtime::Task<Edit> LiveEditsAPI::renameEdit(QString id, QString name)
{
    co_await runtime::resumeOnMain();
    Schemas::RenameEdit request;
    request.id = std::move(id);
    request.name = std::move(name);
    const auto output = co_await serviceCall([&] { return client_->renameEdit({request}); });
    co_return co_await readEdit(okAnswer(output).edit);
}

runtime::Task<EditSaveResult> LiveEditsAPI::saveEdit(QString id, std::int64_t version, std::optional<QString> name,
                                                     YDVideoEditModel::EditProject project)
{
    co_await runtime::resumeOnMain();
    Schemas::SaveEdit request;
    request.id = std::move(id);
    request.version = version;
    request.name = std::move(name);
    // Awaited before serviceCall, so the request is complete when it is sent. serviceDocument
    // comes back on the main thread, where the call then starts.
    request.project = co_await serviceDocument(std::move(project));
    // Not const, so that the whole answer can be moved into saveResult.
    auto output = co_await serviceCall([&] { return client_->saveEdit({request}); });
    co_return co_await saveResult(std::move(output), false);
}

// The caller chooses the copy's id and supplies its project, so the copy is made from the project
// passed in here, and the returned edit is the one in the answer.
runtime::Task<Edit> LiveEditsAPI::duplicateEdit(QString id, QString newId, QString name,
                                                YDVideoEditModel::EditProject project)
{
    co_await runtime::resumeOnMain();
    Schemas::DuplicateEdit request;
    request.id = std::move(id);
    request.newId = std::move(newId);
    request.name = std::move(name);
    request.project = co_await serviceDocument(std::move(project));
    const auto output = co_await serviceCall([&] { return client_->duplicateEdit({request}); });
    co_return co_await readEdit(okAnswer(output).edit);
}

runtime::Task<EditSaveResult> LiveEditsAPI::redoEdit(QString id, std::int64_t version, EditOptions options,
                                                     std::optional<QString> referenceId,
                                                     std::vector<ReferencePart> referenceParts)
{
    co_await runtime::resumeOnMain();
    Schemas::RedoEdit request;
    request.id = std::move(id);
    request.version = version;
    request.options = requestEditOptions(options);
    // The reference goes only with the parts to take from it.
    if (referenceId && !referenceParts.empty()) {
        // An id with an empty parts list sends neither field, and parts without an id are dropped
        // too.
        request.referenceId = std::move(referenceId);
        request.referenceParts = std::move(referenceParts);
    }
    auto output = co_await serviceCall([&] { return client_->redoEdit({request}); });
    co_return co_await saveResult(std::move(output), true);
}

runtime::Task<std::vector<QString>> LiveEditsAPI::deleteEdits(std::vector<QString> ids)
{
    co_await runtime::resumeOnMain();
    Schemas::DeleteEdits request;
    request.ids = std::move(ids);
    const auto output = co_await serviceCall([&] { return client_->deleteEdits({request}); });
    // These are the ids the service reports as deleted, not the ids asked for; a caller that needs
    // to know about each one must compare the two.
    co_return okAnswer(output).deleted;
}

} // namespace PelloraCore
