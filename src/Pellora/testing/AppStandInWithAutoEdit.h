#pragma once
// The service as the whole application meets it on this machine: every face of
// AppStandIn, and the auto edit that cuts an edit from the uploaded clips' words
// (AutoEditStandIn, at its pace per sync answer). The `pellora-stand-in` program serves
// it for `pellora --stand-in`; tests start one in-process and hand its origin to
// `pellora --stand-in-origin=`.
//
//   Pellora::testing::AppStandInWithAutoEdit service({.onboarded = true, .seed = SampleVideo::addTo});
//   QProcess::start(pellora, {"--stand-in-origin=" + service.origin().toString()});
//
// Answers run on the server's thread; the hearing on the auto edit's own, which stops as
// the stand-in goes.

#include "Pellora/testing/AppStandIn.h"
#include "service-contract/testing/autoedit/AutoEditStandIn.h"

namespace Pellora::testing {

class AppStandInWithAutoEdit : public AppStandIn {
public:
    explicit AppStandInWithAutoEdit(Options options);
    AppStandInWithAutoEdit() : AppStandInWithAutoEdit(Options{}) {}

    PelloraAPIContract::Testing::AutoEditStandIn cutting;
};

} // namespace Pellora::testing
