/*
 * Shares one logger and turns a caught exception into log text.
 */
#include "Pellora/synced/SyncLog.h"

namespace Pellora {

const runtime::Logger& syncLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("sync"));
    return log;
}

QString errorDescription(std::exception_ptr error)
{
    try {
        // The error must not be null; what isn't a std::exception falls through to the fixed text.
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

} // namespace Pellora
