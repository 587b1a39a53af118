#include "Pellora/ReferenceLibrary.h"

#include <QObject>

namespace Pellora {

std::optional<QString> ReferenceItem::statusLine() const
{
    switch (status.kind) {
    case Status::Kind::ready:
        return std::nullopt;
    case Status::Kind::sending:
        return QObject::tr("Uploading\u2026");
    case Status::Kind::unfinished:
        return QObject::tr("Didn\u2019t finish uploading. Add it again.");
    case Status::Kind::failed:
    case Status::Kind::sendFailed:
        return status.failure;
    }
    return std::nullopt;
}

} // namespace Pellora
