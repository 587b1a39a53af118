#pragma once
// The values behind the captions panel: its tabs and which the features offer, the looks
// its gallery lists (the presets, then the workspace's saved looks) and which one the
// captions wear now, the words every look card writes, and the caption lines the Words
// tab lists, in which hidden words stay so they can be shown again.
//
//     for (CaptionTab tab : availableCaptionTabs(features)) strip.add(title(tab));
//
// Plain values and functions; main thread by use.

#include "YDVideoEditor/host/EditorHostTypes.h"
#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "edit-model/YDVideoEditModel/CaptionPreset.h"
#include "edit-model/YDVideoEditModel/EditCaptions.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "edit-model/YDVideoEditModel/values/VideoEditorFeatures.h"

#include <QImage>
#include <QUuid>

#include <optional>
#include <span>
#include <vector>

namespace YDVideoEditModel {
struct EditProject;
}

namespace YDVideoEditor {

enum class CaptionTab { looks, font, style, highlight, motion, words };

QString title(CaptionTab tab);
// Whether the visible features offer the tab.
bool isAvailable(CaptionTab tab, YDVideoEditModel::VideoEditorFeatures visible);
// The available tabs in case order.
std::vector<CaptionTab> availableCaptionTabs(YDVideoEditModel::VideoEditorFeatures visible);

struct CaptionGalleryEntry {
    QString name;
    YDVideoEditModel::CaptionLook look;
    YDVideoEditModel::CaptionPreset preset = YDVideoEditModel::CaptionPreset::pop;
    std::optional<QUuid> savedID;

    // Whether the captions wear this entry: by saved id when they came from a saved
    // look, else by preset among the presets' entries.
    bool matches(const YDVideoEditModel::EditCaptions& captions) const;
    bool operator==(const CaptionGalleryEntry&) const = default;
};

// The ten presets, then (when look saving is visible) the saved looks in their order.
std::vector<CaptionGalleryEntry> galleryEntries(std::span<const SavedCaptionLook> savedLooks,
                                                YDVideoEditModel::VideoEditorFeatures visible);
// The card index chosen for the captions: 0 ("None") when they are off, else one past
// the first matching entry, else none.
std::optional<int> chosenGalleryCard(std::span<const CaptionGalleryEntry> entries,
                                     const YDVideoEditModel::EditCaptions& captions);

// The one caption palette: text, outline, glow, box, keyword, plate, spoken-word and
// single-word colours all offer these twelve.
struct CaptionColor {
    QString hex;
    QString name;
    static const std::vector<CaptionColor>& swatches();
    bool operator==(const CaptionColor&) const = default;
};

// The 18 x 18 pt colour dot of a "#RRGGBB" colour, drawn once per text for the process;
// none when the text is not a colour. Main thread.
std::optional<QImage> swatchImage(const QString& hex, double devicePixelRatio = 1);

// The first three words' texts joined by spaces; the standard sample without words.
QString gallerySampleText(std::span<const YDVideoEditModel::TimelineWord> words);
// The project's caption lines as if no word were hidden.
std::vector<YDVideoEditModel::CaptionLine> captionLinesShowingAllWords(const YDVideoEditModel::EditProject& project);

} // namespace YDVideoEditor
