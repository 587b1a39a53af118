/*
 * Hands out the contract's values as function-local statics, built by the first call even when
 * several threads race for it, so the returned references stay valid while the program runs. The
 * body limits take their part uploads from partUploads().
 */
#include "PelloraCore/session/APIOperationGroups.h"

#include "service-contract/PelloraAPIContract/ContractLimits.h"
#include "service-contract/PelloraAPIContract/OperationGroups.h"

namespace PelloraCore::APIOperationGroups {

namespace Contract = PelloraAPIContract;

const QSet<QString>& unauthenticated()
{
    static const QSet<QString> set = Contract::OperationGroups::unauthenticated();
    return set;
}

const QSet<QString>& partUploads()
{
    static const QSet<QString> set = Contract::OperationGroups::partUploads();
    return set;
}

const RUZadedaDUR::RequestBodyLimits& bodyLimits()
{
    static const RUZadedaDUR::RequestBodyLimits limits{
        Contract::ContractLimits::maxJSONBodyBytes,
        Contract::ContractLimits::maxPartBytes,
        partUploads(),
        Contract::OperationGroups::largeBodies(),
    };
    return limits;
}

// Returned by value, since it's just two numbers and needs no shared copy.
AudioTrackFile audioTrack()
{
    return {Contract::ContractLimits::maxAudioBytes, Contract::ContractLimits::maxTrackSeconds};
}

} // namespace PelloraCore::APIOperationGroups
