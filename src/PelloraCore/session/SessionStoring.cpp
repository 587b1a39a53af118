/*
 * Builds a store failure's text once from its status, for what() and description() alike.
 */
#include "PelloraCore/session/SessionStoring.h"

namespace PelloraCore {

SessionStoreFailure::SessionStoreFailure(std::int32_t status)
    : status_(status)
    , what_("keychain(" + std::to_string(status) + ")")
{
}

QString SessionStoreFailure::description() const
{
    return QString::fromStdString(what_);
}

} // namespace PelloraCore
