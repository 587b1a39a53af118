#include "YDScripts/LiveScriptsAPI.h"

#include "PelloraCore/AnswerTexts.h"
#include "PelloraCore/ScriptAnswers.h"
#include "PelloraCore/ServiceAnswers.h"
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

constexpr qsizetype maximumExcerptCharacters = 200;

std::string lowerId(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toLower().toStdString();
}

json::Json textList(const QStringList& texts)
{
    json::Json list = json::Json::array();
    for (const auto& text : texts)
        list.push_back(text.toStdString());
    return list;
}

// The body a rewrite and a remix share: which script, at which revision, and what to change.
json::Json revisionBody(const QUuid& id, const QUuid& scriptId, std::int64_t revision,
                        const std::optional<QStringList>& change, const std::optional<QString>& instructions)
{
    json::Json body = json::Json::object();
    body["id"] = lowerId(id);
    body["scriptId"] = lowerId(scriptId);
    body["revision"] = revision;
    if (change)
        body["change"] = textList(*change);
    if (instructions)
        body["instructions"] = instructions->toStdString();
    return body;
}

json::Json fieldValue(const ScriptFieldValue& value)
{
    return std::visit(
        [](const auto& held) -> json::Json {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, QString>)
                return held.toStdString();
            else if constexpr (std::is_same_v<T, QStringList>)
                return textList(held);
            else
                return held;
        },
        value);
}

// The first `count` characters (grapheme clusters) of the text.
QString firstCharacters(const QString& text, qsizetype count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

// The JSON written as the contract's body; invalidResponse when it does not read.
template <typename Body>
Body asBody(const json::Json& body)
{
    try {
        return SchemaCoding::decode<Body>(body);
    } catch (const std::exception&) {
        throw APIFailure::invalidResponse();
    }
}

void requireUUID(const QString& text)
{
    if (!PelloraCore::isVersionId(text))
        throw APIFailure::invalidResponse();
}

void requireDate(const QString& text)
{
    if (!RUZadedaDUR::APIDates::parse(text))
        throw APIFailure::invalidResponse();
}

// As the scripts model reads a script and a set: ids are UUIDs, dates read.
void checkScriptIds(const Schemas::Script& script)
{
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
    for (const auto& script : set.scripts)
        checkScriptIds(script);
}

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
    if (const auto* ok = std::get_if<typename Output::Ok>(&output.value()))
        return ok->body.json();
    if constexpr (requires(const typename Output::Conflict& conflict) { conflict.body.json().error.code; }) {
        if (const auto* conflict = std::get_if<typename Output::Conflict>(&output.value())) {
            const auto code = SchemaCoding::rawValue(conflict->body.json().error.code);
            throw APIFailure::server(409, QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
        }
    }
    const auto failure = answerFailure(output);
    if (bare403 && failure.kind() == APIFailure::Kind::server && failure.status() == 403)
        throw APIFailure::server(403, failure.code());
    throw failure;
}

// The checked answer, a contract value, read as the model's value through its JSON.
template <typename Model, typename Answer>
Model modelOf(const Answer& answer)
{
    try {
        return SchemaCoding::decode<Model>(SchemaCoding::encode(answer));
    } catch (const json::DecodingError&) {
        throw APIFailure::invalidResponse();
    } catch (const json::EncodingError&) {
        throw APIFailure::invalidResponse();
    }
}

} // namespace

LiveScriptsAPI::LiveScriptsAPI(std::shared_ptr<PelloraAPIContract::APIProtocol> client, QString projectId)
    : client(std::move(client))
    , projectId(std::move(projectId))
{
}

runtime::Task<ScriptsContext> LiveScriptsAPI::context()
{
    co_await runtime::resumeOnMain();
    const Schemas::ScriptsContextRequest request{{}, projectId};
    const auto output = co_await serviceCall([&] { return client->getScriptsContext({request}); });
    const auto context = answer(output);
    checkAnswerTexts(context, Operations::GetScriptsContext::id, AnswerTexts::scripts());
    PelloraCore::checkCardValueTexts(context);
    PelloraCore::checkScriptsContext(context);
    co_return modelOf<ScriptsContext>(context);
}

