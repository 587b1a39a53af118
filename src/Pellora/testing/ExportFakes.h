#pragma once
// Small stand-ins for the export screens' tests: a destination that answers as told (the
// edit store holding documents by id is YDAutoEdits_testing's, the export center that
// records what is queued YDExports_testing's).

#include "YDAutoEdits/testing/FakeEditsClient.h"
#include "YDExports/ExportCenter.h"
#include "YDExports/ExportDestination.h"
#include "RUZadedaDUR/APIFailure.h"

namespace Pellora::testing {

// The n-th of a run of fixed ids, and an id as the service writes it.
QUuid testUuid(int n);
QString idText(const QUuid& id);

class AnsweringDestination final : public YDExports::ExportDestination {
public:
    bool usable = true;
    int prepared = 0;
    QString placeName() const override;
    QString footnote() const override;
    bool keepsFiles() const override { return true; }
    // Counts the call and answers `usable`.
    runtime::Task<bool> prepare() override;
    QString refusalText(const QString& appName) const override;
    runtime::Task<YDExports::SavedExport> save(QUrl, QString) override;
};

} // namespace Pellora::testing
