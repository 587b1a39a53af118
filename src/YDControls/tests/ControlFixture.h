#pragma once
// A window with one control in it and the feedback and events it gives, in order.

#include "YDControls/ControlSkin.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace YDControls::test {

struct ControlFixture : ::testing::Test {
    ui::View window;
    std::vector<std::string> log;

    ControlFeedback feedback()
    {
        return ControlFeedback{[this] { log.push_back("selection"); }, [this] { log.push_back("detent"); }};
    }
    static ControlSkin skin() { return ControlSkin::system(QColor(0, 122, 255), QColor(Qt::white)); }

    void logValueChanges(ui::Control* control)
    {
        control->addAction(ui::ControlEvent::valueChanged, [this] { log.push_back("valueChanged"); });
    }
    void show(QSize size = QSize(400, 200)) { ui::test::showWindow(&window, size); }
};

} // namespace YDControls::test
