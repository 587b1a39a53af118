// The main() of widget test programs: a QApplication (widgets need one, on the
// offscreen platform), the UI layer installed, and an animator that jumps to the end.
// After each test the settings, the haptic feedback engine and the animator's records are
// reset, so tests do not see each other's changes.
#include "platform/haptics/FeedbackEngine.h"
#include "platform/ui/Install.h"
#include "platform/ui/Traits.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class ResetUiState : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        ui::test::drainEvents();
        ui::settingsStore()->update(ui::SystemSettings{});
        haptics::installSystemFeedbackEngine(nullptr);
        ui::test::recordingAnimator().records.clear();
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::install();
    ui::setAnimator(std::shared_ptr<ui::Animator>(&ui::test::recordingAnimator(), [](ui::Animator*) {}));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetUiState);
    return RUN_ALL_TESTS();
}
