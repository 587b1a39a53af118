/*
 * Checks how the push environment is read from a provisioning profile, and what the property list
 * parser accepts and refuses. profile() wraps a fragment of entitlements in a profile with binary
 * bytes around it, write() puts it into a temporary bundle folder, and the tests call
 * currentAPNsEnvironment() on that folder. Three outcomes are kept apart: a missing profile means
 * production, one with unusable content throws NotificationError, and one that cannot be read as a
 * file throws std::system_error.
 */
#include "YDNotifications/APNsEnvironment.h"
#include "YDNotifications/PropertyList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <system_error>

#include <sys/stat.h>

using namespace YDNotifications;

namespace {

// A signed envelope around the property list, as a provisioning profile is.
QByteArray profile(const QByteArray& entitlements)
{
    // Both ends of the envelope are given with their lengths because they hold zero bytes, where a
    // plain C string would stop. The 19 also takes in the literal's own closing zero.
    return QByteArray("0\x82\x1f\x00signed-prefix\xff", 19)
           + R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>AppIDName</key><string>Tovo</string>
  <key>ExpirationDate</key><date>2030-01-01T00:00:00Z</date>
  <key>DeveloperCertificates</key><array><data>AAEC
  AwQ=</data></array>
  <key>Entitlements</key>
  <dict>)" + entitlements + R"(</dict>
  <key>TimeToLive</key><integer>365</integer>
  <key>Enabled</key><true/>
</dict>
</plist>)" + QByteArray("\x00\x01signature", 11);
}

void write(const QString& path, const QByteArray& data)
{
    // The folder may not exist yet, as with "Contents" in the bundle.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A fatal assertion leaves only the function it stands in, so after a failed open the calling
    // test still goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed at the end of the function, so a reader called next sees all
    // the bytes.
    file.write(data);
}

const QByteArray aps = "<key>aps-environment</key>";
const QByteArray developerAps = "<key>com.apple.developer.aps-environment</key>";

} // namespace

TEST(APNsEnvironment, ReadsThePushEntitlementOfTheEmbeddedProfile)
{
    // The profile's word "development" stands for sandbox, and case matters. The developer key
    // counts only when the plain key has no string: the integer 1 is passed over and the developer
    // key read, but the string "x" is taken as the answer and refused.
    const struct {
        const char* name;
        QByteArray entitlements;
        std::optional<APNsEnvironment> expected; // nothing: invalidSigningEnvironment
    } cases[] = {
        {"development", aps + "<string>development</string>", APNsEnvironment::sandbox},
        {"production", aps + "<string>production</string>", APNsEnvironment::production},
        {"capitalised", aps + "<string>Development</string>", std::nullopt},
        {"another word", aps + "<string>staging</string>", std::nullopt},
        {"developer key only", developerAps + "<string>development</string>", APNsEnvironment::sandbox},
        {"number, then developer key", aps + "<integer>1</integer>" + developerAps + "<string>production</string>",
         APNsEnvironment::production},
        {"other word wins over the developer key", aps + "<string>x</string>" + developerAps + "<string>production</string>",
         std::nullopt},
        {"no push entitlement", "<key>get-task-allow</key><false/>", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no profile of an earlier one is found.
        QTemporaryDir bundle;
        write(bundle.path() + "/embedded.mobileprovision", profile(c.entitlements));
        if (c.expected) {
            EXPECT_EQ(currentAPNsEnvironment(bundle.path()), *c.expected);
        } else {
            // Caught by hand rather than with EXPECT_THROW, so that the code and the text of the
            // error can be checked too.
            try {
                currentAPNsEnvironment(bundle.path());
                ADD_FAILURE() << "no error";
            } catch (const NotificationError& error) {
                EXPECT_EQ(error.code(), NotificationError::Code::invalidSigningEnvironment);
                EXPECT_EQ(error.errorDescription(), "The APNs signing environment could not be read.");
            }
        }
    }
}

TEST(APNsEnvironment, ChoosesTheProfileByPlaceAndFallsBackToProduction)
{
    // The steps build on one folder and their order matters. The development profile stays under
    // Contents, so the last check has both places filled and shows which one is read.
    QTemporaryDir bundle;
    EXPECT_EQ(currentAPNsEnvironment(bundle.path()), APNsEnvironment::production) << "no profile";

    write(bundle.path() + "/Contents/embedded.provisionprofile", profile(aps + "<string>development</string>"));
    EXPECT_EQ(currentAPNsEnvironment(bundle.path()), APNsEnvironment::sandbox) << "the Mac place";

    write(bundle.path() + "/embedded.mobileprovision", profile(aps + "<string>production</string>"));
    EXPECT_EQ(currentAPNsEnvironment(bundle.path()), APNsEnvironment::production) << "the first place wins";
}

TEST(APNsEnvironment, BrokenProfilesAreInvalidButUnreadableOnesThrowTheFileError)
{
    const QByteArray whole = profile(aps + "<string>development</string>");
    // The first two entries are cut from a good profile: one loses everything from the closing tag
    // on, the other everything before the first "<dict>", and with it the opening tag. The third
    // has both tags in the wrong order. The rest have sound markers, so they must fail on their
    // content.
    const struct {
        const char* name;
        QByteArray data;
    } broken[] = {
        {"no end marker", whole.left(whole.indexOf("</plist>"))},
        {"no start marker", whole.mid(whole.indexOf("<dict>"))},
        {"end before start", "</plist> junk <plist>"},
        {"not a property list", "<plist><dict><key>a</key></dict></plist>"},
        {"top level not a dictionary", "<plist><array/></plist>"},
        {"entitlements not a dictionary", "<plist><dict><key>Entitlements</key><string>x</string></dict></plist>"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        QTemporaryDir bundle;
        write(bundle.path() + "/embedded.mobileprovision", c.data);
        EXPECT_THROW(currentAPNsEnvironment(bundle.path()), NotificationError);
    }

    // A folder where the profile should be exists but cannot be read as a file.
    QTemporaryDir bundle;
    QDir(bundle.path()).mkpath("embedded.mobileprovision");
    EXPECT_THROW(currentAPNsEnvironment(bundle.path()), std::system_error);
}

TEST(APNsEnvironment, AFifoOrAnOutsizedFileAsTheProfileFailsAtOnce)
{
    // A FIFO with no writer would hold a plain open (and the token conversion) forever.
    QTemporaryDir fifoBundle;
    // Mode 0600 lets the owner read and write, so for the test's user permissions are not what
    // makes the read fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoBundle.path() + "/embedded.mobileprovision").constData(), 0600), 0);
    try {
        currentAPNsEnvironment(fifoBundle.path());
        ADD_FAILURE() << "no error";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), EINVAL);
    }

    QTemporaryDir hugeBundle;
    // The profile in front is whole and valid, so the size is what has to be refused: two
    // mebibytes of zeros follow it.
    write(hugeBundle.path() + "/embedded.mobileprovision",
          profile(aps + "<string>development</string>") + QByteArray(2 * 1024 * 1024, '\0'));
    try {
        currentAPNsEnvironment(hugeBundle.path());
        ADD_FAILURE() << "no error";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), EFBIG);
    }
}

