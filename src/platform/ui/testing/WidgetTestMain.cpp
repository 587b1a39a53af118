// The main() of widget test programs: the temporary folder pointed at a scratch folder of
// the process's own (removed at exit, with whatever the program's objects left in it;
// swept after a crash), a QApplication (widgets need one, on the offscreen platform), the
// UI layer installed, and an animator that jumps to the end.
// After each test the settings, the haptic feedback engine and the animator's records are
// reset, and the next test starts with the pointer as the last input (no focus rings
// until it types), so tests do not see each other's changes. A program out of time says
// where it was, as every test program does.
//
// TOVO_SCREENSHOT_TEXT_SIZE=accessibilityExtraLarge (any text size's name) starts every
// test at that text size instead of the default, so a run with TOVO_SCREENSHOT_DIR saves
// each screen's pictures at a large size too. Tests that measure the default layout may
// fail in such a run; it is for looking at pictures.
#include "platform/haptics/FeedbackEngine.h"
#include "platform/runtime/testing/ScratchFolder.h"
#include "platform/runtime/testing/Watchdog.h"
#include "platform/ui/Install.h"
#include "platform/ui/Traits.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

ui::SystemSettings startingSettings()
{
    static const std::pair<const char*, ui::ContentSizeCategory> names[] = {
        {"extraSmall", ui::ContentSizeCategory::extraSmall},
        {"small", ui::ContentSizeCategory::small},
        {"medium", ui::ContentSizeCategory::medium},
        {"large", ui::ContentSizeCategory::large},
        {"extraLarge", ui::ContentSizeCategory::extraLarge},
        {"extraExtraLarge", ui::ContentSizeCategory::extraExtraLarge},
        {"extraExtraExtraLarge", ui::ContentSizeCategory::extraExtraExtraLarge},
        {"accessibilityMedium", ui::ContentSizeCategory::accessibilityMedium},
        {"accessibilityLarge", ui::ContentSizeCategory::accessibilityLarge},
        {"accessibilityExtraLarge", ui::ContentSizeCategory::accessibilityExtraLarge},
        {"accessibilityExtraExtraLarge", ui::ContentSizeCategory::accessibilityExtraExtraLarge},
        {"accessibilityExtraExtraExtraLarge", ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge},
    };
    ui::SystemSettings settings;
    const QByteArray wanted = qgetenv("TOVO_SCREENSHOT_TEXT_SIZE");
    for (const auto& [name, category] : names)
        if (wanted == name)
            settings.textSize = category;
    return settings;
}

class ResetUiState : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        ui::test::drainEvents();
        ui::settingsStore()->update(startingSettings());
        haptics::installSystemFeedbackEngine(nullptr);
        ui::test::recordingAnimator().records.clear();
        // A click on nothing: the keys an earlier test typed no longer show the focus.
        QWidget nothing;
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&nothing, &click);
    }
};

} // namespace

int main(int argc, char** argv)
{
    runtime::test::useScratchFolderAsTemporary();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::install();
    ui::settingsStore()->update(startingSettings());
    ui::setAnimator(std::shared_ptr<ui::Animator>(&ui::test::recordingAnimator(), [](ui::Animator*) {}));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetUiState);
    runtime::test::startWatchdog();
    return RUN_ALL_TESTS();
}
