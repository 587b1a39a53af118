#pragma once
// One page of the take preview: the take, its texts, where it starts and ends, its marks
// and its words.
//
//   PreviewItem{.clipId = id, .title = clip.name, .subtitle = video.name};
//
// A plain value.

#include "PelloraUI/tokens/PelloraText.h"

#include <QString>

#include <optional>
#include <vector>

namespace Pellora {

struct PreviewItem {
    QString clipId;
    QString title;
    QString subtitle;
    double start = 0;           // seconds
    std::optional<double> end;  // seconds; none plays to the end
    std::vector<double> marks;  // seconds
    std::optional<PelloraUI::PelloraText> words;

    bool operator==(const PreviewItem&) const = default;
};

} // namespace Pellora
