#pragma once
// The desktop's own small services: the machine's model and system version texts, where
// new takes come from (the camera screen and files, no camera roll) and the add-footage
// action that hands an upload request to whoever answers "Upload Files…" above the
// screen that asks.
//
//   MacTakes takes;
//   takes.addFootage(videoId, pageView);  // the shell's file panel, or a log line
//   QString version = MacDevice::systemVersion(15, 0, 0);  // "15.0"
//
// Main thread, except the pure texts.

#include "Pellora/desktop/DroppedItem.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

namespace Pellora {

namespace MacDevice {
// The machine's model name from the firmware's product record; none when unreadable.
std::optional<QString> model();
// The bytes up to the first zero byte, as UTF-8 with bad sequences repaired; none when
// there are no bytes.
std::optional<QString> modelText(const QByteArray& bytes);
// "15.0" for 15.0.0, "14.7.1" for 14.7.1.
QString systemVersion(int major, int minor, int patch);
} // namespace MacDevice

// Answers "Upload Files…" for the screens inside it (the main window shell).
class UploadFilesAnswering {
public:
    virtual ~UploadFilesAnswering() = default;
    virtual bool canUploadFiles() const = 0;
    virtual void uploadFiles(const std::optional<UploadRequest>& request) = 0;
};

struct MacTakes {
    // This computer films takes with the camera screen, which says so itself when there
    // is no camera; takes come in from files as well.
    bool films = true;
    // There is no camera roll to pick takes from.
    bool hasCameraRoll = false;

    static void logNoCamera();
    // An upload request for the video (or the library without a folder) sent to the
    // first answerer of "Upload Files…" from `responder` outwards; logged when none.
    static void addFootage(const std::optional<QString>& videoId, QWidget* responder);
    // The answerer `addFootage` would reach from `responder`, if any.
    static UploadFilesAnswering* uploadFilesTarget(QWidget* responder);
};

} // namespace Pellora
