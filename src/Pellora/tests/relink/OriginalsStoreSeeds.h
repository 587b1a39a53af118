#pragma once
// Grows a store file of kept originals to a given number of entries by copying its first
// entry under the ids "seed-00000", "seed-00001", …: a store as large as years of takes,
// made in one write instead of one write per take.

#include "platform/json/Json.h"

#include <QFile>
#include <QString>

#include <stdexcept>

namespace Pellora::testing {

inline void seedOriginalsStore(const QString& path, std::size_t count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no store to seed");
    json::Json store = json::parse(file.readAll());
    file.close();
    json::Json& entries = store["entries"];
    if (entries.empty())
        throw std::runtime_error("a store to seed needs one entry");
    const json::Json first = entries.begin().value();
    // Appended, not inserted: the seed ids are new, and the object's insert would look
    // for each of them first.
    auto& members = static_cast<json::Json::object_t::Container&>(entries.get_ref<json::Json::object_t&>());
    for (std::size_t index = 0; members.size() < count; ++index)
        members.emplace_back(QStringLiteral("seed-%1").arg(index, 5, 10, QLatin1Char('0')).toStdString(), first);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json::dumpBytes(store)) < 0)
        throw std::runtime_error("the seeded store could not be written");
}

} // namespace Pellora::testing
