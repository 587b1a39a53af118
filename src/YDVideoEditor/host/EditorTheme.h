#pragma once
// The theme every editor view is built with: the host's appearance and haptics, with the
// font and icon operations the views use. Built once per editor and copied into every
// part; main thread.
//
//     EditorTheme theme{appearance, haptics};
//     label->setFont(theme.scaledFont(ui::TextStyle::headline, [&](double p) {
//         return theme.appearance.uiFont(p, QFont::DemiBold); }, traits));
//     QImage mask = theme.image(EditorIcon::close, 17, ui::SymbolWeight::semibold);

#include "YDVideoEditor/host/VideoEditorAppearance.h"
#include "YDVideoEditorCore/host/VideoHaptics.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <memory>

namespace YDVideoEditor {

struct EditorTheme {
    VideoEditorAppearance appearance;
    std::shared_ptr<YDVideoEditorCore::VideoHaptics> haptics;

    const VideoEditorAppearance::Colors& colors() const { return appearance.colors; }
    QFont uiFont(double points, QFont::Weight weight) const { return appearance.uiFont(points, weight); }

    // uiFont with digits of one width. The system face's digits share one advance, so
    // changing numbers do not shift; nothing needs switching on.
    QFont monospacedDigitsFont(double points, QFont::Weight weight) const;
    // The base font made at the text style's Large size P, scaled for the traits' text
    // size and never above 1.6 × P.
    QFont scaledFont(ui::TextStyle style, const std::function<QFont(double)>& base,
                     const ui::TraitCollection& traits) const;
    // With a speech face: that face (bold at semibold and heavier), scaled as above;
    // without one: scaledFont over uiFont at that weight.
    QFont weightedScaledFont(ui::TextStyle style, QFont::Weight weight, const ui::TraitCollection& traits) const;
    // The appearance's picture for the icon when it gives one, else the icon's system
    // symbol at that size and weight; an alpha mask either way (tint it to show it).
    QImage image(EditorIcon icon, double points, ui::SymbolWeight weight, double devicePixelRatio = 1) const;
    // The appearance's picture for `icon`, else the named system symbol (views whose
    // fallback symbol differs from the icon's own).
    QImage image(EditorIcon icon, double points, const QString& fallbackSymbol, ui::SymbolWeight weight,
                 double devicePixelRatio = 1) const;

    // The skin of the panels' segmented controls and switches: the appearance's
    // `controls` when set, else derivedControlSkin().
    YDControls::ControlSkin controlSkin() const;
    // A skin from the theme's colours and font.
    YDControls::ControlSkin derivedControlSkin() const;
    // Those controls' feedback: selection plays the step feel, a detent the detent feel.
    YDControls::ControlFeedback controlFeedback() const;
};

// An image as a template: its alpha, whatever its colours.
QImage templateImage(const QImage& image);

} // namespace YDVideoEditor
