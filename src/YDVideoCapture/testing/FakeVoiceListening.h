#pragma once
// A speech listener for tests of voice follow: its availability and model download are
// scripted (and may be held), and each `listen` gives a stream the test feeds by hand.
//
//   auto listener = std::make_shared<FakeVoiceListening>();
//   listener->availabilityAnswers = {VoiceAvailability::ready(QLocale("en_US"))};
//   listener->hear({"hello there", false});  listener->failListening();
//
// Main thread only.

#include "YDVideoCapture/voice/VoiceListening.h"
#include "platform/runtime/Continuation.h"

#include <deque>
#include <vector>

namespace YDVideoCapture::testing {

class FakeVoiceListening final : public VoiceListening {
public:
    // Answered in order; the last one again when the list runs out.
    std::deque<VoiceAvailability> availabilityAnswers{VoiceAvailability::ready(QLocale(QLocale::English, QLocale::UnitedStates))};
    std::exception_ptr downloadFailure;
    bool holdDownload = false;

    std::vector<QString> askedScripts;
    std::vector<QLocale> downloads;
    std::vector<QLocale> listened;
    int stops = 0;

    void releaseDownloads();
    // Into the newest listening stream.
    void hear(const Heard& heard);
    void failListening();

    runtime::Task<VoiceAvailability> availability(QString script) override;
    runtime::Task<void> downloadModel(QLocale locale) override;
    runtime::AsyncChannel<Heard> listen(QLocale locale) override;
    void stop() override;

private:
    std::vector<runtime::Continuation<void>> heldDownloads_;
    std::optional<runtime::AsyncChannel<Heard>> stream_;
};

} // namespace YDVideoCapture::testing
