#pragma once
// What the scripts screens' tests share: a tap through the real hit test on a widget that
// shows, and the application's theme for a look.

#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Traits.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace scripts_screens_testing {

inline void click(QWidget* widget)
{
    ASSERT_TRUE(widget);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
    ui::test::tap(widget, QRectF(widget->rect()).center());
    runtime::test::drainEvents(5);
}

inline YDDesignSystem::ComponentTheme themeFor(ui::UserInterfaceStyle look)
{
    return YDDesignSystem::ComponentTheme(look == ui::UserInterfaceStyle::dark ? PelloraUI::PelloraPalette::darkProvider()
                                                                              : PelloraUI::PelloraPalette::lightProvider());
}

} // namespace scripts_screens_testing
