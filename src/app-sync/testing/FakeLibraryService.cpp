#include "app-sync/testing/FakeLibraryService.h"

namespace AppSync::testing {

namespace {

const QStringList clearedByEmptyText{"script", "folderId", "projectId", "parentFolderId"};

} // namespace

void FakeLibraryService::seedProjects(int count)
{
    for (int index = 0; index < count; ++index)
        put(QStringLiteral("project"), QStringLiteral("p%1").arg(index, 3, 10, QLatin1Char('0')),
            YDSync::SyncJSON::object({{"name", YDSync::SyncJSON::string(QStringLiteral("Video %1").arg(index))},
                                      {"createdAt", YDSync::SyncJSON::string("2025-01-01T00:00:00Z")}}));
}

std::optional<YDSync::SyncRow> FakeLibraryService::row(const QString& domain, const QString& id) const
{
    for (auto it = log_.rbegin(); it != log_.rend(); ++it)
        if (it->domain == domain && it->id == id)
            return *it;
    return std::nullopt;
}

void FakeLibraryService::put(const QString& domain, const QString& id, YDSync::SyncJSON fields, bool deleted)
{
    const auto existing = row(domain, id);
    YDSync::SyncRow written;
    written.domain = domain;
    written.id = id;
    written.version = existing ? existing->version + 1 : 1;
    written.deleted = deleted;
    if (!deleted)
        written.fields = std::move(fields);
    log_.push_back(std::move(written));
}

YDSync::SyncResponse FakeLibraryService::answer(const YDSync::SyncRequest& request)
{
    ++requests;
    YDSync::SyncResponse response;
    for (const auto& change : request.changes) {
        if (const auto refusal = refusals.find(change.mutationId); refusal != refusals.end()) {
            response.rejected.push_back({.domain = change.domain,
                                         .id = change.id,
                                         .mutationId = change.mutationId,
                                         .reason = refusal->second,
                                         .row = row(change.domain, change.id)});
            continue;
        }
        if (change.operation == YDSync::SyncOperation::delete_) {
            put(change.domain, change.id, {}, true);
        } else {
            const auto existing = row(change.domain, change.id);
            YDSync::SyncJSON fields = existing && existing->fields ? *existing->fields : YDSync::SyncJSON::object({});
            if (!fields.member("createdAt"))
                fields.set("createdAt", YDSync::SyncJSON::string("2025-01-02T00:00:00Z"));
            if (change.domain == "clip_tag") {
                const auto parts = change.id.split(QLatin1Char('/'));
                fields.set("clipId", YDSync::SyncJSON::string(parts.value(0)));
                fields.set("tagId", YDSync::SyncJSON::string(parts.value(1)));
            }
            if (change.fields && change.fields->kind() == json::Value::Kind::object)
                for (const auto& [key, value] : change.fields->objectValue()) {
                    if (clearedByEmptyText.contains(key) && value.kind() == json::Value::Kind::string &&
                        value.stringValue().isEmpty())
                        fields.remove(key);
                    else
                        fields.set(key, value);
                }
            put(change.domain, change.id, std::move(fields));
        }
        response.accepted.push_back({.domain = change.domain,
                                     .id = change.id,
                                     .mutationId = change.mutationId,
                                     .version = log_.back().version});
    }
    response.cursor = request.cursor;
    std::int64_t taken = 0;
    std::size_t index = static_cast<std::size_t>(std::max<std::int64_t>(request.cursor, 0));
    for (; index < log_.size() && taken < pageSize; ++index, ++taken) {
        response.rows.push_back(log_[index]);
        response.cursor = static_cast<std::int64_t>(index) + 1;
    }
    response.hasMore = index < log_.size();
    response.feed = feed;
    response.domains = domains;
    response.newest = static_cast<std::int64_t>(log_.size());
    return response;
}

} // namespace AppSync::testing