runtime::Task<ProductContext> LiveScriptsAPI::saveProduct(ScriptFieldValues values, ScriptFieldOrigins origins,
                                                          std::map<QString, QString> excerpts, std::int64_t revision)
{
    co_await runtime::resumeOnMain();
    json::Json body = json::Json::object();
    body["projectId"] = projectId.toStdString();
    body["revision"] = revision;
    json::Json valuesJSON = json::Json::object();
    for (const auto& [key, value] : values)
        valuesJSON[key.toStdString()] = fieldValue(value);
    body["values"] = valuesJSON;
    json::Json originsJSON = json::Json::object();
    for (const auto& [key, origin] : origins) {
        json::Json entry = json::Json::object();
        switch (origin.kind) {
        case ScriptFieldOrigin::Kind::empty:
            continue;
        case ScriptFieldOrigin::Kind::typed:
            entry["kind"] = "typed";
            break;
        case ScriptFieldOrigin::Kind::filled:
            entry["kind"] = "filled";
            entry["source"] = origin.source == ScriptFillSource::brief ? "brief" : "link";
            if (const auto excerpt = excerpts.find(key); excerpt != excerpts.end())
                entry["excerpt"] = firstCharacters(excerpt->second, maximumExcerptCharacters).toStdString();
            break;
        }
        originsJSON[key.toStdString()] = entry;
    }
    body["origins"] = originsJSON;
    const auto request = asBody<Schemas::SaveScriptProduct>(body);
    const auto output = co_await serviceCall([&] { return client->saveScriptProduct({request}); });
    const auto product = answer(output);
    checkAnswerTexts(product, Operations::SaveScriptProduct::id, AnswerTexts::scripts());
    PelloraCore::checkScriptProduct(product);
    co_return modelOf<ProductContext>(product);
}

runtime::Task<ScriptFill> LiveScriptsAPI::fill(QString brief)
{
    co_await runtime::resumeOnMain();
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
    json::Json body = json::Json::object();
    body["setId"] = lowerId(setId);
    body["projectId"] = projectId.toStdString();
    body["count"] = count == ScriptCount::one ? 1 : count == ScriptCount::two ? 2 : 3;
    if (frameworks) {
        json::Json picks = json::Json::array();
        for (const auto& pick : *frameworks) {
            json::Json entry = json::Json::object();
            entry["key"] = pick.key.toStdString();
            if (pick.extras) {
                json::Json extras = json::Json::object();
                for (const auto& [key, value] : *pick.extras)
                    extras[key.toStdString()] = fieldValue(value);
                entry["extras"] = extras;
            }
            picks.push_back(entry);
        }
        body["frameworks"] = picks;
    }
    const auto request = asBody<Schemas::WriteScripts>(body);
    const auto output = co_await serviceCall([&] { return client->writeScripts({request}); });
    const auto set = answer(output, true);
    checkAnswerTexts(set, Operations::WriteScripts::id, AnswerTexts::scripts());
    checkSetIds(set);
    co_return modelOf<ScriptSet>(set);
}

runtime::Task<Script> LiveScriptsAPI::rewrite(QUuid id, Script script, std::int64_t revision,
                                              std::optional<QStringList> change, std::optional<QString> instructions)
{
    co_await runtime::resumeOnMain();
    json::Json body = revisionBody(id, script.id, revision, change, instructions);
    const auto request = asBody<Schemas::RewriteScript>(body);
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
    json::Json body = revisionBody(id, script.id, revision, change, instructions);
    json::Json sources = json::Json::array();
    for (const auto& source : sourceIds)
        sources.push_back(lowerId(source));
    body["sourceIds"] = sources;
    const auto request = asBody<Schemas::RemixScript>(body);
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
    request.scriptId = QString::fromStdString(lowerId(script.id));
    request.revision = revision;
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
    const Schemas::UseScript request{{}, QString::fromStdString(lowerId(script.id)), revision};
    const auto output = co_await serviceCall([&] { return client->useScript({request}); });
    const auto used = answer(output);
    checkAnswerTexts(used, Operations::UseScript::id, AnswerTexts::scripts());
    checkScriptIds(used);
    co_return modelOf<Script>(used);
}

runtime::Task<ScriptSet> LiveScriptsAPI::set(QUuid id)
{
    co_await runtime::resumeOnMain();
    const Schemas::ScriptSetId request{{}, QString::fromStdString(lowerId(id))};
    const auto output = co_await serviceCall([&] { return client->getScriptSet({request}); });
    const auto set = answer(output);
    checkAnswerTexts(set, Operations::GetScriptSet::id, AnswerTexts::scripts());
    checkSetIds(set);
    co_return modelOf<ScriptSet>(set);
}

runtime::Task<ScriptSetPage> LiveScriptsAPI::sets(std::optional<QString> before)
{
    co_await runtime::resumeOnMain();
    const Schemas::ListScriptSets request{{}, projectId, std::move(before)};
    const auto output = co_await serviceCall([&] { return client->listScriptSets({request}); });
    const auto page = answer(output);
    checkAnswerTexts(page, Operations::ListScriptSets::id, AnswerTexts::scripts());
    checkPage(page);
    co_return modelOf<ScriptSetPage>(page);
}

} // namespace YDScripts
