// A picked video copied through the frame uploads' wrapper: the copy is kept and handed
// to the frame uploads under the clip's id, and nothing is handed on when a step fails.

#include "PelloraCore/footage/FramedVideo.h"
#include "PelloraCore/testing/FakeFrameUploads.h"
#include "PelloraCore/testing/FakeKeptOriginals.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace {

using PelloraCore::FramedVideo;

// A source with fixed answers, so that the test can see the wrapper pass the name and asset
// identifier through, and whose copy can be made to fail.
class Picked final : public DAVuvuvoziz::PickedVideo {
public:
    bool fails = false;
    QString name() const override { return "Beach"; }
    std::optional<QString> assetIdentifier() const override { return "asset-1"; }
    runtime::Task<QUrl> copyFile(QUrl toBase) override
    {
        // ENOSPC is the system's "no space left" error; it comes out of runTask as a
        // std::system_error, which tells it apart from the other failures below.
        if (fails)
            throw std::system_error(ENOSPC, std::generic_category());
        co_return QUrl(toBase.toString() + ".mov");
    }
};

TEST(FramedVideo, TheCopyIsKeptAndHandedOnUnderTheClipIdOnlyWhenEveryStepWorked)
{
    struct Case {
        const char* name;
        bool hasId;
        bool copyFails;
        bool keepFails;
    };
    // Each failing row breaks exactly one step, so the exception caught below can be tied to that
    // step.
    const std::vector<Case> cases = {
        {"copied", true, false, false},
        {"no id yet", false, false, false},
        {"copy failed", true, true, false},
        {"keeping failed", true, false, true},
    };
    // Everything is built anew for each row, so what one case recorded cannot satisfy or spoil the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picked = std::make_shared<Picked>();
        auto kept = std::make_shared<PelloraCore::testing::FakeKeptOriginals>();
        auto frames = std::make_shared<PelloraCore::testing::FakeFrameUploads>();
        picked->fails = c.copyFails;
        kept->fails = c.keepFails;
        FramedVideo framed(picked, frames, kept);
        EXPECT_EQ(framed.name(), "Beach");
        EXPECT_EQ(framed.assetIdentifier(), "asset-1");
        // The id is set after construction, and leaving it unset is what the "no id yet" row
        // tests.
        if (c.hasId)
            framed.clipId = "clip-2";
        const QUrl base = QUrl::fromLocalFile("/uploads/clip-2/source");
        const QUrl copy = QUrl::fromLocalFile("/uploads/clip-2/source.mov");
        if (c.hasId && !c.copyFails && !c.keepFails) {
            EXPECT_EQ(runtime::test::runTask([&] { return framed.copyFile(base); }), copy);
            // Keeping and framing both get the finished copy's URL, ending in ".mov", and not the
            // base that was passed in.
            EXPECT_EQ(kept->keeps, (std::vector<std::pair<QUrl, QString>>{{copy, "clip-2"}}));
            EXPECT_EQ(frames->added, (std::vector<std::pair<QUrl, QString>>{{copy, "clip-2"}}));
            EXPECT_TRUE(frames->originals.empty()) << "a picked video's copy is a file, not an original";
            continue;
        }
        // Each handler accepts its exception only in the row that should raise it: a NoClip in the
        // "copy failed" row leaves this false and the test fails. std::system_error derives from
        // std::runtime_error, so it has to be caught before it, or a failed copy would be taken
        // for a failed keep.
        bool threw = false;
        try {
            runtime::test::runTask([&] { return framed.copyFile(base); });
        } catch (const FramedVideo::NoClip&) {
            threw = !c.hasId;
        } catch (const std::system_error&) {
            threw = c.copyFails;
        } catch (const std::runtime_error&) {
            threw = c.keepFails;
        }
        EXPECT_TRUE(threw);
        // This holds for a failed keep too, where the copy already exists, so keeping has to come
        // before handing on.
        EXPECT_TRUE(frames->added.empty());
        EXPECT_TRUE(frames->originals.empty());
    }
}

} // namespace
