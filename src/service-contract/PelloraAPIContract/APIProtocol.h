#pragma once
// The one interface through which the application reaches the service's API: every
// operation family's interface together. `Client` is the implementation, which the
// composition root makes once; a client of one family (the footage client, the sync
// transport, the affiliate client, ...) holds and includes only its family's interface
// (`FootageAPI.h`, `SyncAPI.h`, `AffiliateAPI.h`, ...), so a change to another family
// does not touch it, and its tests give it a double of that family alone.
//
//   std::shared_ptr<APIProtocol> client = std::make_shared<Client>(...);
//   LiveFootageAPI footage(client);        // holds it as a FootageAPI

#include "service-contract/PelloraAPIContract/AccountAPI.h"
#include "service-contract/PelloraAPIContract/AffiliateAPI.h"
#include "service-contract/PelloraAPIContract/EditsAPI.h"
#include "service-contract/PelloraAPIContract/FootageAPI.h"
#include "service-contract/PelloraAPIContract/OverlayAPI.h"
#include "service-contract/PelloraAPIContract/ReferenceAPI.h"
#include "service-contract/PelloraAPIContract/ScriptEndpointsAPI.h"
#include "service-contract/PelloraAPIContract/SyncAPI.h"

namespace PelloraAPIContract {

class APIProtocol : public AccountAPI,
                    public AffiliateAPI,
                    public FootageAPI,
                    public OverlayAPI,
                    public ReferenceAPI,
                    public EditsAPI,
                    public SyncAPI,
                    public ScriptEndpointsAPI {
public:
    ~APIProtocol() override = default;
};

} // namespace PelloraAPIContract
