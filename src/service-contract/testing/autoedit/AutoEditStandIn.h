#pragma once
// The service's auto edit, as tests meet it: works on the edits an EditsAndSyncStandIn
// holds with the clips of a FootageStandIn. A new edit is "transcribing" until every one
// of its clips has words ("progress.clipsReady" counts them), then "cutting", then
// "ready" with a cut the CutWriter made as its project; an unknown or deleted clip fails
// it as "clips_missing", clips without any words as "no_footage".
//
// A clip's words are those set with FootageStandIn::setWords; a clip without them is
// transcribed, once its upload is complete, from its uploaded audio track (else from the
// clip's file) by the speech layer, and its words are then set so.
//
//   ServiceStandIn service;
//   EditsAndSyncStandIn edits(service);
//   FootageStandIn footage(service);
//   AutoEditStandIn cutting(edits, footage, {.pace = AutoEditStandIn::Pace::manual});
//   ... createEdits through a Client ...
//   cutting.runCuts();
//
// The stand-ins must outlive it. Its work runs on the server's thread before answers
// (see Pace), or on the caller's in runCuts.

#include "service-contract/testing/EditsAndSyncStandIn.h"
#include "service-contract/testing/FootageStandIn.h"

#include <memory>

namespace PelloraAPIContract::Testing {

class AutoEditStandIn {
public:
    enum class Pace {
        perSync, // each edit moves one phase on before each "sync" answer
        atOnce,  // each edit goes as far as it can before each "sync", "getEdit" and "listEdits" answer
        manual,  // only runCuts moves edits on
    };
    struct Options {
        Pace pace = Pace::perSync;
    };

    AutoEditStandIn(EditsAndSyncStandIn& edits, FootageStandIn& footage);
    AutoEditStandIn(EditsAndSyncStandIn& edits, FootageStandIn& footage, Options options);
    ~AutoEditStandIn();
    AutoEditStandIn(const AutoEditStandIn&) = delete;
    AutoEditStandIn& operator=(const AutoEditStandIn&) = delete;

    // Moves every edit as far as it can go now: to "ready" or "failed", or it stays
    // "transcribing" while a clip is still uploading.
    void runCuts();

    struct State;

private:
    EditsAndSyncStandIn& edits_;
    std::shared_ptr<State> state_;
};

} // namespace PelloraAPIContract::Testing
