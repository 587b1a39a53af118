#pragma once
// The stand-in service's plain cut: an edit document made from clips' words with the
// edit model, the same words always giving the same document.
//
// Clips play in the order given. A clip's words fall into sentences, split after a
// word ending in ".", "!" or "?" and at pauses of 0.7 s or more; with `removeFillers`,
// "um", "uh", "erm" and "hmm" are cut; pauses over 0.4 s are shortened to 0.15 s. A
// pause is quiet in the sound, not only a gap between words: where the clip's quiet
// stretches are known, only those are cut, so sound the recognizer heard no words in
// stays (a gap between words with sound in it is no pause, and sound before the first
// word or after the last is kept too). Without them every gap between words counts as
// quiet. Each kept stretch (never crossing a sentence, a cut filler or a shortened
// pause) becomes one timeline clip of its source; the transcripts hold every clip's
// words; captions are on when the options ask for them. The summary counts the
// shortened pauses and the cut fillers, judged by "rules".
//
//   auto cut = CutWriter::write(editId, {{clipId, words, duration}}, edit.options);
//   if (!cut) ... no words at all ...
//   edit.project = cut->document;

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"
#include "service-contract/testing/autoedit/QuietStretches.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include <QString>

namespace PelloraAPIContract::Testing {

struct CutSource {
    QString clipId; // a UUID: the timeline clips' source
    std::vector<Components::Schemas::Word> words;
    // The clip's length, when known; the last clip edge stays inside it.
    std::optional<double> durationSeconds;
    // Where its sound is quiet, in order (QuietStretches); none when the sound was not
    // read: then every gap between words counts as quiet.
    std::optional<std::vector<QuietStretch>> quiet = std::nullopt;
};

struct Cut {
    YDVideoEditModel::EditProject project;
    Components::Schemas::EditDocument document; // the project as written
    Components::Schemas::EditSummary summary;
};

// The cut cannot be made into a valid document (a clip id that is no UUID, more clips
// or words than a document holds).
class CutFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CutWriter {
public:
    static constexpr double sentencePause = 0.7;
    static constexpr double longPause = 0.4;
    static constexpr double keptPause = 0.15;

    // None when the clips have no words at all. Throws CutFailed.
    static std::optional<Cut> write(const QString& editId, const std::vector<CutSource>& sources,
                                    const Components::Schemas::StoredEditOptions& options);

    static bool isFiller(const QString& word);
    static bool endsSentence(const QString& word);
};

} // namespace PelloraAPIContract::Testing
