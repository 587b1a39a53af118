#pragma once
// The continued-processing scheduler this application installs: a desktop process is
// never suspended, so long work runs while the application is in front and no system
// task is ever granted. Callers fall back to background time (the export center) or to
// running in front (working copies of takes).
//
//   auto scheduler = std::make_shared<ForegroundProcessing>();
//   scheduler->request(jobId, title, subtitle);   // false: no launch will follow
//
// Main thread only.

#include "PelloraCore/values/ContinuedProcessing.h"

namespace YDExports {

using PelloraCore::ContinuedProcessingProtocol;
using PelloraCore::ContinuedTaskHandle;

class ForegroundProcessing final : public ContinuedProcessingProtocol {
public:
    // Keeps nothing: no launch ever comes.
    void registerLaunchHandler(std::function<void(std::shared_ptr<ContinuedTaskHandle>)>) override {}
    bool request(const QString&, const QString&, const QString&) override { return false; }
    void withdraw(const QString&) override {}
};

} // namespace YDExports
