#pragma once
// File modes that hold for a test run as root. Root passes over every mode bit through
// two capabilities (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH); for the guard's life the
// calling thread, and only it, goes without them, so it meets the modes of the files the
// process made as their owner does: a folder of mode 0600 lists its names and lets
// nothing in it be looked at, one of 0000 cannot be opened. A thread that never had the
// capabilities (any other user) meets the modes already, and the guard changes nothing.
//
//   const runtime::test::OwnerPermissions owner;
//   ASSERT_TRUE(owner.reason().isEmpty()) << owner.reason().toStdString();
//   ::chmod(folder, 0600);   // then walk it on this thread
//
// Made and destroyed on the thread whose calls are to meet the modes; work that hops to
// another thread passes over them there.

#include <QString>

#include <cstdint>

namespace runtime::test {

class OwnerPermissions {
public:
    OwnerPermissions();
    ~OwnerPermissions();
    OwnerPermissions(const OwnerPermissions&) = delete;
    OwnerPermissions& operator=(const OwnerPermissions&) = delete;

    // Why the capabilities could not be given up; empty when the modes hold.
    QString reason() const { return reason_; }

private:
    QString reason_;
    // The capabilities' bits this guard took out of the thread's effective set.
    std::uint32_t dropped_ = 0;
};

} // namespace runtime::test
