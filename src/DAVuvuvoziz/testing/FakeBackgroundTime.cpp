#include "DAVuvuvoziz/testing/FakeBackgroundTime.h"

#include <utility>

namespace DAVuvuvoziz::test {

BackgroundTaskIdentifier FakeBackgroundTime::begin(const QString& name, std::function<void()> expiry)
{
    calls.push_back(QStringLiteral("begin ") + name);
    names.push_back(name);
    expiries.push_back(std::move(expiry));
    // Every begin takes the next identifier, granted or not, so a grant's identifier
    // tells which begin it was.
    const BackgroundTaskIdentifier identifier = ++next_;
    if (!grants)
        return invalidBackgroundTask;
    open[identifier] = name;
    return identifier;
}

void FakeBackgroundTime::end(BackgroundTaskIdentifier identifier)
{
    calls.push_back(QStringLiteral("end ") + QString::number(identifier));
    open.erase(identifier);
}

void FakeBackgroundTime::expireAll()
{
    const auto held = open;
    for (const auto& [identifier, name] : held) {
        // A copy: an expiry that begins again grows the list under it.
        const auto expiry = expiries.at(std::size_t(identifier - 1));
        expiry();
    }
}

} // namespace DAVuvuvoziz::test
