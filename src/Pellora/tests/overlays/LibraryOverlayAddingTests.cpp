// The library's adding of a picked picture: added under its lower-case id, named "Photo"
// when the picture has no name, and refused signed out or with nothing to prepare.

#include "Pellora/overlays/LibraryOverlayAdding.h"
#include "Pellora/testing/FakeOverlaysClient.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace {

using namespace Pellora;

TEST(LibraryOverlayAddingTest, AddsUnderTheLowerCaseIdNamedPhotoWithoutANameAndSaysFalseSignedOut)
{
    auto overlays = std::make_shared<Pellora::testing::FakeOverlaysClient>();
    LibraryOverlayAdding adding(overlays);
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QUuid id = QUuid::fromString(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    EXPECT_TRUE(runtime::test::runTask([&] { return adding.add(picture, id, std::nullopt); }));
    EXPECT_TRUE(runtime::test::runTask([&] { return adding.add(picture, id, QStringLiteral("Mug")); }));
    overlays->signedIn = false;
    EXPECT_FALSE(runtime::test::runTask([&] { return adding.add(picture, id, std::nullopt); }));
    EXPECT_FALSE(runtime::test::runTask([&] { return adding.add(QImage(), id, std::nullopt); })) << "nothing to prepare";
    ASSERT_EQ(overlays->uploads.size(), 3u);
    EXPECT_EQ(overlays->uploadIds[0], QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    EXPECT_EQ(overlays->uploads[0].name, QStringLiteral("Photo"));
    EXPECT_EQ(overlays->uploads[1].name, QStringLiteral("Mug"));
}

} // namespace
