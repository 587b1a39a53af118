#pragma once
// The support client of a test: it publishes the state the test sends (`subject`), sends
// nothing to the service, and writes each submit, resend and acknowledgement as a line in
// `calls` ("submit", "resend <submission id>", "acknowledge").
//
//   auto support = std::make_shared<PelloraCore::testing::FakeSupportClient>();
//   ... the code under test submits ...
//   EXPECT_EQ(support->calls, QStringList{"submit"});
//
// Main thread only, as the interface.

#include "PelloraCore/account/SupportClient.h"
#include "platform/runtime/Subject.h"

#include <QStringList>

namespace PelloraCore::testing {

class FakeSupportClient final : public SupportClientProtocol {
public:
    SupportState state() const override { return subject.value(); }
    runtime::Publisher<SupportState> statePublisher() const override { return subject.publisher(); }
    void start() override {}
    void edit(QString, QString) override {}
    runtime::Task<void> submit() override
    {
        calls << QStringLiteral("submit");
        co_return;
    }
    runtime::Task<void> resendUnconfirmed() override
    {
        calls << QStringLiteral("resend ") + subject.value().draft.submissionId;
        co_return;
    }
    void acknowledgeSent() override { calls << QStringLiteral("acknowledge"); }
    void reset() override {}

    runtime::CurrentValueSubject<SupportState> subject{SupportState{}};
    QStringList calls;
};

} // namespace PelloraCore::testing
