#include "platform/ui/ApplicationPalette.h"

#include "platform/ui/Color.h"

#include <QApplication>
#include <QStyle>

namespace ui {

QPalette applicationPalette(const TraitCollection& traits)
{
    QStyle* style = QApplication::style();
    QPalette palette = style ? style->standardPalette() : QPalette();
    if (traits.userInterfaceStyle != UserInterfaceStyle::dark)
        return palette;
    const auto colour = [&](const Color& color) { return color.qColor(traits); };
    const QColor window = colour(SystemColor::secondarySystemBackground());
    const QColor base = colour(SystemColor::systemBackground());
    const QColor text = colour(SystemColor::label());
    const QColor muted = colour(SystemColor::secondaryLabel());
    const QColor blue = colour(SystemColor::systemBlue());
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window.lighter(115));
        palette.setColor(group, QPalette::Button, window.lighter(130));
        palette.setColor(group, QPalette::ToolTipBase, window.lighter(130));
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
            palette.setColor(group, role, disabled ? muted : text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::PlaceholderText, muted);
        palette.setColor(group, QPalette::Light, window.lighter(160));
        palette.setColor(group, QPalette::Midlight, window.lighter(140));
        palette.setColor(group, QPalette::Mid, window.lighter(120));
        palette.setColor(group, QPalette::Dark, window.darker(150));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::Highlight, disabled ? window.lighter(150) : blue);
        palette.setColor(group, QPalette::HighlightedText, disabled ? muted : QColor(Qt::white));
        palette.setColor(group, QPalette::Link, blue);
        palette.setColor(group, QPalette::LinkVisited, blue.lighter(120));
    }
    return palette;
}

void followLookInApplicationPalette()
{
    static bool following = false;
    if (following || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    following = true;
    const auto apply = [] {
        const QPalette wanted = applicationPalette(applicationTraitCollection());
        if (wanted != QApplication::palette())
            QApplication::setPalette(wanted);
    };
    apply();
    // Kept for the process: the settings' publisher outlives every window.
    static auto* subscription = new runtime::AnyCancellable(
        systemSettingsChanges().sink([apply](const SystemSettings&) { apply(); }));
    (void)subscription;
}

} // namespace ui
