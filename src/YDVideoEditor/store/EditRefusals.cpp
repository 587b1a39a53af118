/*
 * Turns the reason for a refused video layer change into a sentence for display, or an empty
 * string for a value outside the enum.
 */
#include "YDVideoEditor/store/EditRefusals.h"

namespace YDVideoEditor {

QString videoLayerRefusalMessage(VideoLayerRefusal refusal)
{
    switch (refusal) {
    case VideoLayerRefusal::videosAtOnce:
        return QStringLiteral("Up to ") + QString::number(3) + QStringLiteral(" videos can show at once.");
    case VideoLayerRefusal::lockedVideo:
        return QStringLiteral("That video is locked while its background is removed");
    }
    return {};
}

} // namespace YDVideoEditor
