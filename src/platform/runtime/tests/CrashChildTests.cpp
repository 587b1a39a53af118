// A crash helper's line as the test reads it: the line, or what happened instead, so that
// a helper that ended early says so rather than reading as an empty line.
#include "platform/runtime/testing/CrashChild.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>

#include <sys/wait.h>

TEST(CrashChild, ALineOrWhatTheHelperDidInstead)
{
    struct Case {
        const char* script; // run by the shell as the helper: $1 the point, $2 its pipe's descriptor
        std::string line;
    };
    const Case cases[] = {
        {"echo reached >/dev/fd/$2", "reached"},
        {"exit 0", "(the helper closed its pipe without ending a line)"},
        {"printf half >/dev/fd/$2", "(the helper closed its pipe after \"half\" without ending a line)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const QString script = runtime::test::scratchPath(QStringLiteral("helper.sh"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.script);
        file.close();
        auto child = runtime::test::launchCrashHelper("/bin/sh", script, "point");
        ASSERT_GT(child.pid, 0);
        EXPECT_EQ(runtime::test::readChildLine(child), c.line);
        const int status = runtime::test::reapChild(child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}
