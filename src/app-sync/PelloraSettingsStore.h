#pragma once
// The account's settings that sync: its default caption look, in the account's one
// settings row. Every set gives the row a new pending mark, so the account-settings
// domain sends the whole row on the next pass.

#include "platform/runtime/Task.h"
#include "platform/sql/DatabasePool.h"
#include "service-contract/PelloraAPIContract/CaptionLookSchemas.h"

#include <QUuid>

#include <memory>
#include <optional>

namespace AppSync {

class PelloraSettingsStore {
public:
    using CaptionLook = PelloraAPIContract::Components::Schemas::CaptionLook;

    PelloraSettingsStore(std::shared_ptr<sql::DatabasePool> database, const QUuid& accountID)
        : database(std::move(database)), accountID(accountID.toString(QUuid::WithoutBraces).toLower())
    {
    }

    runtime::Task<std::optional<CaptionLook>> defaultCaptionLook() const;
    // None clears the look.
    runtime::Task<void> setDefaultCaptionLook(std::optional<CaptionLook> look) const;

    const std::shared_ptr<sql::DatabasePool> database;
    // The lower-case account id: the id of the settings row.
    const QString accountID;
};

} // namespace AppSync
