/*
 * Looks up each notice by its English wording and falls back to that wording when the bundle
 * cannot be opened. The sentences that name the application are translated first and filled in
 * afterwards, so the lookup key holds the placeholder and not the name.
 */
#include "YDExports/words/NewerEditWords.h"

#include "platform/ui/parts/Bundle.h"

#include <optional>

namespace YDExports::NewerEditWords {

namespace {

const std::optional<ui::Bundle>& mainBundle()
{
    // Opened once, on first use. A failed open is kept as well, so later calls return English
    // without trying again.
    static const std::optional<ui::Bundle> bundle = ui::Bundle::open(ui::Bundle::mainResourcePath());
    return bundle;
}

// One localized sentence with the name as its one argument, so a translation can move it.
QString withName(const QString& format, const QString& name)
{
    return ui::formatLocalized(localizedText(format), QStringList{name});
}

} // namespace

QString localizedText(const QString& english)
{
    const auto& bundle = mainBundle();
    return bundle ? bundle->localizedString(english) : english;
}

QString updateTitle() { return localizedText(QStringLiteral("Update to open this edit")); }
QString updateButton() { return localizedText(QStringLiteral("Update")); }
QString backButton() { return localizedText(QStringLiteral("Back")); }
QString notNowButton() { return localizedText(QStringLiteral("Not Now")); }

QString savedWithNewerVersion(const QString& appName)
{
    return withName(QStringLiteral("This edit was saved with a newer version of %@."), appName);
}

QString changedInNewerVersion(const QString& appName, YDPlatformInterface::DeviceWords device)
{
    // Each device has a whole sentence as its own key, and any device other than `mac` gets the
    // phone wording.
    return device == YDPlatformInterface::DeviceWords::mac
        ? withName(QStringLiteral("This edit was changed in a newer version of %@. Update the app to keep editing it. "
                                  "Your changes stay on this Mac."),
                   appName)
        : withName(QStringLiteral("This edit was changed in a newer version of %@. Update the app to keep editing it. "
                                  "Your changes stay on this phone."),
                   appName);
}

} // namespace YDExports::NewerEditWords
