#include "YDExports/testing/FakeExportCenter.h"

#include <utility>

namespace YDExports::test {

QString FakeExportCenter::exportEdit(QString editId, QString title, std::optional<YDVideoEditModel::EditProject> project,
                                     YDVideoEditModel::ExportSettings settings)
{
    queued.push_back({std::move(editId), std::move(title), std::move(project), settings});
    return QStringLiteral("job-%1").arg(queued.size());
}

void FakeExportCenter::retry(const QString& id)
{
    retried.push_back(id);
    calls << QStringLiteral("retry ") + id;
}

void FakeExportCenter::cancel(const QString& id)
{
    cancelled.push_back(id);
    calls << QStringLiteral("cancel ") + id;
}

void FakeExportCenter::clearFinished()
{
    ++cleared;
    calls << QStringLiteral("clear");
}

QStringList FakeExportCenter::titles() const
{
    QStringList all;
    for (const auto& job : queued)
        all << job.title;
    return all;
}

} // namespace YDExports::test
