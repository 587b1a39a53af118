#include "YDVideoEditorCore/render/ExportLog.h"

namespace YDVideoEditorCore {

const runtime::Logger& exportLog()
{
    static const runtime::Logger log(QStringLiteral("YDVideoEditor"), QStringLiteral("export"));
    return log;
}

} // namespace YDVideoEditorCore
