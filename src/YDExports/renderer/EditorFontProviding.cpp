#include "YDExports/renderer/EditorFontProviding.h"

#include <cerrno>
#include <system_error>

namespace YDExports {

runtime::Task<QUrl> NoImportedFonts::fontFile(QUuid)
{
    throw std::system_error(ENOENT, std::generic_category(), "No such imported font");
    co_return QUrl();
}

} // namespace YDExports
