#pragma once
// What the desktop says of its look and accessibility, read from the values its settings
// portal reports (org.freedesktop.portal.Settings), and the trait settings they make.
//
// The portal answers with namespaces of keys, each value a D-Bus variant; a desktop of
// its own kind says it in its own namespace:
// - every current portal: "org.freedesktop.appearance" `color-scheme` (0 no preference,
//   1 prefer dark, 2 prefer light), `contrast` (1 higher) and `reduced-motion` (1 reduced);
// - GNOME: "org.gnome.desktop.interface" `text-scaling-factor`, `enable-animations` and
//   `color-scheme` ("prefer-dark", which older portals do not put in the common
//   namespace), and "org.gnome.desktop.a11y.interface" `high-contrast`;
// - KDE: "org.kde.kdeglobals.General" `font` (a font description whose size against
//   Plasma's 10 points is the text scale) and "org.kde.kdeglobals.KDE"
//   `AnimationDurationFactor` (0 is no animation); KDE's values arrive as text.
//
//   ui::DesktopValues values;
//   values.take(u"org.gnome.desktop.interface", u"text-scaling-factor", 1.5);
//   settings = values.applied(settings);   // textSize accessibilityMedium
//
// Values are outside data: a value of another type, out of its range or absurdly long is
// dropped, and the setting reads as the desktop not saying. Plain values, any thread.

#include "platform/ui/Traits.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace ui {

class DesktopValues {
public:
    // The namespaces the settings are read from, for the portal's ReadAll.
    static QStringList namespaces();

    // Takes one value the portal reported (unwrapped: see plainDesktopValue). A value of
    // a key this reads replaces what it said before, and one it cannot read forgets it;
    // keys it does not read are ignored. Answers whether the key is one it reads.
    bool take(QStringView space, QStringView key, const QVariant& value);

    // `settings` with what the desktop says of dark, contrast, motion and text size; what
    // the desktop does not say reads as its default (light, normal contrast, motion, the
    // default text size). On/Off Labels are no desktop's and stay as they are.
    SystemSettings applied(SystemSettings settings) const;

    bool operator==(const DesktopValues&) const = default;

private:
    std::optional<unsigned> colorScheme_;
    std::optional<unsigned> contrast_;
    std::optional<unsigned> reducedMotion_;
    std::optional<bool> gnomePrefersDark_;
    std::optional<double> gnomeTextScale_;
    std::optional<bool> gnomeAnimations_;
    std::optional<bool> gnomeHighContrast_;
    std::optional<double> kdeTextScale_;
    std::optional<bool> kdeAnimations_;
};

// The text size for a desktop's text scale: the default category at 1, each other category
// from the scale whose default-sized body text lands nearer its size than its neighbours'.
// A scale that is not a positive finite number reads as 1.
ContentSizeCategory contentSizeCategory(double textScale);

// A value as the session bus delivers it, with the variants a portal wraps it in taken
// off (a few at most), as a number, a truth value or a text; an invalid QVariant for a
// container or anything deeper.
QVariant plainDesktopValue(const QVariant& fromBus);

} // namespace ui
