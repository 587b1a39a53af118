#include "Pellora/services/plain/FailureDescription.h"

#include "DAVuvuvoziz/stores/UploadCenterWords.h"
#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/mediaexport/values/ExportError.h"
#include "platform/sql/DatabaseError.h"

namespace Pellora {

QString describeFailure(std::exception_ptr error)
{
    // A disk with no room is no failure of the service's: it is said as uploads say it.
    if (mediaexport::isOutOfSpace(error) || sql::isOutOfSpace(error))
        return DAVuvuvoziz::UploadCenterWords::diskFull();
    return PelloraCore::message(RUZadedaDUR::APIFailure::from(error));
}

} // namespace Pellora
