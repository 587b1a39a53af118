// A window's tint reaches the plain controls inside it that have no colour of their own:
// a button's title and a bar's items, whether they were there when the tint was set or
// came later, while a view inside may tint its own part and a control's own tint wins.

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/TintColor.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

QColor tintColorTestTitle(const ui::Button& button)
{
    const auto& look = button.buttonConfiguration();
    return look ? look->foreground.qColor(ui::traitCollection(&button)) : QColor();
}

} // namespace

TEST(TintColorTest, PlainControlsTakeTheTintOfWhereTheyAre)
{
    const QColor blue = ui::SystemColor::systemBlue().qColor(ui::applicationTraitCollection());
    const QColor windowTint(0x23, 0x50, 0xff);
    const QColor panelTint(0x10, 0x80, 0x20);
    const QColor ownTint(0xaa, 0x22, 0x33);

    auto window = std::make_unique<ui::Window>();
    window->resize(400, 300);
    auto* before = new ui::Button(QStringLiteral("Before"), window.get());
    auto* own = new ui::Button(QStringLiteral("Own"), window.get());
    own->setTintColor(ownTint);
    auto* bar = new ui::NavigationBar(window.get());
    window->show();
    EXPECT_EQ(tintColorTestTitle(*before), blue) << "untinted, the system's blue";

    ui::setTintColor(window.get(), windowTint);
    EXPECT_EQ(tintColorTestTitle(*before), windowTint) << "a button there when the window was tinted";
    EXPECT_EQ(tintColorTestTitle(*own), ownTint) << "a button's own tint wins";
    EXPECT_EQ(bar->tintColor().qColor(), windowTint);

    // A part made later and shown in the window, then a panel with a tint of its own.
    auto* later = new ui::Button(QStringLiteral("Later"));
    ui::addSubview(window.get(), later);
    EXPECT_EQ(tintColorTestTitle(*later), windowTint) << "a button shown in the tinted window later";
    auto* panel = new ui::View(window.get());
    auto* inside = new ui::Button(QStringLiteral("Inside"), panel);
    panel->show();
    ui::setTintColor(panel, panelTint);
    EXPECT_EQ(tintColorTestTitle(*inside), panelTint);
    EXPECT_EQ(tintColorTestTitle(*before), windowTint) << "the panel's tint stays inside it";

    ui::setTintColor(panel, std::nullopt);
    EXPECT_EQ(tintColorTestTitle(*inside), windowTint) << "without its own, the panel's part takes the window's again";
    ui::setTintColor(window.get(), std::nullopt);
    EXPECT_EQ(tintColorTestTitle(*before), blue);
    EXPECT_EQ(bar->tintColor().qColor(), blue);
}
