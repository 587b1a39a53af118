#pragma once
// The optional parts of the editor whose panels live in files of their own: empty spots,
// show cuts and unmatched images. The screen decides once, when its view loads, which of
// them the effective features allow, asks its `makeOptionalParts` for those, and keeps
// what comes back. Each part is an EditorFeature (told the editor's events in the fixed
// order: safe zones, empty spots, show cuts, unmatched images) plus the few operations
// the screen routes to it: timeline taps, the Show cuts command, the host's add-overlay.
// An entry left empty does nothing; a part left out is absent.
//
//     screen->makeOptionalParts = [](const EditorOptionalParts::Inputs& in) {
//         EditorOptionalParts parts;
//         if (in.wantsShowCuts) parts.showCuts = makeShowCutsPart(in.context, in.featureParts);
//         return parts;
//     };
//
// Main thread.

#include "YDVideoEditor/EditorFeature.h"
#include "edit-model/YDVideoEditModel/EmptySpot.h"

#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QRectF>

class QWidget;

namespace YDVideoEditor {

struct EditorContext;
struct EditorFeatureParts;

struct EditorOptionalParts {
    // Where a part puts its views: over `root`, under `toast`, along the bottom panel
    // guide (`panelGuide`, in root coordinates, zero height).
    struct Placement {
        QWidget* root = nullptr;
        QWidget* toast = nullptr;
        QRectF panelGuide;
    };

    struct EmptySpots {
        std::shared_ptr<EditorFeature> feature;
        std::function<void(const Placement&)> install;
        // The shown project's empty spots, given once while the view loads.
        std::function<void(const std::vector<YDVideoEditModel::EmptySpot>&)> showSpots;
        std::function<void(const QUuid& lineID)> openSpot;
        // Whether the panel shows a single spot (not the spots still to fill).
        std::function<bool()> showsSingleSpot;
        // Hides the preview's spot placeholder and clears the panel's content.
        std::function<void()> clearSpot;
    };
    struct ShowCuts {
        std::shared_ptr<EditorFeature> feature;
        std::function<void(const Placement&)> install;
        std::function<void(const QUuid& pieceID)> openPiece;
        // Stops a piece playing alone, clears the timeline's selected piece and the
        // panel's content.
        std::function<void()> closePiece;
        std::function<bool()> isOn;
        std::function<bool()> canToggle;
        std::function<void()> toggle;
    };
    struct UnmatchedImages {
        std::shared_ptr<EditorFeature> feature;
        std::function<void(const Placement&)> install;
        // Adds the unmatched image of that id as an overlay; nothing for an unknown id.
        std::function<void(const QUuid& imageID)> addAsOverlay;
        // Whether the no-match panel shows an image now.
        std::function<bool()> showsImage;
    };

    // What the maker is given: the shared parts, and which parts the features allow.
    struct Inputs {
        const EditorContext& context;
        const EditorFeatureParts& featureParts;
        bool wantsEmptySpots = false;
        bool wantsShowCuts = false;
        bool wantsUnmatchedImages = false;
    };

    std::optional<EmptySpots> emptySpots;
    std::optional<ShowCuts> showCuts;
    std::optional<UnmatchedImages> noMatch;
};

} // namespace YDVideoEditor
