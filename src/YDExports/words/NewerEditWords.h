#pragma once
// The texts shown for an edit saved by a newer version of the application (the editor
// host's notices, the edits list's alert, the editor's update view), in one place, and
// the small localized-text function the export texts and the editor host use.
//
//   alert.title = NewerEditWords::updateTitle();
//   alert.message = NewerEditWords::savedWithNewerVersion(appName);
//
// Every text is looked up by its English wording in the application's main string table
// ("Localizable" in its resources) for the user's language; without a translation the
// English wording is shown. Main thread (the table is read on first use).

#include "foundation/YDPlatformInterface/DeviceWords.h"

#include <QString>

namespace YDExports::NewerEditWords {

QString updateTitle();  // "Update to open this edit"
QString updateButton(); // "Update"
QString backButton();   // "Back"
QString notNowButton(); // "Not Now"
// "This edit was saved with a newer version of <app name>."
QString savedWithNewerVersion(const QString& appName);
// "This edit was changed in a newer version of <app name>. Update the app to keep
// editing it. Your changes stay on this Mac." (or "on this phone." for iPhone).
QString changedInNewerVersion(const QString& appName, YDPlatformInterface::DeviceWords device);

// Any text by its English wording, looked up as above.
QString localizedText(const QString& english);

} // namespace YDExports::NewerEditWords
