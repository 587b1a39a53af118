#pragma once
// Shared by the toolkit's tests: a temporary folder for real database files, and a
// gate that holds a database thread until the test opens it.

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace sql::test {

class TemporaryFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString path(const QString& name) const { return QDir(folder_.path()).filePath(name); }

private:
    QTemporaryDir folder_;
};

// A one-way gate: threads wait() until the test calls open(). The wait gives up after a
// long while so that a broken test fails instead of hanging.
class Gate {
public:
    Gate() : future_(promise_.get_future().share()) {}
    void open()
    {
        if (!opened_.exchange(true))
            promise_.set_value();
    }
    bool wait() const { return future_.wait_for(std::chrono::seconds(30)) == std::future_status::ready; }
    bool isOpen() const { return opened_.load(); }

private:
    std::promise<void> promise_;
    std::shared_future<void> future_;
    std::atomic<bool> opened_{false};
};

} // namespace sql::test
