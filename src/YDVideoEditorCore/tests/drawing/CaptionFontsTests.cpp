/*
 * Checks the caption font catalogue, the lookup from an id to a QFont, and the loading of imported
 * font files. Most lookups are judged through QRawFont, which reports the face Qt really matched,
 * whereas QFont::family() only repeats the name asked for. Registered application fonts belong to
 * the whole process, so what one test registers is visible to those that run after it.
 */
#include "YDVideoEditorCore/drawing/CaptionFonts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace YDVideoEditorCore {
namespace {

TEST(CaptionFontsTests, catalogueListsBuiltInFontsThenSystemStyles)
{
    ASSERT_EQ(CaptionFonts::builtIn().size(), 16u);
    ASSERT_EQ(CaptionFonts::system().size(), 8u);
    ASSERT_EQ(CaptionFonts::all().size(), 24u);
    // Built-in fonts fill indexes 0 to 15 and system styles 16 to 23, so these four ids pin both
    // ends of each group.
    EXPECT_EQ(CaptionFonts::all().front().id, "montserrat-extrabold");
    EXPECT_EQ(CaptionFonts::all()[15].id, "oswald-bold");
    EXPECT_EQ(CaptionFonts::all()[16].id, "sf-pro-regular");
    EXPECT_EQ(CaptionFonts::all().back().id, "new-york-bold");
    EXPECT_EQ(CaptionFonts::system()[4].displayName, "System Heavy");
    EXPECT_EQ(CaptionFonts::system()[6].shortName, "Rounded");
    EXPECT_FALSE(CaptionFonts::system()[0].file);
    for (const CaptionFont& font : CaptionFonts::builtIn()) {
        // The id doubles as the file name, which is how the path below is formed.
        EXPECT_EQ(font.file, font.id);
        EXPECT_EQ(font.shortName, font.displayName);
        // Every shipped file is compiled in and is a font.
        QFile file(CaptionFonts::fontsFolder() + "/" + *font.file + ".ttf");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << font.id.toStdString();
        EXPECT_TRUE(QRawFont(file.readAll(), 12).isValid()) << font.id.toStdString();
    }
}

TEST(CaptionFontsTests, containsKnowsIdsNotNamesNorUnloadedImports)
{
    EXPECT_TRUE(CaptionFonts::contains("bebas-neue"));
    EXPECT_TRUE(CaptionFonts::contains("sf-rounded-bold"));
    EXPECT_FALSE(CaptionFonts::contains("Bebas Neue"));
    // The id has the right form, but its UUID was made just now, so nothing can have been loaded
    // under it.
    EXPECT_FALSE(CaptionFonts::contains("custom:" + QUuid::createUuid().toString(QUuid::WithoutBraces)));
}

TEST(CaptionFontsTests, fontsResolveToShippedFacesSystemStylesOrTheHeavyFallback)
{
    const QFont anton = CaptionFonts::font("anton", 40);
    EXPECT_EQ(QRawFont::fromFont(anton).familyName(), "Anton");
    EXPECT_DOUBLE_EQ(anton.pointSizeF(), 40);
    const QFont black = CaptionFonts::font("montserrat-black", 30);
    // The Montserrat family is also shipped in ExtraBold, so the style name has to be checked to
    // tell the two faces apart.
    EXPECT_EQ(QRawFont::fromFont(black).styleName(), "Black");

    const QFont serif = CaptionFonts::font("new-york-bold", 40);
    EXPECT_EQ(QRawFont::fromFont(serif).familyName(), "DejaVu Serif");
    EXPECT_EQ(serif.weight(), QFont::Bold);

    // An unknown id still gives a usable font: the requested size is kept and only family and
    // weight fall back.
    const QFont unknown = CaptionFonts::font("no-such-font", 40);
    EXPECT_EQ(unknown.family(), "DejaVu Sans");
    EXPECT_EQ(unknown.weight(), QFont::ExtraBold);
    EXPECT_DOUBLE_EQ(unknown.pointSizeF(), 40);
    EXPECT_EQ(CaptionFonts::font("custom:" + QUuid::createUuid().toString(QUuid::WithoutBraces), 12).weight(),
              QFont::ExtraBold);
}

// Registering a face reads its whole file, and a session draws one or two of the sixteen.
// No other test of this program asks for these two.
TEST(CaptionFontsTests, aShippedFontIsRegisteredWhenFirstAskedForAndAlone)
{
    // The families this process has registered (application fonts are numbered from 0),
    // whatever the machine has installed.
    const auto known = [](const QString& family) {
        // An id that was not handed out yields an empty list, so scanning past the last registered
        // font is harmless.
        for (int id = 0; id < 256; ++id)
            if (QFontDatabase::applicationFontFamilies(id).contains(family))
                return true;
        return false;
    };
    // Asking whether an id exists must not register its font. The check below holds only until the
    // first font() call for Caveat in this process.
    EXPECT_TRUE(CaptionFonts::contains("caveat-bold"));
    EXPECT_FALSE(known("Caveat"));

    const QFont caveat = CaptionFonts::font("caveat-bold", 30);
    EXPECT_EQ(QRawFont::fromFont(caveat).familyName(), "Caveat");
    EXPECT_EQ(QRawFont::fromFont(caveat).styleName(), "Bold");
    EXPECT_EQ(QRawFont::fromFont(CaptionFonts::font("caveat-bold", 12)).familyName(), "Caveat");
    EXPECT_TRUE(known("Caveat"));
    EXPECT_FALSE(known("Permanent Marker"));

    // Comes last because it registers the other shipped fonts too, after which the check that
    // Permanent Marker is unknown could not hold.
    CaptionFonts::registerBuiltIn();
    EXPECT_TRUE(known("Permanent Marker"));
    EXPECT_EQ(QRawFont::fromFont(CaptionFonts::font("permanent-marker", 20)).familyName(), "Permanent Marker");
}

TEST(CaptionFontsTests, importedFontsLoadTwiceAndJunkIsRefused)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("imported.ttf");
    ASSERT_TRUE(QFile::copy(CaptionFonts::fontsFolder() + "/lilita-one.ttf", path));
    const QUuid uuid = QUuid::createUuid();
    const QString id = "custom:" + uuid.toString(QUuid::WithoutBraces);
    // The load returns the name without a space, "LilitaOne", while the matched family is "Lilita
    // One". A second load under the same UUID must give the same answer.
    EXPECT_EQ(CaptionFonts::loadCustomFont(path, uuid), "LilitaOne");
    EXPECT_EQ(CaptionFonts::loadCustomFont(path, uuid), "LilitaOne");
    EXPECT_TRUE(CaptionFonts::contains(id));
    EXPECT_EQ(QRawFont::fromFont(CaptionFonts::font(id, 20)).familyName(), "Lilita One");

    const QString junk = folder.filePath("junk.ttf");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a font at all");
    // Closing flushes the text to disk before the loader reads it.
    file.close();
    const QString fifo = folder.filePath("fifo.ttf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0); // would block if opened as a file
    const QUuid other = QUuid::createUuid();
    for (const QString& bad : {junk, folder.path(), folder.filePath("missing.ttf"), fifo}) {
        try {
            CaptionFonts::loadCustomFont(bad, other);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining bad
            // paths are still tried.
            ADD_FAILURE() << bad.toStdString();
        } catch (const CaptionFontError& error) {
            EXPECT_EQ(error.code(), CaptionFontError::Code::fileReadCorruptFile);
        }
    }
    // A refused load must leave no entry behind under its UUID.
    EXPECT_FALSE(CaptionFonts::contains("custom:" + other.toString(QUuid::WithoutBraces)));
}

} // namespace
} // namespace YDVideoEditorCore
