#pragma once
// What the account-deletion screen may do to the library: erase it for good (forget the
// account, close the library, stop its sync and wait until it has torn down). Never fails.

#include "platform/runtime/Task.h"

namespace Pellora {

class AccountLibraryErasing {
public:
    virtual ~AccountLibraryErasing() = default;
    virtual runtime::Task<void> erase() = 0;
};

} // namespace Pellora
