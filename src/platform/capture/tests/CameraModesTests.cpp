// What a camera is asked for: the mode for a size and rate (NV12 before YUYV before
// MJPEG, either orientation, a rate the mode reaches), and zoom between the control's
// raw values and "1×" factors.
#include "platform/capture/Camera.h"
#include "platform/capture/Devices.h"
#include "platform/capture/V4L2Camera.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

TEST(ChooseMode, PrefersNV12ThenYUYVThenMJPEGAmongModesThatReachTheRate)
{
    const CameraMode mjpeg{PixelFormat::mjpeg, {1920, 1080}, {60, 30}};
    const CameraMode yuyv{PixelFormat::yuyv, {1920, 1080}, {30, 15}};
    const CameraMode nv12{PixelFormat::nv12, {1920, 1080}, {30}};
    const CameraMode small{PixelFormat::nv12, {1280, 720}, {60, 30}};
    const CameraDescription camera{.modes = {mjpeg, yuyv, nv12, small}};
    const struct {
        QSize size;
        double rate;
        std::optional<CameraMode> mode;
    } cases[] = {
        {{1920, 1080}, 30, nv12},
        {{1080, 1920}, 30, nv12},  // portrait names the same sensor mode
        {{1920, 1080}, 60, mjpeg}, // only MJPEG reaches 60 at this size
        {{1920, 1080}, 29.97, nv12},
        {{1280, 720}, 60, small},
        {{3840, 2160}, 30, std::nullopt},
        {{1280, 960}, 30, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseMode(camera, c.size, c.rate), c.mode) << c.size.width() << "x" << c.size.height() << "@" << c.rate;
}

TEST(Zoom, OneTimesIsTheControlsMinimumAndTenTimesTheCeiling)
{
    const ZoomControl uvc{100, 500, 1};     // focal lengths: 100 is the widest
    const ZoomControl fromZero{0, 300, 10}; // hundredths above the widest
    const ZoomControl huge{100, 5000, 1};
    EXPECT_DOUBLE_EQ(zoomFactor(uvc, 100), 1.0);
    EXPECT_DOUBLE_EQ(zoomFactor(uvc, 250), 2.5);
    EXPECT_DOUBLE_EQ(maximumZoomFactor(uvc), 5.0);
    EXPECT_DOUBLE_EQ(zoomFactor(fromZero, 0), 1.0);
    EXPECT_DOUBLE_EQ(maximumZoomFactor(fromZero), 4.0);
    EXPECT_DOUBLE_EQ(maximumZoomFactor(huge), 10.0);

    EXPECT_EQ(zoomValue(uvc, 1.0), 100);
    EXPECT_EQ(zoomValue(uvc, 2.0), 200);
    EXPECT_EQ(zoomValue(uvc, 0.5), 100); // never wider than the widest
    EXPECT_EQ(zoomValue(uvc, 8.0), 500); // held in the range
    EXPECT_EQ(zoomValue(fromZero, 1.26), 30); // to the control's step
    EXPECT_EQ(zoomValue(huge, 50), 1000);     // ten times at most
}

TEST(V4L2Camera, WhatIsNoCameraIsRefused)
{
    EXPECT_FALSE(V4L2Camera::isCaptureDevice(QStringLiteral("/dev/null")));
    EXPECT_FALSE(V4L2Camera::isCaptureDevice(QStringLiteral("/nonexistent/video0")));
    V4L2Camera missing(QStringLiteral("/nonexistent/video0"));
    try {
        missing.describe();
        FAIL() << "a missing device was described";
    } catch (const DeviceError& error) {
        EXPECT_TRUE(error.isGone());
    }
    V4L2Camera notACamera(QStringLiteral("/dev/null"));
    EXPECT_THROW(notACamera.start({PixelFormat::nv12, {1280, 720}, {30}}, 30, {}, {}), DeviceError);
    EXPECT_FALSE(notACamera.isRunning());
    // This machine has no camera: the system's list is empty rather than failing.
    for (const auto& camera : systemDevices()->cameras())
        EXPECT_TRUE(V4L2Camera::isCaptureDevice(camera->id()));
}

} // namespace
} // namespace capture
