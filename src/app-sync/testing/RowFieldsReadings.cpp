#include "app-sync/testing/RowFieldsReadings.h"

#include "service-contract/PelloraAPIContract/SyncDomainSchemas.h"
#include "service-contract/SchemaCoding/TreeDecoding.h"

#include <typeinfo>

namespace AppSync::testing {

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;

std::string describeError(const std::exception& error)
{
    return typeid(error).name() + std::string(": ") + error.what();
}

template <class Fields>
RowFieldsReading compare(const YDSync::SyncJSON& fields)
{
    std::optional<Fields> throughJson, fromTree;
    std::string jsonError;
    RowFieldsReading reading;
    try {
        throughJson = SchemaCoding::decode<Fields>(fields.toJson());
    } catch (const std::exception& error) {
        jsonError = describeError(error);
    }
    try {
        fromTree = SchemaCoding::decodeTree<Fields>(fields, json::Numbers::integers);
    } catch (const std::exception& error) {
        reading.error = describeError(error);
    }
    reading.read = fromTree.has_value();
    if (reading.error != jsonError)
        reading.difference = "from the tree: " + reading.error + "; through JSON: " + jsonError;
    else if (fromTree && throughJson && !SchemaCoding::equal(*fromTree, *throughJson))
        reading.difference = "the two values differ";
    return reading;
}

} // namespace

std::optional<RowFieldsReading> compareRowFieldsReadings(const QString& domain, const YDSync::SyncJSON& fields)
{
    if (domain == QLatin1String("project"))
        return compare<Schemas::ProjectSyncRowFields>(fields);
    if (domain == QLatin1String("video_folder"))
        return compare<Schemas::VideoFolderSyncRowFields>(fields);
    if (domain == QLatin1String("tag"))
        return compare<Schemas::TagSyncRowFields>(fields);
    if (domain == QLatin1String("clip_tag"))
        return compare<Schemas::ClipTagSyncRowFields>(fields);
    if (domain == QLatin1String("clip"))
        return compare<Schemas::ClipSyncRowFields>(fields);
    if (domain == QLatin1String("edit"))
        return compare<Schemas::EditSyncRowFields>(fields);
    if (domain == QLatin1String("overlay"))
        return compare<Schemas::OverlaySyncRowFields>(fields);
    if (domain == QLatin1String("account_settings"))
        return compare<Schemas::AccountSettingsSyncRowFields>(fields);
    return std::nullopt;
}

} // namespace AppSync::testing
