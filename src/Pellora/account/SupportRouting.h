#pragma once
// SupportRouting: the contact-support sheet's one way out.

namespace Pellora {

class SupportRouting {
public:
    virtual ~SupportRouting() = default;
    virtual void close() = 0;
};

} // namespace Pellora
