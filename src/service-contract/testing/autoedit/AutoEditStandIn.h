#pragma once
// The service's auto edit, as tests meet it: works on the edits an EditsAndSyncStandIn
// holds with the clips of a FootageStandIn. A new edit is "transcribing" until every one
// of its clips has words ("progress.clipsReady" counts them), then "cutting", then
// "ready" with a cut the CutWriter made as its project; an unknown or deleted clip fails
// it as "clips_missing", clips without any words as "no_footage".
//
// A clip's words are those set with FootageStandIn::setWords; a clip without them is
// transcribed, once its upload is complete, from its uploaded audio track (else from the
// clip's file) by the speech layer, and its words are then set so, with where that sound
// is quiet (FootageStandIn::setQuiet): its cut takes out only quiet, never sound the
// recognizer found no words in. A clip whose words were set without it has every gap
// between words counted as quiet. Hearing takes as long
// as the take (minutes for a long one), so it runs on the stand-in's own thread, one clip
// after another, never inside a request: the server answers every other call meanwhile,
// and the edit stays "transcribing" until its clips' words are in.
//
//   ServiceStandIn service;
//   EditsAndSyncStandIn edits(service);
//   FootageStandIn footage(service);
//   AutoEditStandIn cutting(edits, footage, {.pace = AutoEditStandIn::Pace::manual});
//   ... createEdits through a Client ...
//   cutting.runCuts();
//
// The stand-ins must outlive it. Its work runs on the server's thread before answers
// (see Pace), or on the caller's in runCuts; the hearing on its own thread, which a
// hearing under way leaves as the stand-in goes.

#include "service-contract/PelloraAPIContract/FootageSchemas.h"
#include "service-contract/testing/EditsAndSyncStandIn.h"
#include "service-contract/testing/FootageStandIn.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace PelloraAPIContract::Testing {

class AutoEditStandIn {
public:
    enum class Pace {
        perSync, // each edit moves one phase on before each "sync" answer (the hearing goes on meanwhile)
        atOnce,  // each edit goes as far as it can, its hearing waited for, before each "sync", "getEdit" and "listEdits" answer
        manual,  // only runCuts moves edits on
    };
    // The words heard in a media file, on the hearing thread; `cancelled` turns true as
    // the stand-in goes. Throws speech::SpeechError for sound that cannot be heard.
    using Hear = std::function<std::vector<Components::Schemas::Word>(const QString& file,
                                                                      const std::function<bool()>& cancelled)>;
    struct Options {
        Pace pace = Pace::perSync;
        // The speech layer's recognizer unless given.
        Hear hear;
    };

    AutoEditStandIn(EditsAndSyncStandIn& edits, FootageStandIn& footage);
    AutoEditStandIn(EditsAndSyncStandIn& edits, FootageStandIn& footage, Options options);
    ~AutoEditStandIn();
    AutoEditStandIn(const AutoEditStandIn&) = delete;
    AutoEditStandIn& operator=(const AutoEditStandIn&) = delete;

    // Moves every edit as far as it can go now: to "ready" or "failed", or it stays
    // "transcribing" while a clip is still uploading. Waits for the hearing of clips that
    // are in.
    void runCuts();

    struct State;

private:
    EditsAndSyncStandIn& edits_;
    std::shared_ptr<State> state_;
};

} // namespace PelloraAPIContract::Testing
