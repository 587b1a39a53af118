#include "YDSync/SyncWire.h"

namespace YDSync {

namespace {

QString qtext(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString requireText(const Json& object, std::string_view key)
{
    return qtext(json::require<std::string>(object, key));
}

std::optional<QString> optionalText(const Json& object, std::string_view key)
{
    if (auto text = json::optional<std::string>(object, key))
        return qtext(*text);
    return std::nullopt;
}

[[noreturn]] void rethrowAt(std::string_view key, const json::DecodingError& error)
{
    json::detail::rethrowInContext("key \"" + std::string(key) + "\"", error);
}

const Json& requireMember(const Json& object, std::string_view key)
{
    const Json* value = json::detail::member(object, key);
    if (!value)
        json::detail::throwMissingKey(key);
    if (value->is_null())
        rethrowAt(key, json::DecodingError("expected a value, found null"));
    return *value;
}

QUuid requireMutationID(const Json& object, std::string_view key)
{
    const Json& value = requireMember(object, key);
    if (!value.is_string())
        rethrowAt(key, json::DecodingError("expected UUID string, found " + json::detail::describe(value)));
    const auto parsed = parseMutationID(value.get_ref<const std::string&>());
    if (!parsed)
        rethrowAt(key, json::DecodingError("expected UUID in 8-4-4-4-12 hexadecimal form"));
    return *parsed;
}

template <class T>
std::vector<T> requireList(const Json& object, std::string_view key)
{
    const Json& value = requireMember(object, key);
    try {
        return fromJsonValue<std::vector<T>>(value);
    } catch (const json::DecodingError& error) {
        rethrowAt(key, error);
    }
}

std::vector<QString> requireTextList(const Json& object, std::string_view key)
{
    std::vector<QString> result;
    for (const auto& text : json::require<std::vector<std::string>>(object, key))
        result.push_back(qtext(text));
    return result;
}

std::optional<std::vector<QString>> optionalTextList(const Json& object, std::string_view key)
{
    const auto list = json::optional<std::vector<std::string>>(object, key);
    if (!list)
        return std::nullopt;
    std::vector<QString> result;
    for (const auto& text : *list)
        result.push_back(qtext(text));
    return result;
}

std::optional<SyncJSON> optionalFields(const Json& object, std::string_view key)
{
    const Json* value = json::detail::member(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    try {
        return SyncJSON::fromJson(*value);
    } catch (const json::DecodingError& error) {
        rethrowAt(key, error);
    }
}

Json textList(const std::vector<QString>& list)
{
    Json array = Json::array();
    for (const auto& text : list)
        array.push_back(text.toStdString());
    return array;
}

template <class T>
Json list(const std::vector<T>& values)
{
    Json array = Json::array();
    for (const auto& value : values)
        array.push_back(value.toJson());
    return array;
}

bool optionalTextEqual(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || wireTextEqual(*a, *b);
}

bool textListEqual(const std::vector<QString>& a, const std::vector<QString>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!wireTextEqual(a[i], b[i]))
            return false;
    return true;
}

// The keys a change, an acknowledgement and a rejection begin with.
template <class T>
Json mutationHeader(const T& value)
{
    Json object = Json::object();
    object["domain"] = value.domain.toStdString();
    object["id"] = value.id.toStdString();
    object["mutationId"] = mutationIDText(value.mutationId).toStdString();
    return object;
}

template <class T>
void readMutationHeader(const Json& object, T& value)
{
    value.domain = requireText(object, "domain");
    value.id = requireText(object, "id");
    value.mutationId = requireMutationID(object, "mutationId");
}

} // namespace

bool wireTextEqual(const QString& a, const QString& b)
{
    return SchemaCoding::textEqual(a, b);
}

QString mutationIDText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseMutationID(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return std::nullopt;
        } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    const QUuid id = QUuid::fromString(QLatin1StringView(text.data(), static_cast<qsizetype>(text.size())));
    if (id.isNull() && text != "00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return id;
}

QString toRaw(SyncOperation operation)
{
    return operation == SyncOperation::upsert ? QStringLiteral("upsert") : QStringLiteral("delete");
}

std::optional<SyncOperation> syncOperationFromRaw(const QString& raw)
{
    if (raw == u"upsert")
        return SyncOperation::upsert;
    if (raw == u"delete")
        return SyncOperation::delete_;
    return std::nullopt;
}

// MARK: SyncChange

Json SyncChange::toJson() const
{
    Json object = mutationHeader(*this);
    object["op"] = toRaw(operation).toStdString();
    if (baseVersion)
        object["baseVersion"] = *baseVersion;
    if (fields)
        object["fields"] = fields->toJson();
    return object;
}

SyncChange SyncChange::fromJson(const Json& value)
{
    SyncChange change;
    readMutationHeader(value, change);
    const QString op = requireText(value, "op");
    const auto operation = syncOperationFromRaw(op);
    if (!operation)
        rethrowAt("op", json::DecodingError("expected \"upsert\" or \"delete\""));
    change.operation = *operation;
    change.baseVersion = json::optional<std::int64_t>(value, "baseVersion");
    change.fields = optionalFields(value, "fields");
    return change;
}

bool operator==(const SyncChange& a, const SyncChange& b)
{
    return wireTextEqual(a.domain, b.domain) && wireTextEqual(a.id, b.id) && a.mutationId == b.mutationId &&
           a.operation == b.operation && a.baseVersion == b.baseVersion && a.fields == b.fields;
}

// MARK: SyncRow

Json SyncRow::toJson() const
{
    Json object = Json::object();
    object["domain"] = domain.toStdString();
    object["id"] = id.toStdString();
    object["version"] = version;
    object["deleted"] = deleted;
    if (fields)
        object["fields"] = fields->toJson();
    return object;
}

SyncRow SyncRow::fromJson(const Json& value)
{
    SyncRow row;
    row.domain = requireText(value, "domain");
    row.id = requireText(value, "id");
    row.version = json::require<std::int64_t>(value, "version");
    row.deleted = json::require<bool>(value, "deleted");
    row.fields = optionalFields(value, "fields");
    return row;
}

bool operator==(const SyncRow& a, const SyncRow& b)
{
    return wireTextEqual(a.domain, b.domain) && wireTextEqual(a.id, b.id) && a.version == b.version &&
           a.deleted == b.deleted && a.fields == b.fields;
}

// MARK: SyncAcknowledgement

Json SyncAcknowledgement::toJson() const
{
    Json object = mutationHeader(*this);
    if (version)
        object["version"] = *version;
    return object;
}

SyncAcknowledgement SyncAcknowledgement::fromJson(const Json& value)
{
    SyncAcknowledgement acknowledgement;
    readMutationHeader(value, acknowledgement);
    acknowledgement.version = json::optional<std::int64_t>(value, "version");
    return acknowledgement;
}

bool operator==(const SyncAcknowledgement& a, const SyncAcknowledgement& b)
{
    return wireTextEqual(a.domain, b.domain) && wireTextEqual(a.id, b.id) && a.mutationId == b.mutationId &&
           a.version == b.version;
}

// MARK: SyncRejection

Json SyncRejection::toJson() const
{
    Json object = mutationHeader(*this);
    object["reason"] = reason.toStdString();
    if (row)
        object["row"] = row->toJson();
    return object;
}

SyncRejection SyncRejection::fromJson(const Json& value)
{
    SyncRejection rejection;
    readMutationHeader(value, rejection);
    rejection.reason = requireText(value, "reason");
    const Json* row = json::detail::member(value, "row");
    if (row && !row->is_null()) {
        try {
            rejection.row = SyncRow::fromJson(*row);
        } catch (const json::DecodingError& error) {
            rethrowAt("row", error);
        }
    }
    return rejection;
}

bool operator==(const SyncRejection& a, const SyncRejection& b)
{
    return wireTextEqual(a.domain, b.domain) && wireTextEqual(a.id, b.id) && a.mutationId == b.mutationId &&
           wireTextEqual(a.reason, b.reason) && a.row == b.row;
}

// MARK: SyncDocumentVersion

Json SyncDocumentVersion::toJson() const
{
    Json object = Json::object();
    object["kind"] = kind.toStdString();
    object["key"] = key.toStdString();
    object["version"] = version;
    return object;
}

SyncDocumentVersion SyncDocumentVersion::fromJson(const Json& value)
{
    SyncDocumentVersion document;
    document.kind = requireText(value, "kind");
    document.key = requireText(value, "key");
    document.version = json::require<std::int64_t>(value, "version");
    return document;
}

bool operator==(const SyncDocumentVersion& a, const SyncDocumentVersion& b)
{
    return wireTextEqual(a.kind, b.kind) && wireTextEqual(a.key, b.key) && a.version == b.version;
}

// MARK: SyncRequest

Json SyncRequest::toJson() const
{
    Json object = Json::object();
    object["cursor"] = cursor;
    object["changes"] = list(changes);
    object["domains"] = textList(domains);
    if (feed)
        object["feed"] = feed->toStdString();
    if (floor)
        object["floor"] = *floor;
    if (sequence)
        object["sequence"] = *sequence;
    return object;
}

SyncRequest SyncRequest::fromJson(const Json& value)
{
    SyncRequest request;
    request.cursor = json::require<std::int64_t>(value, "cursor");
    request.changes = requireList<SyncChange>(value, "changes");
    request.domains = requireTextList(value, "domains");
    request.feed = optionalText(value, "feed");
    request.floor = json::optional<std::int64_t>(value, "floor");
    request.sequence = json::optional<std::int64_t>(value, "sequence");
    return request;
}

bool operator==(const SyncRequest& a, const SyncRequest& b)
{
    return a.cursor == b.cursor && a.changes == b.changes && textListEqual(a.domains, b.domains) &&
           optionalTextEqual(a.feed, b.feed) && a.floor == b.floor && a.sequence == b.sequence;
}

// MARK: SyncResponse

Json SyncResponse::toJson() const
{
    Json object = Json::object();
    object["accepted"] = list(accepted);
    object["rejected"] = list(rejected);
    object["rows"] = list(rows);
    object["documents"] = list(documents);
    object["cursor"] = cursor;
    object["hasMore"] = hasMore;
    object["feed"] = feed.toStdString();
    if (domains)
        object["domains"] = textList(*domains);
    object["reset"] = reset;
    object["floor"] = floor;
    object["sequence"] = sequence;
    if (newest)
        object["newest"] = *newest;
    if (horizon)
        object["horizon"] = horizon->toStdString();
    return object;
}

SyncResponse SyncResponse::fromJson(const Json& value)
{
    SyncResponse response;
    response.accepted = requireList<SyncAcknowledgement>(value, "accepted");
    response.rejected = requireList<SyncRejection>(value, "rejected");
    response.rows = requireList<SyncRow>(value, "rows");
    response.documents = requireList<SyncDocumentVersion>(value, "documents");
    response.cursor = json::require<std::int64_t>(value, "cursor");
    response.hasMore = json::require<bool>(value, "hasMore");
    response.feed = requireText(value, "feed");
    response.domains = optionalTextList(value, "domains");
    response.reset = json::optional<bool>(value, "reset").value_or(false);
    response.floor = json::optional<std::int64_t>(value, "floor").value_or(0);
    response.sequence = json::optional<std::int64_t>(value, "sequence").value_or(0);
    response.newest = json::optional<std::int64_t>(value, "newest");
    response.horizon = optionalText(value, "horizon");
    return response;
}

bool operator==(const SyncResponse& a, const SyncResponse& b)
{
    const bool domainsEqual = a.domains.has_value() == b.domains.has_value() &&
                              (!a.domains || textListEqual(*a.domains, *b.domains));
    return a.accepted == b.accepted && a.rejected == b.rejected && a.rows == b.rows && a.documents == b.documents &&
           a.cursor == b.cursor && a.hasMore == b.hasMore && wireTextEqual(a.feed, b.feed) && domainsEqual &&
           a.reset == b.reset && a.floor == b.floor && a.sequence == b.sequence && a.newest == b.newest &&
           optionalTextEqual(a.horizon, b.horizon);
}

} // namespace YDSync
