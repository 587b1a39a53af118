#include "YDVideoEditorCore/drawing/OverlayBurner.h"
#include "YDVideoEditorCore/testing/DrawingFixtures.h"
#include "YDVideoEditorCore/testing/DrawingScene.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <iostream>

namespace YDVideoEditorCore {
namespace {

using testing::near;

// Composes the scene in each caption look, writes the frames as PNGs beside the test
// program (drawing-pngs/) for people to look at, and checks what every layer put where.
TEST(ComposedFrameTests, sceneWithCutoutVideoLayerTextsAndCaptionsInThreeLooks)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/drawing-pngs");
    QDir().mkpath(folder);
    for (const auto& [name, look] : testing::sampleCaptionLooks()) {
        const testing::DrawingScene scene = testing::DrawingScene::make(look, 2);
        QImage frame = testing::composeSceneFrame(scene);
        ASSERT_EQ(frame.size(), QSize(1080, 1920));

        // Inside the oval the bars show (x 540 is bar 4, magenta); outside it the
        // gradient behind the clip does.
        EXPECT_TRUE(near(frame.pixel(540, 1100), testing::barColor(4))) << name.toStdString();
        const QRgb behind = frame.pixel(60, 1700);
        EXPECT_FALSE(near(behind, testing::barColor(0), 40));
        EXPECT_GT(qRed(behind), qBlue(behind));
        // The video layer (centre 0.72, 0.2, width 0.4 of 640 x 360): its square and its black.
        EXPECT_TRUE(near(frame.pixel(750, 384), Qt::white)) << name.toStdString();
        EXPECT_TRUE(near(frame.pixel(600, 300), Qt::black)) << name.toStdString();

        OverlayLayerBuilder builder = OverlayLayerBuilder::emptyCache();
        const auto tree = builder.build(scene.project, scene.images, scene.renderSize);
        ASSERT_EQ(tree->sublayers().size(), 2u) << name.toStdString(); // two caption lines
        OverlayBurner burner(*tree, scene.renderSize);
        const QImage before = frame;
        testing::burnOverlays(frame, burner, scene.time);
        int changed = 0;
        for (int y = 1100; y < 1450; y += 2)
            for (int x = 0; x < 1080; x += 2)
                changed += frame.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
        EXPECT_GT(changed, 2000) << name.toStdString();

        const QString path = folder + QStringLiteral("/composed-") + name + QStringLiteral(".png");
        ASSERT_TRUE(frame.save(path));
        std::cout << "wrote " << path.toStdString() << '\n';
    }
}

} // namespace
} // namespace YDVideoEditorCore
