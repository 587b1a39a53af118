#pragma once
// Small stand-ins for the export screens' tests: a destination that answers as told (the
// edit store holding documents by id is YDAutoEdits_testing's, the export center that
// records what is queued YDExports_testing's).

#include "YDAutoEdits/testing/FakeEditsClient.h"
#include "YDExports/ExportCenter.h"
#include "YDExports/ExportDestination.h"
#include "RUZadedaDUR/APIFailure.h"

namespace Pellora::testing {

inline QUuid testUuid(int n)
{
    return QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}
inline QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

class AnsweringDestination final : public YDExports::ExportDestination {
public:
    bool usable = true;
    int prepared = 0;
    QString placeName() const override { return QStringLiteral("Videos"); }
    QString footnote() const override { return QStringLiteral("Videos you saved to the Videos folder stay there."); }
    bool keepsFiles() const override { return true; }
    runtime::Task<bool> prepare() override
    {
        ++prepared;
        co_return usable;
    }
    QString refusalText(const QString& appName) const override
    {
        return QStringLiteral("Couldn’t make the ") + appName + QStringLiteral(" folder in Videos.");
    }
    runtime::Task<YDExports::SavedExport> save(QUrl, QString) override { co_return YDExports::SavedExport{}; }
};

} // namespace Pellora::testing
