#include "platform/files/NativePath.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// A URL's bytes, and back: a path Qt cannot hold keeps its bytes through a URL, one it
// can is the URL QUrl::fromLocalFile makes (so URLs of ordinary files compare as before).
TEST(NativePath, aUrlCarriesThePathsExactBytes)
{
    struct Case {
        QByteArray path;
        bool isUnicode;
    };
    const std::vector<Case> cases = {
        {"/tmp/take-\xe9t\xe9.mov", false},          // Latin-1
        {"/tmp/caf\xc3\xa9 %41#?.mov", true},         // UTF-8 with URL syntax in the name
        {"/tmp/\xc3", false},                          // a cut sequence
        {"/tmp/\xed\xa0\x80.mov", false},              // an encoded surrogate
        {"/tmp/f\xf6lder/clip 1.mov", false},          // not UTF-8 in a folder only
        {"/tmp/\xef\xbf\xbd.mov", true},               // a real replacement character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(files::isUnicodePath(c.path), c.isUnicode);
        const QUrl url = files::urlOfNativePath(c.path);
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_EQ(files::nativePath(url), c.path);
        EXPECT_EQ(url.toLocalFile(), QFile::decodeName(c.path)) << "what Qt shows is the lossy name";
        if (c.isUnicode)
            EXPECT_EQ(url, QUrl::fromLocalFile(QFile::decodeName(c.path)));
        // As a drop's "text/uri-list" names it.
        EXPECT_EQ(files::nativePath(QUrl::fromEncoded(url.toEncoded())), c.path);
    }
}

TEST(NativePath, givesNoPathForWhatIsNotALocalFile)
{
    EXPECT_EQ(files::nativePath(QUrl("https://example.com/a.mov")), std::nullopt);
    EXPECT_EQ(files::nativePath(QUrl()), std::nullopt);
    EXPECT_EQ(files::nativePath(QUrl("file:")), std::nullopt);
    EXPECT_EQ(files::nativePath(QUrl("file://server/share/a.mov")), QByteArray("//server/share/a.mov"));
}

} // namespace
