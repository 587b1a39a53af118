#pragma once
// DeleteAccountRouting: the deletion sheet's one way out.

namespace Pellora {

class DeleteAccountRouting {
public:
    virtual ~DeleteAccountRouting() = default;
    virtual void close() = 0;
};

} // namespace Pellora
