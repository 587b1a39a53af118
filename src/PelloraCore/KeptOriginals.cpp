#include "PelloraCore/KeptOriginals.h"

namespace PelloraCore {

std::shared_ptr<KeptOriginals> KeptOriginals::make(Dependencies dependencies)
{
    return std::make_shared<KeptOriginals>(Private{}, std::move(dependencies));
}

KeptOriginals::KeptOriginals(Private, Dependencies dependencies)
    : dependencies_(std::move(dependencies))
{
}

std::optional<QUrl> KeptOriginals::keptFile(const QString&)
{
    return std::nullopt;
}

void KeptOriginals::keep(const QUrl&, const QString&) {}

void KeptOriginals::forget(const std::vector<QString>&) {}

void KeptOriginals::forgetAccount(const QString&) {}

std::optional<QString> KeptOriginals::activeAccount() const
{
    return std::nullopt;
}

void KeptOriginals::finishCopy(const QString&, const QString&, const QString&, bool) {}

} // namespace PelloraCore
