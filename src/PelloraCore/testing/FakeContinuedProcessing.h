#pragma once
// The system's continued processing in a test. A request is refused, as on this desktop,
// unless the test turns `grants` on; a granted task starts only when the test launches a
// handle (its own, or a FakeContinuedTask through `start`). Every request and withdrawal
// is recorded.
//
//   auto scheduler = std::make_shared<PelloraCore::testing::FakeContinuedProcessing>();
//   scheduler->grants = true;
//   ... the code under test requests "uploads" ...
//   auto task = scheduler->start("uploads");
//   EXPECT_EQ(task->finishes, std::vector<bool>{true});
//
// FakeContinuedTask records what the code under test does with its task, and keeps the
// expiration handler for the test to call as the system would.
//
// Main thread only, as the interface.

#include "PelloraCore/values/ContinuedProcessing.h"

#include <functional>
#include <memory>
#include <vector>

namespace PelloraCore::testing {

class FakeContinuedTask final : public ContinuedTaskHandle {
public:
    explicit FakeContinuedTask(QString identifier) : identifier_(std::move(identifier)) {}

    QString identifier() const override { return identifier_; }
    void update(const QString& title, const QString& subtitle, double completed) override;
    void setExpirationHandler(std::function<void()> handler) override { expire = std::move(handler); }
    void finish(bool success) override { finishes.push_back(success); }

    struct Update {
        QString title;
        QString subtitle;
        double completed = 0;
        // "<title> | <subtitle> | <completed>"
        QString text() const;
    };
    std::vector<Update> updates;
    std::vector<bool> finishes;
    std::function<void()> expire;

private:
    QString identifier_;
};

class FakeContinuedProcessing final : public ContinuedProcessingProtocol {
public:
    void registerLaunchHandler(std::function<void(std::shared_ptr<ContinuedTaskHandle>)> handler) override
    {
        launch_ = std::move(handler);
    }
    bool request(const QString& identifier, const QString& title, const QString& subtitle) override;
    void withdraw(const QString& identifier) override { withdrawn.push_back(identifier); }

    // Hands the handle to the registered launch handler, as the system starting the task.
    void launch(std::shared_ptr<ContinuedTaskHandle> handle) const;
    // Launches a new task under the identifier and gives it to the test.
    std::shared_ptr<FakeContinuedTask> start(const QString& identifier) const;

    // Set by the test.
    bool grants = false;

    // What the calls left.
    std::vector<QString> requested; // the identifier of every request
    std::vector<QString> requests;  // every request as "<identifier> | <title> | <subtitle>"
    std::vector<QString> withdrawn;

private:
    std::function<void(std::shared_ptr<ContinuedTaskHandle>)> launch_;
};

} // namespace PelloraCore::testing
