/*
 * Builds the title and status line of the takes-done screen from the number of takes, the upload
 * state and an optional destination.
 */
#include "Pellora/project/TakesDone.h"

#include "PelloraUI/tokens/PelloraInflect.h"

#include <QCoreApplication>

namespace Pellora {

QString TakesDone::title() const
{
    return PelloraUI::inflected(static_cast<qint64>(takes.size()), QCoreApplication::translate("TakesDone", "new take"));
}

QString TakesDone::statusText(bool uploaded, const std::optional<QString>& destination)
{
    // Each case is translated as a whole sentence, so a language can put the name where its
    // grammar needs it.
    if (destination)
        return uploaded ? QCoreApplication::translate("TakesDone", "Uploaded to %1").arg(*destination)
                        : QCoreApplication::translate("TakesDone", "Uploading to %1").arg(*destination);
    return uploaded ? QCoreApplication::translate("TakesDone", "Uploaded to your library")
                    : QCoreApplication::translate("TakesDone", "Uploading to your library");
}

} // namespace Pellora
