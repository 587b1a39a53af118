#pragma once
// One item of the take preview: the clip (or library video) it plays, its titles, where
// it starts and ends, the marks on its scrubber and its words. Plain value.

#include <QString>

#include <optional>
#include <vector>

namespace Pellora {

struct PreviewItem {
    QString clipId;
    QString title;
    QString subtitle;
    double start = 0;
    std::optional<double> end;
    std::vector<double> marks;
    std::optional<QString> words;

    bool operator==(const PreviewItem&) const = default;
};

} // namespace Pellora
