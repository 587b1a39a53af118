#include "platform/openurl/OpenURL.h"

#include <QDesktopServices>

namespace openurl {

runtime::Task<bool> openURL(QUrl url)
{
    co_await runtime::resumeOnMain();
    if (!url.isValid())
        co_return false;
    co_return QDesktopServices::openUrl(url);
}

} // namespace openurl
