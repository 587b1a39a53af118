#include "PelloraCore/ClipFirstLines.h"

namespace PelloraCore {

std::shared_ptr<ClipFirstLines> ClipFirstLines::create(std::shared_ptr<FootageAPIProtocol> api,
                                                       std::shared_ptr<SessionClientProtocol> session,
                                                       std::chrono::nanoseconds retryDelay,
                                                       std::shared_ptr<runtime::Clock> clock)
{
    return std::make_shared<ClipFirstLines>(Private{}, std::move(api), std::move(session), retryDelay,
                                            std::move(clock));
}

ClipFirstLines::ClipFirstLines(Private, std::shared_ptr<FootageAPIProtocol> api,
                               std::shared_ptr<SessionClientProtocol> session, std::chrono::nanoseconds retryDelay,
                               std::shared_ptr<runtime::Clock> clock)
    : api(std::move(api))
    , session(std::move(session))
    , retryDelay(retryDelay)
    , clock_(std::move(clock))
{
}

ClipLines ClipFirstLines::lines() const
{
    return {};
}

runtime::Publisher<ClipLines> ClipFirstLines::linesPublisher() const
{
    return subject_.publisher();
}

void ClipFirstLines::start() {}

void ClipFirstLines::ask(const std::vector<PelloraAPIContract::Components::Schemas::Clip>&) {}

QString ClipFirstLines::firstLine(const std::vector<PelloraAPIContract::Components::Schemas::Word>&)
{
    return {};
}

std::size_t ClipFirstLines::BatchHash::operator()(const std::vector<QString>&) const noexcept
{
    return 0;
}

void ClipFirstLines::read(std::vector<QString>) {}

void ClipFirstLines::finishRead(const std::vector<QString>&, const std::optional<ClipWordsTable>&) {}

} // namespace PelloraCore
