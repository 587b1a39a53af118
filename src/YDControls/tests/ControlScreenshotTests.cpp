// Renders each control in light and dark, so a broken paint shows up: the image must
// not be blank and must have the expected colours at a few points. With
// TOVO_SCREENSHOT_DIR set, the images are saved there too.
#include "ControlFixture.h"
#include "YDControls/SlidingSegmentedControl.h"
#include "YDControls/text/InsetTextField.h"
#include "YDControls/text/SoftSwitchRow.h"

namespace {

using namespace YDControls;
using namespace ui::test;

class ControlScreenshots : public test::ControlFixture, public ::testing::WithParamInterface<bool> {
protected:
    bool dark() const { return GetParam(); }
    QString suffix() const { return dark() ? "dark" : "light"; }
    void SetUp() override
    {
        ui::updateSystemSettings([this](ui::SystemSettings& s) { s.darkAppearance = dark(); });
        window.setBackgroundColor(ui::SystemColor::systemBackground());
    }
    QColor background() const { return dark() ? QColor(Qt::black) : QColor(Qt::white); }
};

TEST_P(ControlScreenshots, SlidingSegmentedControl)
{
    auto* control = new SlidingSegmentedControl(skin(), feedback(), {"Photo", "Text", "Describe"}, 1);
    control->setParent(&window);
    control->setGeometry(16, 16, 328, control->heightForWidth(328));
    control->setUnavailableIndices({2});
    show(QSize(360, 72));
    const QImage image = render(&window);
    saveScreenshot(image, "segmented-" + suffix());
    EXPECT_FALSE(isBlank(image));
    // The thumb, in the accent, away from its title; the track elsewhere; the page outside.
    const QRectF thumb = control->thumbFrame().translated(16, 16);
    EXPECT_TRUE(isNear(pixelAt(image, thumb.topLeft() + QPointF(6, 6)), QColor(0, 122, 255)));
    const QColor track = pixelAt(image, QPointF(22, 22));
    EXPECT_FALSE(isNear(track, background(), 2));
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(4, 4)), background(), 0));
}

TEST_P(ControlScreenshots, SoftSwitchesAndRow)
{
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.onOffSwitchLabels = true; });
    auto* on = new SoftSwitch(skin(), feedback(), true);
    on->setParent(&window);
    on->move(16, 16);
    auto* off = new SoftSwitch(skin(), feedback(), false);
    off->setParent(&window);
    off->move(83, 16);
    auto* row = new SoftSwitchRow("Remove background", skin(), feedback(), true);
    row->setParent(&window);
    row->setGeometry(16, 64, 300, row->heightForWidth(300));
    row->titleLabel()->setTextColor(ui::SystemColor::label());
    show(QSize(332, 124));
    const QImage image = render(&window);
    saveScreenshot(image, "switches-" + suffix());
    EXPECT_FALSE(isBlank(image));
    // On: accent track behind the knob's left; off: the knob is white on the left.
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(16 + 8, 16 + 15)), QColor(0, 122, 255)));
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(83 + 8, 16 + 8)), QColor(Qt::white)));
    EXPECT_FALSE(isNear(pixelAt(image, QPointF(83 + 45, 16 + 15)), QColor(0, 122, 255), 40));
    // The row's switch sits at its trailing end.
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(16 + 300 - 45, 64 + 22)), QColor(0, 122, 255)));
}

TEST_P(ControlScreenshots, InsetTextField)
{
    auto* field = new InsetTextField(&window);
    field->setPlaceholderText("Describe your overlay");
    field->setGeometry(16, 16, 280, 44);
    show(QSize(312, 76));
    const QImage image = render(&window);
    saveScreenshot(image, "textfield-" + suffix());
    EXPECT_FALSE(isBlank(image));
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ControlScreenshots, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

} // namespace
