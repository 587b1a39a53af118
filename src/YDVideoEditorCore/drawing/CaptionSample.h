#pragma once
// A self-contained caption for one look and a sample text, which the caption-look
// gallery plays and photographs: a root layer holding one caption line whose words
// follow each other every 0.45 s, its duration, and the moment to show when still.
// Built with a fresh layer builder; main thread or any one thread.
//
//     if (const auto sample = CaptionSample::build(look, preset, "Hello world", 40, 360, 640, 0.64))
//         card.setPicture(OverlayLayerBuilder::snapshot(*sample->layer, sample->restTime));

#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "edit-model/YDVideoEditModel/CaptionPreset.h"
#include "platform/layers/Layer.h"

#include <QString>

#include <optional>

namespace YDVideoEditorCore {

struct CaptionSample {
    layers::LayerPtr layer;
    double duration = 0;
    double restTime = 0;

    // None without words or for a size that is not positive.
    static std::optional<CaptionSample> build(const YDVideoEditModel::CaptionLook& look,
                                              YDVideoEditModel::CaptionPreset preset, const QString& text,
                                              double fontSize, double width, double height, double position);
};

} // namespace YDVideoEditorCore
