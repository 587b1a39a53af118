#pragma once
// The earnings area's log: subsystem "com.yarrowdune.vovuzu", category "earnings".
//
//   earningsLog().error("No window to show Stripe's page over");

#include "platform/runtime/Logger.h"

namespace Pellora {

inline const runtime::Logger& earningsLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("earnings"));
    return log;
}

} // namespace Pellora
