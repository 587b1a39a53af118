// Preparing overlay pictures: files decoded only at thumbnail size and upright, the
// preview never enlarged and white where the picture is clear, the name rule, and the
// refusals (not an image, a PNG over its cap, a picture too big to decode).

#include "PelloraCore/pictures/PreparedOverlay.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdint>

namespace {

using PelloraCore::PreparedOverlay;

// Encodes in memory through a buffer opened over the returned array. A failed write is reported as
// a test failure with the writer's reason, but whatever bytes exist are still returned, so a later
// check may fail as well.
QByteArray encodedImage(const QImage& image, const char* format,
                        QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // The turn goes into the file's metadata where the format has a place for it, as JPEG does.
    // The pixels stay as stored, which leaves the reader the work of turning them.
    writer.setTransformation(transformation);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// A new QImage of a given size holds undefined pixels, so the fill is what makes the picture the
// same on each run.
QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// The format is found from the bytes themselves. Bytes that don't decode give a null image of size
// 0 × 0, which fails the size checks of the tests.
QImage decoded(const QByteArray& bytes)
{
    return QImage::fromData(bytes);
}

// Bitwise CRC-32 as PNG chunks use it, lowest bit first. When the bit shifted out is 1, 0u - 1u is
// all ones and the constant is mixed in; when it is 0, the mask is zero and the step is a plain
// shift.
std::uint32_t crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Plain char may be signed. Without the cast a byte of 0x80 or more would widen to a
        // negative number and flip the upper 24 bits too.
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes in place, highest first, so at + 3 must already lie inside the array.
// 60000 is 0x0000EA60 and is written as 00 00 EA 60.
void putBigEndian(QByteArray& bytes, int at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

TEST(PreparedOverlay, FilesAreDecodedAtThumbnailSizeWithATinyPreview)
{
    struct Case {
        int width, height;
        int pngWidth, pngHeight;
        int previewWidth, previewHeight;
    };
    // The longer side is capped at 1800 for the PNG and 768 for the preview. 4000 × 3000 scales by
    // 0.45 to 1800 × 1350, and by 0.192 to 768 × 576. 500 × 20 is under both caps and keeps its
    // size. 3000 × 1 would come to a height of 0.6 and then 0.256, and a side is held to at least
    // 1.
    for (const Case c : {Case{4000, 3000, 1800, 1350, 768, 576}, Case{500, 20, 500, 20, 500, 20},
                         Case{3000, 1, 1800, 1, 768, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto prepared = PreparedOverlay::read(encodedImage(filled(c.width, c.height, Qt::red), "png"), "pic.png");
        ASSERT_TRUE(prepared);
        EXPECT_EQ(prepared->width, c.pngWidth);
        EXPECT_EQ(prepared->height, c.pngHeight);
        EXPECT_EQ(decoded(prepared->png).size(), QSize(c.pngWidth, c.pngHeight));
        EXPECT_EQ(decoded(prepared->preview).size(), QSize(c.previewWidth, c.previewHeight));
        // FF D8 are the first two bytes of a JPEG, so the preview is a JPEG whatever the source
        // was.
        EXPECT_TRUE(prepared->preview.startsWith("\xFF\xD8"));
        EXPECT_LE(prepared->preview.size(), PreparedOverlay::maximumPreviewBytes);
    }
}

// What a picture's header gives is not always what decodes: this GIF's reader reports
// 16 × 1024, and its picture decodes at the 2,586 × 1,024 of its screen. The picture
// that comes out keeps the cap by its decoded size.
TEST(PreparedOverlay, APictureThatDecodesLargerThanItsHeaderSaysStillKeepsTheCap)
{
    const QByteArray gif = QByteArray::fromHex("4749463839611a0a0004000d492c000000ab10004e2f1b00b5e614573576f44f9b");
    // fromHex skips characters that aren't hex digits, so a slip in the text would shorten the
    // array without an error. The length check catches that before the picture is read.
    ASSERT_EQ(gif.size(), 33);
    const auto prepared = PreparedOverlay::read(gif, "odd.gif");
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->width, 1800);
    // 1024 × 1800 / 2586 is 712.76, rounded to 713. The header's 16 × 1024 is under the cap and
    // would have asked for no scaling at all.
    EXPECT_EQ(prepared->height, 713);
    EXPECT_EQ(decoded(prepared->png).size(), QSize(1800, 713));
}

TEST(PreparedOverlay, AnOrientedFileComesOutUpright)
{
    // Stored 400 wide and 200 high, left half black; shown turned a quarter clockwise.
    QImage stored = filled(400, 200, Qt::white);
    // Blackens columns 0 to 199 of 400. A quarter turn clockwise brings the left edge to the top,
    // so these columns become rows 0 to 199 of the upright picture.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            stored.setPixel(x, y, qRgb(0, 0, 0));
    const auto prepared =
        PreparedOverlay::read(encodedImage(stored, "jpeg", QImageIOHandler::TransformationRotate90), "turned.jpg");
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->width, 200);
    EXPECT_EQ(prepared->height, 400);
    const QImage upright = decoded(prepared->png);
    // JPEG is lossy, so the greys are tested against wide bounds, at points well away from the
    // edge between the halves.
    EXPECT_LT(qGray(upright.pixel(100, 50)), 60);   // the black half is on top
    EXPECT_GT(qGray(upright.pixel(100, 350)), 200); // the white half below
    const auto thumbnail = [&] {
        QTemporaryDir folder;
        const QString path = folder.filePath("turned.jpg");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encodedImage(stored, "jpeg", QImageIOHandler::TransformationRotate90));
        // Closing flushes what QFile still buffers, so the whole picture is on disk before it is
        // read back.
        file.close();
        // The temporary folder is removed when the lambda returns, so the size checked below can't
        // depend on the file still being there.
        return PreparedOverlay::thumbnail(QUrl::fromLocalFile(path));
    }();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(200, 400));
}

TEST(PreparedOverlay, TransparencyStaysInThePNGAndTurnsWhiteInThePreview)
{
    // The left half stays fully clear and the right half becomes opaque blue, which gives one
    // point of each kind to look at in both results.
    QImage clear = filled(64, 32, Qt::transparent, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            clear.setPixel(x, y, qRgba(0, 0, 255, 255));
    const auto prepared = runtime::test::runTask([clear] { return PreparedOverlay::make(clear, QString("Sticker")); });
    ASSERT_TRUE(prepared);
    const QImage png = decoded(prepared->png);
    EXPECT_TRUE(png.hasAlphaChannel());
    EXPECT_EQ(qAlpha(png.pixel(5, 5)), 0);
    const QImage preview = decoded(prepared->preview);
    // Qt::transparent is black with zero alpha. Dropping the alpha without painting white beneath
    // would give a grey near 0 here, not above 245.
    EXPECT_GT(qGray(preview.pixel(5, 5)), 245);
    EXPECT_GT(qBlue(preview.pixel(50, 5)), 200);
    EXPECT_LT(qRed(preview.pixel(50, 5)), 50);
}

TEST(PreparedOverlay, Names)
{
    // This character takes two UTF-16 units, and a name is held to 200 units. 300 of them are 600
    // units, cut to 100 characters. After 199 letters the character would straddle the limit, so
    // it is dropped whole and 199 units remain, rather than half a pair.
    const QString astral = QString::fromUcs4(U"\U0001F600");
    struct Case {
        QString given;
        QString name;
    };
    for (const auto& c : {Case{"Holiday snap", "Holiday snap"}, Case{"  \n Trip \t", "Trip"}, Case{"", "Overlay"},
                          Case{" \n ", "Overlay"}, Case{astral.repeated(300), astral.repeated(100)},
                          Case{QString(199, 'a') + astral, QString(199, 'a')}}) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(PreparedOverlay::cleanName(c.given), c.name);
    }
    const QByteArray png = encodedImage(filled(4, 4, Qt::green), "png");
    EXPECT_EQ(PreparedOverlay::read(png, "Holiday snap.png")->name, "Holiday snap");
    // Taking off the extension leaves only spaces, so the rule for blank names applies after the
    // file name is shortened.
    EXPECT_EQ(PreparedOverlay::read(png, "   .png")->name, "Overlay");
    // No name at all gives a different default from a blank one: nullopt becomes "Photo", while an
    // empty text becomes "Overlay".
    EXPECT_EQ(runtime::test::runTask([] { return PreparedOverlay::make(filled(4, 4, Qt::green), std::nullopt); })->name,
              "Photo");
}

TEST(PreparedOverlay, RefusesWhatIsNoImageTooBigOrNoRegularFile)
{
    EXPECT_FALSE(PreparedOverlay::read(QByteArray("not an image at all"), "x.png"));
    EXPECT_FALSE(PreparedOverlay::read(QByteArray(), "x.png"));

    // A PNG that claims 60000 × 60000 pixels in its header is refused before decoding.
    QByteArray bomb = encodedImage(filled(8, 8, Qt::black), "png");
    // A PNG starts with 8 signature bytes and a 4-byte length, so the type of the first chunk is
    // at 12, the width at 16 and the height at 20.
    ASSERT_EQ(bomb.mid(12, 4), "IHDR");
    putBigEndian(bomb, 16, 60000);
    putBigEndian(bomb, 20, 60000);
    // The checksum covers the 4 type bytes and 13 data bytes, 17 from offset 12, and so sits at
    // 29. With the old one left in, the file could be refused as damaged and the size rule would
    // go untested.
    putBigEndian(bomb, 29, crc32(bomb.mid(12, 17)));
    EXPECT_FALSE(PreparedOverlay::read(bomb, "bomb.png"));

    // Noise does not compress: over 20 MiB of PNG.
    QImage noise(2600, 2600, QImage::Format_ARGB32);
    // Each row is filled as width() 32-bit values, one per ARGB32 pixel, so alpha is random as
    // well. That is 2600 × 2600 × 4 = 27,040,000 raw bytes, against 20,971,520 in 20 MiB.
    auto* generator = QRandomGenerator::global();
    for (int y = 0; y < noise.height(); ++y)
        generator->fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.width());
    EXPECT_FALSE(runtime::test::runTask([noise] { return PreparedOverlay::make(noise, QString("Noise")); }));

    // A folder that exists, a path with no file behind it and a web address each give nothing. The
    // name passed along ends in .png for the first two and doesn't help them.
    QTemporaryDir folder;
    EXPECT_FALSE(PreparedOverlay::read(QUrl::fromLocalFile(folder.path()), "folder.png"));
    EXPECT_FALSE(PreparedOverlay::read(QUrl::fromLocalFile(folder.filePath("missing.png")), "missing.png"));
    EXPECT_FALSE(PreparedOverlay::thumbnail(QUrl("https://example.com/a.png")));
}

} // namespace
