/*
 * Translates between the app's overlay draft types and the service's wire types. Ids go out
 * through wireId; an answer is unwrapped by okAnswer, or by createAnswer for the two creates,
 * passed through withinTextLimits under its operation's id, and only then turned into app types.
 * An unreadable id, date or state fails the whole answer, while an unusable link only leaves a
 * draft without its url.
 */
#include "PelloraCore/footage/LiveOverlayDrafts.h"

#include "PelloraCore/answers/AnswerTexts.h"
#include "PelloraCore/answers/ScriptAnswers.h"
#include "PelloraCore/answers/ServiceAnswers.h"
#include "RUZadedaDUR/APIDates.h"

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;
namespace Operations = PelloraAPIContract::Operations;

namespace {

// QUuid writes braces by default; the wire form has none, leaving 36 characters of lowercase hex
// and dashes.
QString wireId(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

QUuid readId(const QString& text)
{
    // The check has to come first: QUuid::fromString answers bad text with a null id instead of
    // failing, and that null would pass for a real id.
    if (!isVersionId(text))
        throw APIFailure::unreadable();
    return QUuid::fromString(text);
}

QDateTime readDate(const QString& text)
{
    auto date = RUZadedaDUR::APIDates::parse(text);
    if (!date)
        throw APIFailure::unreadable();
    return *date;
}

OverlayDraft::State stateOf(Schemas::OverlayDraft::StatePayload state)
{
    switch (state) {
    case Schemas::OverlayDraft::StatePayload::waiting:
        return OverlayDraft::State::waiting;
    case Schemas::OverlayDraft::StatePayload::generating:
        return OverlayDraft::State::generating;
    case Schemas::OverlayDraft::StatePayload::ready:
        return OverlayDraft::State::ready;
    case Schemas::OverlayDraft::StatePayload::failed:
        return OverlayDraft::State::failed;
    }
    // Reached only by a value outside the cases above. With no default label, a compiler can warn
    // when the enum gains a state that is not mapped here.
    throw APIFailure::unreadable();
}

// The two create operations' refusal body has no reset time.
template <typename Output>
APIFailure createFailure(const Output& output)
{
    // A 403 is rebuilt from its status and code alone, so no reset time reaches the caller. Any
    // other failure, a 429 for instance, passes through as answerFailure made it.
    auto failure = answerFailure(output);
    if (failure.kind() == APIFailure::Kind::server && failure.status() == 403)
        return APIFailure::server(403, failure.code());
    return failure;
}

template <typename Output>
auto createAnswer(const Output& output)
{
    // The success alternative is picked by type, so one template serves both create operations.
    // The plain `auto` return type gives the caller its own copy of the body, independent of
    // `output`.
    if (const auto* ok = std::get_if<typename Output::Ok>(&output.value()))
        return ok->body.json();
    throw createFailure(output);
}

} // namespace

LiveOverlayDrafts::LiveOverlayDrafts(std::shared_ptr<PelloraAPIContract::OverlayAPI> client)
    : client_(std::move(client))
{
}

OverlayDraft LiveOverlayDrafts::converted(const Schemas::OverlayDraft& draft)
{
    OverlayDraft result;
    result.id = readId(draft.id);
    result.createdAt = readDate(draft.createdAt);
    result.words = draft.words;
    result.model = draft.model;
    result.state = stateOf(draft.state);
    // A missing link and one that is malformed or relative end the same way, with `url` left as it
    // was constructed. The state is not consulted, so a draft can be ready and still have no url.
    if (draft.url) {
        const QUrl url(*draft.url, QUrl::StrictMode);
        if (url.isValid() && !url.isRelative())
            result.url = url;
    }
    return result;
}

OverlayDraftBatch LiveOverlayDrafts::converted(const Schemas::OverlayDraftBatch& batch)
{
    OverlayDraftBatch result;
    result.id = readId(batch.id);
    result.createdAt = readDate(batch.createdAt);
    result.words = batch.words;
    result.drafts.reserve(batch.drafts.size());
    // Drafts keep the service's order. One that cannot be read throws out of the loop, so a batch
    // is returned whole or not at all.
    for (const auto& draft : batch.drafts)
        result.drafts.push_back(converted(draft));
    return result;
}

runtime::Task<OverlayModelMenu> LiveOverlayDrafts::models()
{
    co_await runtime::resumeOnMain();
    const auto output = co_await serviceCall([&] { return client_->getOverlayModels({Schemas::Empty{}}); });
    OverlayModelMenu menu;
    const auto answer = withinTextLimits(okAnswer(output), Operations::GetOverlayModels::id, AnswerTexts::overlays());
    for (const auto& model : answer.models)
        menu.models.push_back({.key = model.key, .name = model.name, .line = model.line, .seconds = model.seconds});
    co_return menu;
}

runtime::Task<OverlayDraft> LiveOverlayDrafts::createDraft(QUuid id, QString words, QString model)
{
    co_await runtime::resumeOnMain();
    Schemas::CreateOverlayDraft request;
    // The caller chooses the id, so it knows what to ask `draft` for even when the answer to this
    // request never arrives.
    request.id = wireId(id);
    request.words = std::move(words);
    request.model = std::move(model);
    const auto output = co_await serviceCall([&] { return client_->createOverlayDraft({request}); });
    co_return converted(withinTextLimits(createAnswer(output), Operations::CreateOverlayDraft::id,
                                         AnswerTexts::overlays()));
}

runtime::Task<OverlayDraft> LiveOverlayDrafts::draft(QUuid id)
{
    co_await runtime::resumeOnMain();
    Schemas::OverlayDraftId request;
    request.id = wireId(id);
    const auto output = co_await serviceCall([&] { return client_->getOverlayDraft({request}); });
    // Reads go through okAnswer, without the 403 handling that createAnswer adds for the creates.
    co_return converted(withinTextLimits(okAnswer(output), Operations::GetOverlayDraft::id, AnswerTexts::overlays()));
}

runtime::Task<std::vector<OverlayDraft>> LiveOverlayDrafts::recentDrafts()
{
    co_await runtime::resumeOnMain();
    const auto output = co_await serviceCall([&] { return client_->listOverlayDrafts({Schemas::Empty{}}); });
    std::vector<OverlayDraft> drafts;
    const auto answer = withinTextLimits(okAnswer(output), Operations::ListOverlayDrafts::id, AnswerTexts::overlays());
    // A single unreadable entry fails the whole list; none is skipped silently.
    for (const auto& draft : answer.drafts)
        drafts.push_back(converted(draft));
    co_return drafts;
}

runtime::Task<OverlayDraftBatch> LiveOverlayDrafts::createBatch(QUuid id, QString words,
                                                                std::vector<OverlayBatchRun> runs)
{
    co_await runtime::resumeOnMain();
    Schemas::CreateOverlayDraftBatch request;
    request.id = wireId(id);
    request.words = std::move(words);
    // Each run pairs one model with its own draft ids, also chosen by the caller. Two ids under
    // one model and one under another become two wire runs with three ids between them, in the
    // order given.
    for (const auto& run : runs) {
        Schemas::CreateOverlayDraftBatch::RunsPayloadPayload wire;
        wire.model = run.model;
        for (const auto& draftId : run.ids)
            wire.ids.push_back(wireId(draftId));
        request.runs.push_back(std::move(wire));
    }
    const auto output = co_await serviceCall([&] { return client_->createOverlayDraftBatch({request}); });
    co_return converted(withinTextLimits(createAnswer(output), Operations::CreateOverlayDraftBatch::id,
                                         AnswerTexts::overlays()));
}

runtime::Task<OverlayDraftBatch> LiveOverlayDrafts::batch(QUuid id)
{
    co_await runtime::resumeOnMain();
    Schemas::OverlayDraftBatchId request;
    // This is the id of the batch itself, as given to createBatch, not that of a draft inside it.
    request.id = wireId(id);
    const auto output = co_await serviceCall([&] { return client_->getOverlayDraftBatch({request}); });
    co_return converted(withinTextLimits(okAnswer(output), Operations::GetOverlayDraftBatch::id,
                                         AnswerTexts::overlays()));
}

} // namespace PelloraCore
