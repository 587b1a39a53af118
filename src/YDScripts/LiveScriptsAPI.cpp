/*
 * Calls the script endpoints for one project and returns their answers as the scripts model's
 * values. Each method resumes on the main thread, builds its request, sends it through serviceCall
 * and lets answer pick the success body or throw the refusal. The body then passes the text checks
 * and the checks of its kind before modelOf converts it, so a value that breaks a rule ends as a
 * failure and not as a model. Apart from the client and the project id nothing is kept between
 * calls.
 */
#include "YDScripts/LiveScriptsAPI.h"

#include "PelloraCore/answers/AnswerTexts.h"
#include "PelloraCore/answers/ScriptAnswers.h"
#include "PelloraCore/answers/ServiceAnswers.h"
#include "RUZadedaDUR/APIDates.h"
#include "RUZadedaDUR/APIFailure.h"

#include <QTextBoundaryFinder>

namespace YDScripts {

namespace Schemas = PelloraAPIContract::Components::Schemas;
namespace Operations = PelloraAPIContract::Operations;
namespace AnswerTexts = PelloraCore::AnswerTexts;
using PelloraCore::answerFailure;
using PelloraCore::checkAnswerTexts;
using PelloraCore::serviceCall;
using RUZadedaDUR::APIFailure;

namespace {

// Counted in characters as a reader sees them, not in UTF-16 units, so an excerpt may be longer
// than 200 units.
constexpr qsizetype maximumExcerptCharacters = 200;

// The form ids have in requests: hyphens, no braces, lower case.
QString lowerId(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

// No list and an empty list stay different: nullopt is passed on as nullopt, an empty QStringList
// as an empty vector.
std::optional<std::vector<QString>> textList(const std::optional<QStringList>& texts)
{
    if (!texts)
        return std::nullopt;
    return std::vector<QString>(texts->begin(), texts->end());
}

// A card value in the request's free JSON: its JSON form, unchecked (a number JSON
// cannot carry is refused where the body is written).
SchemaCoding::AnyValue fieldValue(const ScriptFieldValue& value)
{
    return std::visit(
        [](const auto& held) -> SchemaCoding::AnyValue {
            using T = std::decay_t<decltype(held)>;
            // The choice is made at compile time for each alternative of the variant, since a
            // branch written for a list would not compile for the other types.
            if constexpr (std::is_same_v<T, QStringList>) {
                // Created as an array from the start, so an empty list becomes [] and not null.
                json::Json list = json::Json::array();
                for (const auto& text : held)
                    list.push_back(text.toStdString());
                return list;
            } else if constexpr (std::is_same_v<T, QString>) {
                return json::Json(held.toStdString());
            } else {
                return json::Json(held);
            }
        },
        value);
}

Schemas::FreeJSONObject fieldValues(const std::map<QString, ScriptFieldValue>& values)
{
    Schemas::FreeJSONObject object;
    for (const auto& [key, value] : values)
        object.additionalProperties.set(key, fieldValue(value));
    return object;
}

// The first `count` characters (grapheme clusters) of the text.
QString firstCharacters(const QString& text, qsizetype count)
{
    // Cutting at grapheme boundaries keeps an accent or a joined emoji with its base. Take an e
    // with a separate combining accent, then b and c, and a count of 2: the boundaries are 2 and
    // 3, so three units are kept for two characters.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = graphemes.toNextBoundary();
        // The finder has run out of boundaries, so the text has fewer characters than asked for
        // and is returned whole.
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

void requireUUID(const QString& text)
{
    if (!PelloraCore::isVersionId(text))
        throw APIFailure::invalidResponse();
}

// The parsed date is thrown away; what counts is that it can be read, so that a bad one is refused
// before the conversion.
void requireDate(const QString& text)
{
    if (!RUZadedaDUR::APIDates::parse(text))
        throw APIFailure::invalidResponse();
}

// As the scripts model reads a script and a set: ids are UUIDs, dates read.
void checkScriptIds(const Schemas::Script& script)
{
    // The general check of the contract value comes first, then the stricter demands on ids and
    // dates. A script without a parent passes; one with a parent needs a readable id there.
    PelloraCore::checkScript(script);
    requireUUID(script.id);
    requireUUID(script.setId);
    if (script.parentId)
        requireUUID(*script.parentId);
    for (const auto& id : script.sourceIds)
        requireUUID(id);
    requireDate(script.createdAt);
}

void checkSetIds(const Schemas::ScriptSet& set)
{
    PelloraCore::checkScriptSet(set);
    requireUUID(set.id);
    requireDate(set.createdAt);
    // One bad script refuses the whole set, so callers never get a set with some scripts left out.
    for (const auto& script : set.scripts)
        checkScriptIds(script);
}

// Looks at the id and date of each listed set only; an empty page passes.
void checkPage(const Schemas::ScriptSetPage& page)
{
    for (const auto& set : page.sets) {
        requireUUID(set.id);
        requireDate(set.createdAt);
    }
}

// The success body, or the refusal as APIFailure: a conflict carries its kind's code
// and no reset time; with `bare403` a 403 carries its code only.
template <typename Output>
auto answer(const Output& output, bool bare403 = false)
{
    // The body is returned by value, so the checks and the conversion that follow work on a copy
    // of their own.
    if (const auto* ok = std::get_if<typename Output::Ok>(&output.value()))
        return ok->body.json();
    // Operations differ in their outputs. Where the type has no Conflict with a code in its body,
    // this block is dropped at compile time and the template still fits.
    if constexpr (requires(const typename Output::Conflict& conflict) { conflict.body.json().error.code; }) {
        if (const auto* conflict = std::get_if<typename Output::Conflict>(&output.value())) {
            const auto code = SchemaCoding::rawValue(conflict->body.json().error.code);
            // The length is passed along with the pointer, so the code need not end in a null
            // character.
            throw APIFailure::server(409, QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
        }
    }
    // Reached for refusals other than the conflict above, which has to be taken out first to keep
    // its own code.
    const auto failure = answerFailure(output);
    // The failure is built anew from status and code, which drops whatever else answerFailure had
    // put into it. Other statuses are thrown as they came.
    if (bare403 && failure.kind() == APIFailure::Kind::server && failure.status() == 403)
        throw APIFailure::server(403, failure.code());
    throw failure;
}

// The checked answer, a contract value, read as the model's value.
template <typename Model, typename Answer>
Model modelOf(const Answer& answer)
{
    try {
        // The checks have passed by now, but the conversion can still refuse a value the model has
        // no place for; that too is reported as an invalid response.
        return SchemaCoding::readFrom<Model>(answer);
    } catch (const json::DecodingError&) {
        throw APIFailure::invalidResponse();
    } catch (const json::EncodingError&) {
        throw APIFailure::invalidResponse();
    }
}

} // namespace

LiveScriptsAPI::LiveScriptsAPI(std::shared_ptr<PelloraAPIContract::ScriptEndpointsAPI> client, QString projectId)
    : client(std::move(client))
    , projectId(std::move(projectId))
{
}

runtime::Task<ScriptsContext> LiveScriptsAPI::context()
{
    // Comes before anything else, so that the request is built and the client called on the main
    // thread whichever thread the caller was on.
    co_await runtime::resumeOnMain();
    const Schemas::ScriptsContextRequest request{{}, projectId};
    // The lambda holds the request by reference. That is sound because the request lives in the
    // coroutine's frame, which outlasts the awaited call.
    const auto output = co_await serviceCall([&] { return client->getScriptsContext({request}); });
    const auto context = answer(output);
    // The operation's id goes with the shared table of script texts, so the check knows which
    // answer it is reading. The card values get a check of their own after it.
    checkAnswerTexts(context, Operations::GetScriptsContext::id, AnswerTexts::scripts());
    PelloraCore::checkCardValueTexts(context);
    PelloraCore::checkScriptsContext(context);
    co_return modelOf<ScriptsContext>(context);
}

runtime::Task<ProductContext> LiveScriptsAPI::saveProduct(ScriptFieldValues values, ScriptFieldOrigins origins,
                                                          std::map<QString, QString> excerpts, std::int64_t revision)
{
    co_await runtime::resumeOnMain();
    Schemas::SaveScriptProduct request;
    request.projectId = projectId;
    request.revision = revision;
    // All values are sent, also those whose origin is empty; the origins below are the part that
    // is thinned out.
    request.values = fieldValues(values);
    Schemas::SaveScriptProduct::OriginsPayload sent;
    for (const auto& [key, origin] : origins) {
        switch (origin.kind) {
        case ScriptFieldOrigin::Kind::empty:
            // Continues the loop over the origins, not the switch, so a field with an empty origin
            // gets no entry at all. Of three fields that are empty, typed and filled, two are
            // sent.
            continue;
        case ScriptFieldOrigin::Kind::typed:
            sent.additionalProperties.set(key, {{}, Schemas::ScriptFieldTyped{}});
            break;
        case ScriptFieldOrigin::Kind::filled: {
            Schemas::ScriptFieldFilledFrom filled;
            filled.source = origin.source;
            // The excerpt is optional: a filled field without one is sent with its source alone.
            // Excerpts for fields that are typed, empty or not among the origins are never looked
            // up and so not sent.
            if (const auto excerpt = excerpts.find(key); excerpt != excerpts.end())
                filled.excerpt = firstCharacters(excerpt->second, maximumExcerptCharacters);
            sent.additionalProperties.set(key, {{}, std::move(filled)});
            break;
        }
        }
    }
    request.origins = std::move(sent);
    const auto output = co_await serviceCall([&] { return client->saveScriptProduct({request}); });
    const auto product = answer(output);
    checkAnswerTexts(product, Operations::SaveScriptProduct::id, AnswerTexts::scripts());
    PelloraCore::checkScriptProduct(product);
    co_return modelOf<ProductContext>(product);
}

runtime::Task<ScriptFill> LiveScriptsAPI::fill(QString brief)
{
    co_await runtime::resumeOnMain();
    // The request type has a named constructor for this form, filling from a brief.
    const auto request = Schemas::FillScriptProduct::brief(std::move(brief));
    const auto output = co_await serviceCall([&] { return client->fillScriptProduct({request}); });
    const auto fill = answer(output);
    checkAnswerTexts(fill, Operations::FillScriptProduct::id, AnswerTexts::scripts());
    PelloraCore::checkScriptProductFill(fill);
    co_return modelOf<ScriptFill>(fill);
}

runtime::Task<ScriptSet> LiveScriptsAPI::write(QUuid setId, ScriptCount count,
                                               std::optional<std::vector<ScriptFrameworkPick>> frameworks)
{
    co_await runtime::resumeOnMain();
    Schemas::WriteScripts request;
    // The caller chooses the id of the set to be written, so it knows the id before the answer
    // arrives.
    request.setId = lowerId(setId);
    request.projectId = projectId;
    request.count = scriptNumber(count);
    if (frameworks) {
        // Creates the list even if no pick follows, which keeps an empty choice of frameworks
        // apart from none given.
        request.frameworks.emplace();
        for (const auto& pick : *frameworks) {
            Schemas::WriteScripts::FrameworksPayloadPayload entry;
            entry.key = pick.key;
            // Extras go through the same conversion as the product's values; a pick without them
            // leaves the field unset.
            if (pick.extras)
                entry.extras = fieldValues(*pick.extras);
            request.frameworks->push_back(std::move(entry));
        }
    }
    const auto output = co_await serviceCall([&] { return client->writeScripts({request}); });
    // True asks for the bare form of a 403, as in rewrite and remix: the caller gets status and
    // code and nothing more.
    const auto set = answer(output, true);
    checkAnswerTexts(set, Operations::WriteScripts::id, AnswerTexts::scripts());
    checkSetIds(set);
    co_return modelOf<ScriptSet>(set);
}

runtime::Task<Script> LiveScriptsAPI::rewrite(QUuid id, Script script, std::int64_t revision,
                                              std::optional<QStringList> change, std::optional<QString> instructions)
{
    co_await runtime::resumeOnMain();
    // The fields are filled by position, so their order must match the contract type: the new id
    // first, then that of the script being rewritten.
    const Schemas::RewriteScript request{{}, lowerId(id), lowerId(script.id), revision, textList(change),
                                         std::move(instructions)};
    const auto output = co_await serviceCall([&] { return client->rewriteScript({request}); });
    const auto rewritten = answer(output, true);
    checkAnswerTexts(rewritten, Operations::RewriteScript::id, AnswerTexts::scripts());
    checkScriptIds(rewritten);
    co_return modelOf<Script>(rewritten);
}

runtime::Task<Script> LiveScriptsAPI::remix(QUuid id, Script script, std::int64_t revision,
                                            std::optional<QStringList> change, std::vector<QUuid> sourceIds,
                                            std::optional<QString> instructions)
{
    co_await runtime::resumeOnMain();
    // The last field, the source ids, starts empty and is filled below, because each id has to be
    // turned into text first.
    Schemas::RemixScript request{{}, lowerId(id), lowerId(script.id), revision, textList(change),
                                 std::move(instructions), {}};
    for (const auto& source : sourceIds)
        request.sourceIds.push_back(lowerId(source));
    const auto output = co_await serviceCall([&] { return client->remixScript({request}); });
    const auto remixed = answer(output, true);
    checkAnswerTexts(remixed, Operations::RemixScript::id, AnswerTexts::scripts());
    checkScriptIds(remixed);
    co_return modelOf<Script>(remixed);
}

runtime::Task<Script> LiveScriptsAPI::edit(Script script, std::int64_t revision, std::vector<ScriptPartEdit> parts)
{
    co_await runtime::resumeOnMain();
    Schemas::EditScript request;
    request.scriptId = lowerId(script.id);
    request.revision = revision;
    // The parts belong to this coroutine, so their texts can be moved out. They are sent in the
    // order given.
    for (auto& part : parts)
        request.parts.push_back({{}, std::move(part.id), std::move(part.say), std::move(part.overlay)});
    const auto output = co_await serviceCall([&] { return client->editScript({request}); });
    const auto edited = answer(output);
    checkAnswerTexts(edited, Operations::EditScript::id, AnswerTexts::scripts());
    checkScriptIds(edited);
    co_return modelOf<Script>(edited);
}

runtime::Task<Script> LiveScriptsAPI::use(Script script, std::int64_t revision)
{
    co_await runtime::resumeOnMain();
    // The revision goes with the id, as in edit; a conflict in the answer surfaces as a 409 with
    // its code.
    const Schemas::UseScript request{{}, lowerId(script.id), revision};
    const auto output = co_await serviceCall([&] { return client->useScript({request}); });
    const auto used = answer(output);
    checkAnswerTexts(used, Operations::UseScript::id, AnswerTexts::scripts());
    checkScriptIds(used);
    co_return modelOf<Script>(used);
}

runtime::Task<ScriptSet> LiveScriptsAPI::set(QUuid id)
{
    co_await runtime::resumeOnMain();
    const Schemas::ScriptSetId request{{}, lowerId(id)};
    const auto output = co_await serviceCall([&] { return client->getScriptSet({request}); });
    const auto set = answer(output);
    checkAnswerTexts(set, Operations::GetScriptSet::id, AnswerTexts::scripts());
    // Checks the set together with its scripts, as after write.
    checkSetIds(set);
    co_return modelOf<ScriptSet>(set);
}

runtime::Task<ScriptSetPage> LiveScriptsAPI::sets(std::optional<QString> before)
{
    co_await runtime::resumeOnMain();
    // The cursor is passed on untouched, and nullopt leaves it out of the request.
    const Schemas::ListScriptSets request{{}, projectId, std::move(before)};
    const auto output = co_await serviceCall([&] { return client->listScriptSets({request}); });
    const auto page = answer(output);
    checkAnswerTexts(page, Operations::ListScriptSets::id, AnswerTexts::scripts());
    checkPage(page);
    co_return modelOf<ScriptSetPage>(page);
}

} // namespace YDScripts