TEST(APNsEnvironment, RawValuesAndTokens)
{
    EXPECT_EQ(apnsEnvironmentFromRaw("sandbox"), APNsEnvironment::sandbox);
    EXPECT_EQ(apnsEnvironmentFromRaw("production"), APNsEnvironment::production);
    EXPECT_EQ(apnsEnvironmentFromRaw("Production"), std::nullopt);
    EXPECT_EQ(toRaw(APNsEnvironment::sandbox), "sandbox");
    // The same token text in two environments makes two different tokens.
    EXPECT_NE((APNsDeviceToken{"00ab10", APNsEnvironment::sandbox}), (APNsDeviceToken{"00ab10", APNsEnvironment::production}));
}

TEST(PropertyList, ReadsEveryValueType)
{
    const auto value = parsePropertyList(R"(<plist version="1.0"><dict>
        <key>s</key><string>a &amp; b</string>
        <key>i</key><integer>-3</integer>
        <key>r</key><real>1.5</real>
        <key>t</key><true/>
        <key>d</key><data>AAEC</data>
        <key>l</key><array><false/><dict/></array>
    </dict></plist>)");
    ASSERT_TRUE(value);
    const QVariantMap map = value->toMap();
    EXPECT_EQ(map.value("s"), QVariant("a & b"));
    EXPECT_EQ(map.value("i"), QVariant(qlonglong(-3)));
    EXPECT_EQ(map.value("r"), QVariant(1.5));
    EXPECT_EQ(map.value("t"), QVariant(true));
    // "AAEC" is Base64 for the bytes 0, 1 and 2; the length is needed because the first of them is
    // zero.
    EXPECT_EQ(map.value("d"), QVariant(QByteArray("\x00\x01\x02", 3)));
    EXPECT_EQ(map.value("l").toList().size(), 2);
    // In turn: an integer that is no number, a dictionary value without a key, two top-level
    // values, and a string that is never closed.
    for (const char* bad : {"<plist><integer>x</integer></plist>", "<plist><dict><string>v</string></dict></plist>",
                            "<plist><string>a</string><string>b</string></plist>", "<plist><string>a</plist>"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parsePropertyList(bad), std::nullopt);
    }
}

TEST(PropertyList, NestingIsBoundedBeforeTheStackIs)
{
    // Two levels of arrays give "<plist><array><array></array></array></plist>"; the plist element
    // itself is not counted.
    const auto nested = [](int levels, const char* open, const char* close) {
        return "<plist>" + QByteArray(open).repeated(levels) + QByteArray(close).repeated(levels) + "</plist>";
    };
    // The bound is inclusive: exactly the maximum depth is read, and one level more is refused.
    EXPECT_TRUE(parsePropertyList(nested(maximumPropertyListDepth, "<array>", "</array>")));
    EXPECT_EQ(parsePropertyList(nested(maximumPropertyListDepth + 1, "<array>", "</array>")), std::nullopt);
    // Deep enough to overflow the stack of a reader that recursed without a bound.
    EXPECT_EQ(parsePropertyList(nested(400000, "<array>", "</array>")), std::nullopt);
    EXPECT_EQ(parsePropertyList(nested(400000, "<dict><key>k</key>", "</dict>")), std::nullopt);
}
