// The main() of web engine tests: the engine wants its OpenGL contexts shared, which
// must be asked before the application object exists. A program out of time says where
// it was, as every test program does.
#include "platform/runtime/testing/Watchdog.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    runtime::test::startWatchdog();
    return RUN_ALL_TESTS();
}
