#include "Pellora/ScriptsFactory.h"

#include "PelloraCore/FailureTexts.h"

#include <QCoreApplication>

namespace Pellora::ScriptsFactory {

QString describeFailure(const RUZadedaDUR::APIFailure& failure)
{
    using Code = PelloraAPIContract::Components::Schemas::APIErrorCode;
    if (const auto code = PelloraCore::apiCode(failure)) {
        if (*code == Code::modelsNotConfigured || *code == Code::modelsUnavailable)
            return QCoreApplication::translate("ScriptsFactory", "Couldn’t write scripts. Try again.");
        if (*code == Code::scriptsNotConfigured)
            return QCoreApplication::translate("ScriptsFactory", "Writing scripts isn’t working right now. Try again later.");
    }
    return PelloraCore::message(failure);
}

} // namespace Pellora::ScriptsFactory
