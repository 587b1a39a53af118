#pragma once
// The application's side of a video's scripts. So far: the user texts of the scripts
// service's failures, which the entry model and the scripts router both show, and the
// defaults key under which the number of scripts to write is remembered.
//
//   toast(ScriptsFactory::describeFailure(failure));
//
// Pure functions; main thread for the translated texts.

#include "RUZadedaDUR/APIFailure.h"

#include <QString>

namespace Pellora::ScriptsFactory {

// "scripts.count" in the application's defaults suite: 1, 2 or 3.
inline const QString scriptCountKey = QStringLiteral("scripts.count");

// The models' codes say writing failed, the scripts' code that scripts are off; anything
// else is the failure's own text.
QString describeFailure(const RUZadedaDUR::APIFailure& failure);

} // namespace Pellora::ScriptsFactory
