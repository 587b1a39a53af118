#pragma once
// An edit's project as the library keeps it: the editor's own JSON coding. A project that
// cannot be written is logged with `failureLine` (its "{}" takes the error) and thrown as
// APIFailure invalidResponse, so a save or copy fails before anything is written.

#include "edit-model/YDVideoEditModel/EditProject.h"

#include <QByteArray>

#include <string_view>

namespace Pellora {

QByteArray encodedProject(const YDVideoEditModel::EditProject& project, std::string_view failureLine);

} // namespace Pellora
