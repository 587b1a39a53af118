/*
 * Answers how a field is shown and how much it may hold, and builds the save bodies for the
 * product card and the creator profile. The ScriptField methods read only the field's own
 * definition, where a limit the service states wins over the defaults below. Saving is separate
 * from those checks: sent() cleans each value through sentValue() and sentText() but enforces no
 * text length or item count.
 */
#include "service-contract/PelloraAPIContract/ScriptContextSchemas.h"

#include "service-contract/PelloraAPIContract/ContractText.h"
#include "platform/json/Graphemes.h"

namespace PelloraAPIContract::Components::Schemas {

namespace {

constexpr std::int64_t defaultTextLimit = 200;
constexpr std::int64_t defaultParagraphLimit = 2000;
constexpr std::int64_t defaultListItems = 10;
constexpr std::size_t chipsUpTo = 5;
constexpr std::int64_t excerptLimit = 200;

// A text answer as sent: trimmed; none when nothing is left.
std::optional<QString> sentText(const QString& text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// A value as sent, or none when it is left out.
std::optional<S::AnyValue> sentValue(const S::AnyValue& value)
{
    // json() makes a fresh tree; this reference keeps it alive while get_ref reads from it below.
    const auto& json = value.json();
    if (json.is_string()) {
        if (auto text = sentText(QString::fromStdString(json.get_ref<const std::string&>())))
            return S::AnyValue(json::Json(text->toStdString()));
        return std::nullopt;
    }
    if (json.is_array()) {
        json::Json items = json::Json::array();
        for (const auto& item : json) {
            if (!item.is_string()) {
                items.push_back(item); // not a list of texts: the field's own business
                continue;
            }
            if (auto text = sentText(QString::fromStdString(item.get_ref<const std::string&>())))
                items.push_back(text->toStdString());
        }
        // Reached by an empty list and by one of blank texts alone; ["  a ", " "] is sent as
        // ["a"].
        if (items.empty())
            return std::nullopt;
        return S::AnyValue(std::move(items));
    }
    // Numbers, booleans, objects and null pass as they are, so 0 and false still count as answers.
    return value;
}

} // namespace

ScriptField::ChoiceDisplay ScriptField::choiceDisplay() const
{
    if (kind == KindPayload::multiChoice)
        return ChoiceDisplay::chips;
    if (const auto* display = metadata.additionalProperties.find(QStringLiteral("display"));
        display && display->json().is_string()) {
        // json() makes a fresh tree: keep the text, not a reference into it.
        const std::string word = display->json().get<std::string>();
        if (word == "menu")
            return ChoiceDisplay::menu;
        if (word == "chips")
            return ChoiceDisplay::chips;
    }
    // Any other "display" word, or one that is not text, ends here: 5 options give chips, 6 give a
    // menu.
    return options.size() > chipsUpTo ? ChoiceDisplay::menu : ChoiceDisplay::chips;
}

std::int64_t ScriptField::textLimit() const
{
    if (limits.maxLength)
        return *limits.maxLength;
    return kind == KindPayload::paragraph ? defaultParagraphLimit : defaultTextLimit;
}

bool ScriptField::acceptsText(const QString& text) const
{
    const auto limit = textLimit();
    // A character takes at least one UTF-16 unit: a short text needs no counting.
    if (limit >= 0 && text.size() <= limit)
        return true;
    // Longer in UTF-16 units may still fit: 150 emoji of two units each measure 300, yet count as
    // 150 against a limit of 200.
    return json::graphemeCount(text, limit) <= limit;
}

bool ScriptField::canAddItem(std::size_t count) const
{
    const auto most = limits.maxItems.value_or(defaultListItems);
    // Compared as signed numbers, so a "maxItems" of zero or less allows no item.
    return static_cast<std::int64_t>(count) < most;
}

bool ScriptField::canChooseAnother(std::size_t count) const
{
    const auto most = limits.maxItems.value_or(static_cast<std::int64_t>(options.size()));
    return static_cast<std::int64_t>(count) < most;
}

SaveScriptProduct SaveScriptProduct::sent(QString projectId, std::int64_t revision, const S::Map<S::AnyValue>& values,
                                          const S::Map<ScriptFieldOriginSent>& origins)
{
    SaveScriptProduct body;
    body.projectId = std::move(projectId);
    body.revision = revision;
    OriginsPayload sentOrigins;
    for (const auto& [key, value] : values) {
        auto kept = sentValue(value);
        if (!kept)
            continue;
        body.values.additionalProperties.set(key, std::move(*kept));
        // Looked up by the key of a value that stays: the origin of a dropped value is not sent,
        // and a value without an origin goes alone.
        if (const auto* origin = origins.find(key)) {
            ScriptFieldOriginSent copy = *origin;
            // Only the filled kind has an excerpt; a typed origin gives null here and is sent
            // unchanged.
            if (auto* filled = std::get_if<ScriptFieldFilledFrom>(&copy.value); filled && filled->excerpt)
                filled->excerpt = graphemePrefix(*filled->excerpt, excerptLimit);
            sentOrigins.additionalProperties.set(key, std::move(copy));
        }
    }
    body.origins = std::move(sentOrigins);
    return body;
}

SaveCreatorProfile SaveCreatorProfile::from(const CreatorProfile& profile)
{
    // The leading {} initialises the S::Value base; the rest follow the member order, and an unset
    // answer stays unset.
    return {{}, profile.ageBand, profile.gender};
}

} // namespace PelloraAPIContract::Components::Schemas
