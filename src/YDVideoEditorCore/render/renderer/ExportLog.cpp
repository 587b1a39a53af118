/*
 * Builds the export logger on the first call and returns that same object afterwards.
 */
#include "YDVideoEditorCore/render/renderer/ExportLog.h"

namespace YDVideoEditorCore {

const runtime::Logger& exportLog()
{
    static const runtime::Logger log(QStringLiteral("YDVideoEditor"), QStringLiteral("export"));
    return log;
}

} // namespace YDVideoEditorCore
