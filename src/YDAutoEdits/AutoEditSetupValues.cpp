#include "YDAutoEdits/AutoEditSetupValues.h"

#include <QCoreApplication>

namespace YDAutoEdits {

QString ClipRow::title() const
{
    return clip ? clip->title : QCoreApplication::translate("AutoEdit", "New clip");
}

std::optional<QString> ClipRow::detail() const
{
    if (clip && clip->isReady)
        return clip->durationText;
    return QCoreApplication::translate("AutoEdit", "Uploading");
}

} // namespace YDAutoEdits
