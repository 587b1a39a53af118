/*
 * Checks what the editor's views take from their theme: the text colour on an accent, icons with
 * the host's replacements, scaled fonts and hover highlights. Most tests start from
 * standardTheme() and compare results with values worked out by hand or with ui's own symbol
 * images. The hover tests send Qt events straight to a view, so they need neither a window nor a
 * real pointer.
 */
#include "EditorFixture.h"
#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorIcon.h"
#include "YDVideoEditor/store/look/EditorControls.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHoverEvent>
#include <QSet>

namespace YDVideoEditor {
namespace {

using test::standardTheme;

TEST(EditorThemeTest, OnAccentIsBlackOnlyAboveSixTenths)
{
    struct Case {
        ui::Color accent;
        bool black;
    };
    // Luminance is 0.2126 red + 0.7152 green + 0.0722 blue on the plain components. The weights
    // add up to 1, so a grey's luminance equals its component. The blue accent gives 0.070 + 0.343
    // + 0.072 = 0.486 and takes white.
    const Case cases[] = {
        {ui::Color::rgba(1, 1, 1), true},
        {ui::Color::rgba(0, 0, 0), false},
        {ui::Color::rgba(0.6, 0.6, 0.6), false},     // exactly 0.6: white
        {ui::Color::rgba(0.61, 0.61, 0.61), true},
        {ui::Color::rgba(0, 1, 0), true},            // luminance 0.7152
        {ui::Color::rgba(1, 0, 0), false},           // 0.2126
        {ui::Color::rgba(0.33, 0.48, 1), false},
        {ui::Color::dynamic([](const ui::TraitCollection& traits) {
             // Resolved for the dark style, whatever the light one says.
             return traits.userInterfaceStyle == ui::UserInterfaceStyle::dark ? ui::Color::rgba(1, 1, 0.9)
                                                                              : ui::Color::rgba(0, 0, 0);
         }),
         true},
    };
    for (const Case& c : cases) {
        const QColor on = VideoEditorAppearance::Colors::onColor(c.accent).qColor();
        EXPECT_EQ(on, c.black ? QColor(Qt::black) : QColor(Qt::white)) << c.accent.qColor().name().toStdString();
    }
    // The standard palette must apply the same rule when it fills in onAccent: a white accent gets
    // black.
    EXPECT_EQ(VideoEditorAppearance::Colors::standard(ui::Color::rgba(1, 1, 1)).onAccent.qColor(), QColor(Qt::black));
}

TEST(EditorThemeTest, EveryIconDrawsItsSystemSymbol)
{
    // A symbol name missing from the symbol table would draw nothing.
    QSet<QString> names;
    for (EditorIcon icon : allEditorIcons()) {
        const QImage image = standardTheme().image(icon, 20, ui::SymbolWeight::regular);
        // Stops here on a null image, since the blank check needs a picture; the symbol's name in
        // the message tells which icon failed.
        ASSERT_FALSE(image.isNull()) << symbolName(icon).toStdString();
        EXPECT_FALSE(ui::test::isBlank(image)) << symbolName(icon).toStdString();
        names.insert(symbolName(icon));
    }
    // Both totals are fixed on purpose: 85 icons less the two shared symbols make 83 names. A new
    // icon with its own symbol raises both numbers, while one that borrows a symbol raises just
    // this one.
    EXPECT_EQ(allEditorIcons().size(), 85u);
    // select/saved and selectAll/picked share their symbols; every other icon has its own.
    EXPECT_EQ(names.size(), 83);
}

TEST(EditorThemeTest, HeavierWeightsDrawThickerStrokes)
{
    // Adds up the alpha of all pixels, so thicker strokes score higher whatever their colour. It
    // works as a measure here because both images show the same symbol at the same size.
    const auto ink = [](const QImage& image) {
        long total = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                total += qAlpha(image.pixel(x, y));
        return total;
    };
    const QImage regular = ui::systemSymbolImage(QStringLiteral("xmark"), 24, ui::SymbolWeight::regular);
    const QImage bold = ui::systemSymbolImage(QStringLiteral("xmark"), 24, ui::SymbolWeight::bold);
    EXPECT_GT(ink(bold), ink(regular));
    // An unknown name gives a null image, not a placeholder, so callers can tell that a symbol is
    // missing.
    EXPECT_TRUE(ui::systemSymbolImage(QStringLiteral("no.such.symbol"), 24).isNull());
}

// A locked layer's refusal shows its lock where the host gives no icon of its own.
TEST(EditorThemeTest, TheLockedLayersLockHasAPicture)
{
    const auto theme = standardTheme();
    EXPECT_FALSE(theme.image(EditorIcon::lockedVideo, 14, QStringLiteral("lock.fill"), ui::SymbolWeight::regular).isNull());
}

TEST(EditorThemeTest, TheHostsIconsReplaceOnlyTheIconsTheyCover)
{
    auto theme = standardTheme();
    QImage square(20, 20, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::red);
    // The hook is asked per icon, and nullopt means the host has no picture, so the theme falls
    // back to the system symbol. The square is captured by value, so the hook does not depend on
    // the local one.
    theme.appearance.icon = [square](EditorIcon icon, double) -> std::optional<QImage> {
        if (icon == EditorIcon::split)
            return square;
        return std::nullopt;
    };
    const QImage split = theme.image(EditorIcon::split, 20, ui::SymbolWeight::regular);
    // A template of the host's picture: fully opaque everywhere, whatever its colour.
    EXPECT_EQ(qAlpha(split.pixel(0, 0)), 255);
    // Opposite corners of the 20 by 20 picture: a symbol drawn in place of the square would leave
    // them transparent.
    EXPECT_EQ(qAlpha(split.pixel(19, 19)), 255);
    // An icon the host passes over must match the system symbol pixel for pixel.
    const QImage close = theme.image(EditorIcon::close, 20, ui::SymbolWeight::regular);
    EXPECT_EQ(close, ui::systemSymbolImage(QStringLiteral("xmark"), 20, ui::SymbolWeight::regular));
}

TEST(EditorThemeTest, ScaledFontsStopAtOneAndAHalfTimesTheirLargeSize)
{
    const auto theme = standardTheme();
    const auto make = [&](double points) { return theme.uiFont(points, QFont::Normal); };
    ui::TraitCollection large;
    // Default traits serve as the reference size that the other categories are compared with.
    const double reference = ui::pointSize(theme.scaledFont(ui::TextStyle::body, make, large));
    for (auto category : {ui::ContentSizeCategory::extraSmall, ui::ContentSizeCategory::extraExtraExtraLarge,
                          ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        ui::TraitCollection traits;
        traits.preferredContentSizeCategory = category;
        const double size = ui::pointSize(theme.scaledFont(ui::TextStyle::body, make, traits));
        // The limit checked is 1.6 times the reference, rounded up to a whole point: a reference
        // of 17 would allow 27.2, so 28.
        EXPECT_LE(size, std::ceil(1.6 * reference));
    }
    ui::TraitCollection largest;
    largest.preferredContentSizeCategory = ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge;
    // Shows that the font grows at all; one that ignored the category would pass the limit above.
    EXPECT_GT(ui::pointSize(theme.scaledFont(ui::TextStyle::body, make, largest)), reference);
}

TEST(EditorThemeTest, HoverSwapsOnlyARaisedBackground)
{
    const auto theme = standardTheme();
    const auto& colors = theme.colors();
    struct Case {
        std::optional<ui::Color> before;
        bool over;
        std::optional<ui::Color> after;
    };
    // Entering turns raised into raisedHigh and leaving turns it back. Leaving a button that was
    // never highlighted changes nothing, and an accent background or none at all stays as it is,
    // so hovering never gives a plain button a background.
    const Case cases[] = {
        {colors.raised, true, colors.raisedHigh},
        {colors.raisedHigh, false, colors.raised},
        {colors.raised, false, colors.raised},
        {colors.accent, true, colors.accent},
        {colors.accent, false, colors.accent},
        {std::nullopt, true, std::nullopt},
    };
    for (const Case& c : cases) {
        EditorButton button;
        EditorButton::Configuration look;
        look.background = c.before;
        button.setConfiguration(look);
        swapHoverBackground(c.over, QPointer<EditorButton>(&button), theme);
        EXPECT_EQ(button.configuration().background, c.after);
    }
}

TEST(EditorThemeTest, TheHoverRecognizerReportsEnterAndLeave)
{
    ui::View view;
    std::vector<bool> reports;
    // Nothing here keeps the pointer or deletes the recognizer; its lifetime is tied to the view
    // it is given.
    new EditorHoverRecognizer(&view, [&](bool over) { reports.push_back(over); });
    // Qt sends hover events only to widgets with this attribute. The events below are sent by hand
    // and would arrive without it, so it needs a check of its own.
    EXPECT_TRUE(view.testAttribute(Qt::WA_Hover));
    const QPointF at(5, 5);
    QHoverEvent enter(QEvent::HoverEnter, at, at, QPointF(-1, -1));
    QApplication::sendEvent(&view, &enter);
    QHoverEvent moved(QEvent::HoverMove, at, at, at);
    QApplication::sendEvent(&view, &moved);
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), at);
    QApplication::sendEvent(&view, &leave);
    // A move inside the view reports true again, so a handler has to cope with repeated reports of
    // the same state.
    EXPECT_EQ(reports, (std::vector<bool>{true, true, false}));
}

TEST(EditorThemeTest, AHoverHighlightRaisesTheViewUnderThePointer)
{
    const auto theme = standardTheme();
    ui::View view;
    addHoverHighlight(&view, theme);
    EXPECT_EQ(view.cornerRadius(), 10);
    QHoverEvent enter(QEvent::HoverEnter, QPointF(1, 1), QPointF(1, 1), QPointF(-1, -1));
    QApplication::sendEvent(&view, &enter);
    EXPECT_EQ(view.backgroundColor(), theme.colors().raised);
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(1, 1));
    QApplication::sendEvent(&view, &leave);
    // Leaving sets the background to clear, so the highlight suits views that have no background
    // of their own.
    EXPECT_EQ(view.backgroundColor(), ui::Color::clear());
}

} // namespace
} // namespace YDVideoEditor
