#pragma once
// The platform's background time in a test: every begin is granted under the next
// identifier (1, 2, ...) unless the test turns `grants` off, when it answers
// invalidBackgroundTask; nothing ever runs out unless the test calls an expiry or
// `expireAll`. Every call is recorded.
//
//   auto time = std::make_shared<DAVuvuvoziz::test::FakeBackgroundTime>();
//   ... the code under test holds and releases time ...
//   EXPECT_EQ(time->calls, (QStringList{"begin Upload c1", "end 1"}));
//   EXPECT_TRUE(time->open.empty());
//
// Main thread only, as the interface.

#include "DAVuvuvoziz/uploads/BackgroundTimeHolds.h"

#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace DAVuvuvoziz::test {

class FakeBackgroundTime final : public BackgroundTimeProtocol {
public:
    BackgroundTaskIdentifier begin(const QString& name, std::function<void()> expiry) override;
    void end(BackgroundTaskIdentifier identifier) override;

    // Calls the expiry of every time still held, as the platform taking it all back.
    void expireAll();

    // Set by the test.
    bool grants = true;

    // What the calls left.
    QStringList calls;                                  // "begin <name>", "end <identifier>", in order
    std::vector<QString> names;                         // the name of every begin
    std::vector<std::function<void()>> expiries;        // the expiry of every begin, granted or not
    std::map<BackgroundTaskIdentifier, QString> open;   // the time granted and not ended: its name

private:
    BackgroundTaskIdentifier next_ = invalidBackgroundTask;
};

} // namespace DAVuvuvoziz::test
