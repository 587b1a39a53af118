/*
 * Builds the translated sentence for moved takes, putting the name in last so that a "%1" in it
 * stays as typed.
 */
#include "Pellora/project/MovedTakes.h"

#include <QCoreApplication>

namespace Pellora {

QString MovedTakes::movedText(qint64 count, const QString& videoName)
{
    if (count == 1)
        return QCoreApplication::translate("MovedTakes", "Moved 1 take to %1").arg(videoName);
    return QCoreApplication::translate("MovedTakes", "Moved %1 takes to %2").arg(count).arg(videoName);
}

} // namespace Pellora
