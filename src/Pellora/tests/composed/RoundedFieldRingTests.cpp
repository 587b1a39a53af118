// The one-line fields the screens draw on a rounded fill of their own ring inside that
// fill when the keys reach them: the corners outside the rounding stay as they were at
// rest, while the ring shows along the sides.

#include "Pellora/overlays/CreateOverlayFactory.h"
#include "Pellora/scripts/PelloraScriptsLook.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDControls/text/InsetTextField.h"
#include "YDScripts/views/ScriptsStyle.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Compares two grabs of the same text field, one at rest and one after the Tab key has given it
// the focus, for the scripts style and for the create-overlay style. Each pass makes two fields:
// the first holds the focus at the start, so the second can be grabbed at rest and then reached by
// a key press. The corner pixels must be equal in both grabs, and a pixel on the left side must
// differ.
TEST(RoundedFieldRing, TheRingFollowsTheFieldsCorners)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    const auto scripts = Pellora::PelloraScriptsLook::style(theme, [](PelloraUI::PelloraHaptic) {});
    const auto overlay = Pellora::CreateOverlayFactory::style(theme, false, {});
    const struct {
        const char* name;
        double radius;
        std::function<YDControls::InsetTextField*()> make;
    } cases[] = {
        {"scripts", scripts.cornerRadius, [&] { return scripts.textField(QStringLiteral("Benefit")); }},
        {"create-overlay", overlay.cornerRadius, [&] { return overlay.makeTextField(QStringLiteral("Name")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.radius, 4) << "a radius this small leaves no corner to look at";
        ui::View window;
        window.setBackgroundColor(ui::Color(QColor(Qt::white)));
        ui::test::showWindow(&window, QSize(360, 200));
        YDControls::InsetTextField* before = c.make();
        YDControls::InsetTextField* field = c.make();
        // The window becomes the parent of both fields and deletes them at the end of the pass. Qt
        // hides a widget when its parent is set, so show has to come after setParent.
        for (QWidget* each : {static_cast<QWidget*>(before), static_cast<QWidget*>(field)}) {
            each->setParent(&window);
            each->show();
        }
        ui::setFrame(before, QRectF(20, 20, 300, 44));
        ui::setFrame(field, QRectF(20, 100, 300, 44));
        // Keyboard focus takes effect only in the active window, so the test waits for the
        // activation before it moves the focus.
        window.activateWindow();
        ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == &window; }));
        before->setFocus(Qt::OtherFocusReason);
        const QImage resting = window.grab(ui::frame(field).toRect()).toImage();
        ui::test::typeKey(&window, Qt::Key_Tab);
        ASSERT_EQ(window.focusWidget(), field);
        ASSERT_TRUE(field->showsFocusRing());
        const QImage ringed = window.grab(ui::frame(field).toRect()).toImage();
        ui::test::saveScreenshot(ringed, QStringLiteral("field-ring-%1").arg(QLatin1String(c.name)));
        // The grabs are in device pixels, while the points below are in the field's own units. At
        // a ratio of 2, the point (298.5, 42.5) reads the pixel (597, 85).
        const double scale = ringed.devicePixelRatio();
        const auto at = [scale](const QImage& image, QPointF point) {
            return image.pixelColor(int(point.x() * scale), int(point.y() * scale));
        };
        // Each corner's outermost point lies well outside a rounding of this radius.
        for (const QPointF corner : {QPointF(1, 1), QPointF(298.5, 1), QPointF(1, 42.5), QPointF(298.5, 42.5)})
            EXPECT_EQ(at(ringed, corner), at(resting, corner)) << "a square ring at " << corner.x() << "," << corner.y();
        // Halfway down the 44-high field, far from both corners. Without this check a field that
        // draws no ring at all would pass the corner checks.
        EXPECT_NE(at(ringed, QPointF(1, 22)), at(resting, QPointF(1, 22))) << "no ring along the side";
    }
}

} // namespace
