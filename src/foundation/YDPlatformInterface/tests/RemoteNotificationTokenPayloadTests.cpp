/*
 * Checks which user-info entries yield a token payload, that a payload survives the trip through
 * its own map, and that hex text and equality behave as expected.
 */
#include "foundation/YDPlatformInterface/YDPlatformInterface.h"

#include <gtest/gtest.h>

using namespace YDPlatformInterface;

TEST(RemoteNotificationTokenPayload, ReadsOnlyBytesUnderTheTokenKey)
{
    // An expected nullopt means no payload, while an empty QByteArray means a payload without
    // bytes. The cases keep the two outcomes apart.
    const struct {
        const char* name;
        std::optional<QVariantMap> userInfo;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"no user info", std::nullopt, std::nullopt},
        {"key absent", QVariantMap{{"other", QByteArray("x")}}, std::nullopt},
        {"text", QVariantMap{{"tokenData", QStringLiteral("abcd")}}, std::nullopt},
        {"number", QVariantMap{{"tokenData", 12}}, std::nullopt},
        {"empty value", QVariantMap{{"tokenData", QVariant()}}, std::nullopt},
        {"empty bytes", QVariantMap{{"tokenData", QByteArray()}}, QByteArray()},
        {"bytes among other entries", QVariantMap{{"tokenData", QByteArray("\x01\xff", 2)}, {"x", 1}},
         QByteArray("\x01\xff", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto payload = RemoteNotificationTokenPayload::fromNotification({"token", c.userInfo});
        // Stops the test on a mismatch, so *c.expected below is read only when it holds a value.
        ASSERT_EQ(payload.has_value(), c.expected.has_value());
        if (payload)
            EXPECT_EQ(payload->tokenData, *c.expected);
    }
}

TEST(RemoteNotificationTokenPayload, RoundTripsThroughItsUserInfoAndWritesLowerCaseHex)
{
    // The explicit length is needed because the first byte is zero, where a C string would end.
    // The bytes 00 and 0f also show that leading zero digits are kept.
    const RemoteNotificationTokenPayload payload{QByteArray("\x00\xab\x10\x0f", 4)};
    EXPECT_EQ(RemoteNotificationTokenPayload::fromNotification({"token", payload.userInfo()}), payload);
    EXPECT_EQ(payload.userInfo().size(), 1);
    EXPECT_EQ(payload.hexToken(), "00ab100f");
    EXPECT_EQ(RemoteNotificationTokenPayload{QByteArray("\x01\x02\x0a", 3)}.hexToken(), "01020a");
    EXPECT_EQ(RemoteNotificationTokenPayload{}.hexToken(), "");
}

TEST(PlatformValues, EveryFieldTakesPartInEquality)
{
    AppRuntimeInfo info{"1.0", "7", "12", "x86_64", false, false, false};
    auto sandbox = info;
    sandbox.usesSandboxPushToken = true;
    EXPECT_NE(info, sandbox);
    // An absent level is not the same as a level of 0.0.
    EXPECT_NE((DeviceBatteryReading{"full", std::nullopt}), (DeviceBatteryReading{"full", 0.0}));
}
