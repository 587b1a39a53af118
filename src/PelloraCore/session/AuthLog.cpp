/*
 * Builds the logger on first use and returns that same object afterwards.
 */
#include "PelloraCore/session/AuthLog.h"

namespace PelloraCore {

const runtime::Logger& authLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("auth"));
    return log;
}

} // namespace PelloraCore
