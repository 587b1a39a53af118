#include "Pellora/SyncLog.h"

namespace Pellora {

const runtime::Logger& syncLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("sync"));
    return log;
}

} // namespace Pellora
