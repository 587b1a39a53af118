/*
 * Sorts the model's rows into three buckets and returns those that hold something. Uploads are
 * placed before saves, which decides both the order inside the done group and which row survives
 * when two share an id.
 */
#include "Pellora/home/main/TransfersSection.h"

#include "platform/runtime/Logger.h"

#include <QSet>

namespace Pellora::TransfersSections {

using YDExports::TransferRowModel;

namespace {

const runtime::Logger& transfersLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("transfers"));
    return log;
}

} // namespace

std::vector<TransfersGroup> groups(const YDExports::TransfersViewModel::State& state)
{
    TransfersGroup uploading{TransfersSection::uploading, {}};
    TransfersGroup saving{TransfersSection::saving, {}};
    TransfersGroup done{TransfersSection::done, {}};
    QSet<QString> listed;
    // The id set spans all three groups: if an upload and a save both carry the id x, the upload
    // is listed and the save dropped, even when they would land in different groups.
    const auto place = [&](TransferRowModel row, TransfersGroup& running) {
        if (listed.contains(row.id)) {
            // The list draws one row per id; the first one listed stays.
            transfersLog().error("Two transfers carry the id {}; the second is left out", runtime::pub(row.id));
            return;
        }
        listed.insert(row.id);
        (row.tone == TransferRowModel::Tone::done ? done : running).rows.push_back(std::move(row));
    };
    for (auto& row : state.uploadRows())
        place(std::move(row), uploading);
    for (auto& row : state.exportRows())
        place(std::move(row), saving);
    std::vector<TransfersGroup> groups;
    for (auto* group : {&uploading, &saving, &done})
        if (!group->rows.empty())
            groups.push_back(std::move(*group));
    return groups;
}

} // namespace Pellora::TransfersSections
