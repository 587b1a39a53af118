#include "YDExports/ExportsLog.h"

namespace YDExports {

const runtime::Logger& exportsLog()
{
    static const runtime::Logger log(QStringLiteral("YDExports"), QStringLiteral("exports"));
    return log;
}

} // namespace YDExports
