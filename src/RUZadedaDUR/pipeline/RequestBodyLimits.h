#pragma once
// How many bytes each operation's request body may have, decided by its operationId.

#include <cstdint>

#include <QHash>
#include <QSet>
#include <QString>

namespace RUZadedaDUR {

struct RequestBodyLimits {
    std::int64_t json = 0;
    std::int64_t part = 0;
    QSet<QString> partUploads;
    QHash<QString, std::int64_t> largeBodies;

    // First match wins: a part upload gets `part`, a large body its own limit, every
    // other operation `json`. Operation ids compare exactly.
    std::int64_t limit(const QString& operationID) const
    {
        if (partUploads.contains(operationID))
            return part;
        if (const auto it = largeBodies.constFind(operationID); it != largeBodies.constEnd())
            return *it;
        return json;
    }

    bool operator==(const RequestBodyLimits&) const = default;
};

} // namespace RUZadedaDUR
