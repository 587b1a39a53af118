// x265's process-wide tables (the motion costs of every quantiser it has used) go once
// the last HEVC encoder has ended, and not while another is still open: a session of
// many working copies does not keep them for good, and an export running beside a copy
// that ends keeps encoding over tables still there.

#include "platform/media/FFmpeg.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/HeldBytes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVO_UNDER_ASAN 1
#endif
#endif

namespace media {
namespace {

TEST(HevcEncoderUseTest, TheTablesGoWithTheLastEncoderAndNotBefore)
{
#if defined(TOVO_UNDER_ASAN)
    GTEST_SKIP() << "the sanitizer's allocator keeps no glibc account";
#else
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto writeHevc = [&](const char* name) {
        testing::writeTestMedia(folder.filePath(name), {.width = 320, .height = 180, .frameCount = 10, .hevc = true});
    };
    // x265's tables made once, and the codec's own first-use state with them.
    writeHevc("warm.mp4");
    const double before = runtime::test::heldMegabytes();
    double whileHeld = 0;
    {
        // Another encoder's use, open all through: the written file's encoder ends inside it.
        HevcEncoderUse other;
        writeHevc("inside.mp4");
        whileHeld = runtime::test::heldMegabytes();
        EXPECT_GT(whileHeld - before, 0.5) << "x265's tables were not kept while an encoder was open";
    }
    EXPECT_GT(whileHeld - runtime::test::heldMegabytes(), 0.5) << "the tables stayed once the last encoder had ended";
#endif
}

} // namespace
} // namespace media
