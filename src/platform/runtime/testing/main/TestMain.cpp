// The main() of every test program: the temporary folder pointed at a scratch folder of
// the process's own (removed at exit, swept after a crash), the Qt application object,
// then GoogleTest, watched so that a program out of time says where it was.
#include "platform/runtime/testing/ScratchFolder.h"
#include "platform/runtime/testing/Watchdog.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    runtime::test::useScratchFolderAsTemporary();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    runtime::test::startWatchdog();
    return RUN_ALL_TESTS();
}
