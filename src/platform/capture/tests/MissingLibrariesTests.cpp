// The camera and the microphone when their libraries (bound on first use) cannot be
// loaded: each says so as a device error, and the process goes on.
#include "platform/capture/PulseMicrophone.h"
#include "platform/capture/V4L2Camera.h"
#include "platform/ondemand/testing/BrokenLibrary.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace capture {
namespace {

TEST(MissingLibrariesTest, TheCameraAndTheMicrophoneSayTheirLibraryCannotBeLoaded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* soname;
        bool camera;
        const char* says;
    } cases[] = {
        {"libv4l2.so.0", true, "the camera cannot be used: libv4l2.so.0 is cut short"},
        {"libpulse.so.0", false, "the microphone cannot be used: libpulse.so.0 is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soname);
        EXPECT_EXIT(
            {
                std::string said;
                int error = 0;
                const bool cut = ondemand::testing::withCutShortLibrary(c.soname, [&] {
                    try {
                        // A character device, which the camera takes for one until it is opened.
                        if (c.camera)
                            V4L2Camera(QStringLiteral("/dev/null")).describe();
                        else
                            PulseMicrophone().describe();
                    } catch (const DeviceError& failure) {
                        said = failure.text().toStdString();
                        error = failure.error();
                    }
                });
                std::fprintf(stderr, "%s\n", said.c_str());
                std::_Exit(cut && error == ELIBACC ? 3 : 0);
            },
            ::testing::ExitedWithCode(3), c.says);
    }
    GTEST_FLAG_SET(death_test_style, "fast");
}

} // namespace
} // namespace capture
