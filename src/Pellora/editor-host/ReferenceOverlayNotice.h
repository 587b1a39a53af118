#pragma once
// What the editor window says, once, about copying a reference video's overlays into an
// opened edit: that the reference showed none, that they could not be read, how many
// placed overlays are guesses (with the first guessed image, so the host can offer to
// act on it), or how many were left out. Nothing when every overlay was placed or
// overlays were not copied.
//
//   if (auto notice = ReferenceOverlayNotice::make(setup.referenceParts, setup.referenceOverlays, unmatched))
//       showToast(notice->text, notice->guess);
//
// Pure; any thread.

#include "PelloraCore/edits/EditsAPIProtocol.h"
#include "PelloraUI/tokens/PelloraText.h"
#include "YDVideoEditor/host/EditorHostTypes.h"

#include <QUuid>
#include <optional>
#include <vector>

namespace Pellora {

struct ReferenceOverlayNotice {
    PelloraUI::PelloraText text; // the leading sentence strong
    std::optional<QUuid> guess;  // the first image placed by guess

    bool operator==(const ReferenceOverlayNotice&) const = default;

    static std::optional<ReferenceOverlayNotice>
    make(const std::vector<PelloraCore::ReferencePart>& parts,
         const std::optional<std::vector<PelloraCore::ReferenceOverlay>>& overlays,
         const std::vector<YDVideoEditor::UnmatchedImage>& unmatched);

    // "The overlay is a guess." / "1 of N overlays is a guess." / "U of N overlays are guesses."
    static QString guessSentence(qsizetype guessed, qsizetype total);
    // "The overlay was left out." / "1 of N overlays was left out." / "M of N overlays were left out."
    static QString leftOutSentence(qsizetype missed, qsizetype total);
};

} // namespace Pellora
