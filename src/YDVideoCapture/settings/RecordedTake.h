#pragma once
// A take the camera screen kept: its id, its file, its length and the size of its
// upright picture. The recording model makes it from the session's result.
//
//   RecordedTake take{.id = QUuid::createUuid(), .url = file, .duration = 4.2, .size = {1080, 1920}};
//
// A plain value; any thread.

#include <QSizeF>
#include <QUrl>
#include <QUuid>

namespace YDVideoCapture {

struct RecordedTake {
    QUuid id;
    QUrl url;
    double duration = 0; // seconds
    // The upright picture in pixels (width and height after the take's quarter turn).
    QSizeF size;
    bool operator==(const RecordedTake&) const = default;
};

} // namespace YDVideoCapture
