#pragma once
// What the takes-done screen shows: the new takes in filming order and the video they go
// to (none: the library), with its title and status line.
//
//   title->setText(done.title());                   // "3 new takes"
//   status->setText(TakesDone::statusText(false, done.destination));
//
// A plain value; texts are translated, so read them on the main thread.

#include <QString>

#include <optional>
#include <vector>

namespace Pellora {

struct TakesDone {
    struct Take {
        QString clipId; // also its upload's id
        std::optional<double> seconds;
        bool operator==(const Take&) const = default;
    };

    std::vector<Take> takes;
    std::optional<QString> destination;

    // "1 new take", "3 new takes".
    QString title() const;
    // "Uploading to your library", "Uploaded to Morning vlog".
    static QString statusText(bool uploaded, const std::optional<QString>& destination);

    bool operator==(const TakesDone&) const = default;
};

} // namespace Pellora
