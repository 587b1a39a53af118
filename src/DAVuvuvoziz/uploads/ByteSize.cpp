#include "DAVuvuvoziz/uploads/ByteSize.h"

#include <QLocale>

namespace DAVuvuvoziz::ByteSize {

QString text(std::int64_t bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    double x = static_cast<double>(bytes);
    int index = 0;
    if (bytes >= 1024) {
        x /= 1024;
        index = 1;
        while (x >= 1024 && index < 4) {
            x /= 1024;
            ++index;
        }
    }
    const int digits = (x < 100 && index >= 3) ? 1 : 0;
    // QLocale() follows QLocale::setDefault, so a later change of locale shows here.
    return QLocale().toString(x, 'f', digits) + u' ' + QLatin1String(units[index]);
}

} // namespace DAVuvuvoziz::ByteSize
