#pragma once
// The account's settings row syncs both ways under the wire domain "account_settings";
// every change is an upsert of the whole default caption look.

#include "app-sync/PelloraAccountSettingsRecord.h"
#include "app-sync/PelloraRowDomain.h"

namespace AppSync {

class PelloraAccountSettingsSyncDomain final : public PelloraRowDomain<PelloraAccountSettingsRecord> {
public:
    QString name() const override { return QStringLiteral("account_settings"); }
    YDSync::SyncChange change(const PelloraAccountSettingsRecord& row, const QUuid& mutationId) const override;
    bool storeRow(const YDSync::SyncRow& row, RowWrite& write) const override;
};

} // namespace AppSync
