#pragma once
// The first lines of a test: it publishes the table the test sends (`subject`) and
// counts the clips of the last ask; it reads nothing itself.
//
//   auto lines = std::make_shared<PelloraCore::testing::FakeFirstLines>();
//   lines->subject.send({{"clip-1", "Hello there."}});
//
// Main thread only, as the interface.

#include "PelloraCore/footage/ClipFirstLines.h"
#include "platform/runtime/Subject.h"

#include <cstddef>

namespace PelloraCore::testing {

class FakeFirstLines final : public ClipFirstLinesProtocol {
public:
    ClipLines lines() const override { return subject.value(); }
    runtime::Publisher<ClipLines> linesPublisher() const override { return subject.publisher(); }
    void start() override {}
    void ask(const std::vector<PelloraAPIContract::Components::Schemas::Clip>& clips) override { asked = clips.size(); }

    runtime::CurrentValueSubject<ClipLines> subject{ClipLines{}};
    // The clips of the last ask.
    std::size_t asked = 0;
};

} // namespace PelloraCore::testing
