#include "Pellora/home/HomeItemDrag.h"

#include <QMimeData>
#include <QUuid>

namespace Pellora::HomeItemDrag {

namespace {

struct Kept {
    QByteArray token;
    std::vector<HomeItem> items;
};

// One drag runs at a time; a new one replaces what the last one kept.
std::optional<Kept>& kept()
{
    static std::optional<Kept> current;
    return current;
}

} // namespace

const QString& mimeType()
{
    static const QString type = QStringLiteral("application/x-tovo-home-items");
    return type;
}

QMimeData* mimeData(std::vector<HomeItem> items)
{
    const QByteArray token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    kept() = Kept{token, std::move(items)};
    auto* data = new QMimeData;
    data->setData(mimeType(), token);
    return data;
}

std::optional<std::vector<HomeItem>> items(const QMimeData* data)
{
    if (!data || !data->hasFormat(mimeType()) || !kept())
        return std::nullopt;
    // Only the token is compared: nothing of an outside drag is read as items.
    if (data->data(mimeType()) != kept()->token)
        return std::nullopt;
    return kept()->items;
}

} // namespace Pellora::HomeItemDrag
