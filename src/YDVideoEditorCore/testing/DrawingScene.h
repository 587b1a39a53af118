#pragma once
// A composed 1080 x 1920 scene for looking at and timing the drawing engine: colour
// bars as the main clip cut out by an oval mask over a gradient picture behind it, a
// video layer of a moving square cut out by a rounded mask, text overlays and a caption line, all built through
// the real flat-overlay, element and overlay-tree code.

#include "YDVideoEditorCore/drawing/OverlayBurner.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "YDVideoEditorCore/composition/LayeredTypes.h"

#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "edit-model/YDVideoEditModel/EditProject.h"

#include <map>
#include <memory>

namespace YDVideoEditorCore::testing {

struct DrawingScene {
    QSizeF renderSize;
    YDVideoEditModel::EditProject project;
    OverlayImages images;
    std::shared_ptr<const LayeredInstruction> instruction;
    std::map<media::TrackID, QImage> sources;
    double time = 0;

    // `texts` text overlays (up to three) and captions in `look`; the video layer is
    // always cut out by its mask; the main clip, and the picture behind it, only with
    // `maskedMain`.
    static DrawingScene make(const YDVideoEditModel::CaptionLook& look, int texts = 2, bool maskedMain = true);
};

// Three caption looks to compare: a stroked, shadowed upper-case look with a growing
// active word; a boxed look with a coloured active word; a glowing look with plates.
std::vector<std::pair<QString, YDVideoEditModel::CaptionLook>> sampleCaptionLooks();

// The instruction's frame at the scene's time.
QImage composeSceneFrame(const DrawingScene& scene);
// The scene's overlay tree (its captions) burned over `frame`.
void burnOverlays(QImage& frame, OverlayBurner& burner, double time);

} // namespace YDVideoEditorCore::testing
