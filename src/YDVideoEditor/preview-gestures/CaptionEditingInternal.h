#pragma once
// What the files that define CaptionEditing share: the size the preview's overlays are
// laid out at. Included only by those files.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"

#include <QSizeF>

namespace YDVideoEditor {

namespace {

inline QSizeF previewRenderSize(YDVideoEditModel::EditAspect aspect)
{
    return QSizeF(YDVideoEditModel::renderSize(aspect, YDVideoEditModel::ExportSettings::Resolution::p720));
}

} // namespace

} // namespace YDVideoEditor
