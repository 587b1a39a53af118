#pragma once
// The account's one settings row (table "accountSettings", keyed by the account id): its
// default caption look, kept whole as JSON text and never read member by member here.
// It has no tombstone and no edit flags: its changes are always upserts.

#include "app-sync/JSONColumn.h"
#include "platform/sql/Record.h"
#include "service-contract/PelloraAPIContract/CaptionLookSchemas.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace AppSync {

template <>
inline constexpr bool storedAsJSONText<PelloraAPIContract::Components::Schemas::CaptionLook> = true;

struct PelloraAccountSettingsRecord {
    QString id;
    std::optional<PelloraAPIContract::Components::Schemas::CaptionLook> defaultCaptionLook;
    std::int64_t version = 0;
    std::optional<QUuid> pendingMutationId;

    static constexpr std::string_view databaseTableName = "accountSettings";
    static auto databaseColumns()
    {
        using T = PelloraAccountSettingsRecord;
        return std::tuple(sql::column("id", &T::id), sql::column("defaultCaptionLook", &T::defaultCaptionLook),
                          sql::column("version", &T::version), sql::column("pendingMutationId", &T::pendingMutationId));
    }
    friend bool operator==(const PelloraAccountSettingsRecord&, const PelloraAccountSettingsRecord&) = default;
};

} // namespace AppSync
