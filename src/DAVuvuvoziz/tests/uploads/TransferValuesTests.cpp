/*
 * Checks the small value types that uploading rests on: transfer keys as text, the arithmetic that
 * cuts a file into parts, sizes as the user reads them, the CRC-32 checksum, the JSON of a
 * prepared upload and holds on background time. Several tests run a table of inputs beside
 * expected results and name the failing row. No fixture is shared, so the size test restores the
 * one global it changes, the default locale. The last test drives its holds through a fake that
 * logs begins and ends and hands out the expiry callbacks, so the test decides when time runs out.
 */
#include "DAVuvuvoziz/stores/TransferKey.h"
#include "DAVuvuvoziz/testing/FakeBackgroundTime.h"
#include "DAVuvuvoziz/uploads/BackgroundTimeHolds.h"
#include "DAVuvuvoziz/uploads/ByteSize.h"
#include "DAVuvuvoziz/uploads/CRC32.h"
#include "DAVuvuvoziz/uploads/PartPlan.h"
#include "DAVuvuvoziz/uploads/UploadPreparation.h"
#include "DAVuvuvoziz/uploads/UploadRecord.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <limits>

using namespace DAVuvuvoziz;

namespace {

TEST(TransferKeyText, ReadsOnlyWhatItWrites)
{
    struct Case {
        const char* text;
        std::optional<TransferKey> key;
    };
    // A part key is "part:id:number", with a run after a further colon only when that run is above
    // zero, so a written run of 0 or -1 is refused. A sign before the number is read, hence "+3"
    // gives 3. Both ends of the 64-bit range are read, while one past the upper end gives nothing
    // instead of wrapping round.
    const Case cases[] = {
        {"part:abc:3", TransferKey::part("abc", 3)},
        {"part:abc:3:2", TransferKey::part("abc", 3, 2)},
        {"part:abc:3:0", std::nullopt},
        {"part:abc:3:-1", std::nullopt},
        {"part:abc:+3", TransferKey::part("abc", 3)},
        {"part:abc:-3", TransferKey::part("abc", -3)},
        {"part:abc:x", std::nullopt},
        {"part:abc:3x", std::nullopt},
        {"part:abc: 3", std::nullopt},
        {"part:abc:+", std::nullopt},
        {"part:abc", std::nullopt},
        {"part::3", std::nullopt},
        {"part:abc:9223372036854775807", TransferKey::part("abc", std::numeric_limits<std::int64_t>::max())},
        {"part:abc:-9223372036854775808", TransferKey::part("abc", std::numeric_limits<std::int64_t>::min())},
        {"part:abc:9223372036854775808", std::nullopt},
        {"part:abc:3:2:1", std::nullopt},
        {"audio:abc", TransferKey::audio("abc")},
        {"audio:", std::nullopt},
        {"audio:abc:def", std::nullopt},
        {"Audio:abc", std::nullopt},
        {"original:c1", TransferKey::original("c1")},
        {"overlay-image:o1", TransferKey::overlayImage("o1")},
        {"overlay-preview:o1", TransferKey::overlayPreview("o1")},
        {"take-preview:c1", TransferKey::takePreview("c1")},
        {"take-preview:", std::nullopt},
        {"", std::nullopt},
        {":::", std::nullopt},
        {"upload:abc", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransferKey::fromText(QString::fromUtf8(c.text)), c.key) << c.text;
}

TEST(TransferKeyText, RoundTripsAndKeepsKeysApart)
{
    for (const auto& key : {TransferKey::part("c", 1), TransferKey::part("c", 1, 4), TransferKey::original("c"),
                            TransferKey::audio("c"), TransferKey::overlayImage("o"), TransferKey::overlayPreview("o"),
                            TransferKey::takePreview("c")})
        EXPECT_EQ(TransferKey::fromText(key.text()), key) << key.text().toStdString();
    EXPECT_EQ(TransferKey::part("c", 1).text(), "part:c:1");
    EXPECT_EQ(TransferKey::part("c", -2, 3).text(), "part:c:-2:3");
    // An id with ":" is written but does not read back.
    EXPECT_EQ(TransferKey::fromText(TransferKey::audio("a:b").text()), std::nullopt);
    EXPECT_NE(TransferKey::part("c", 1, 1), TransferKey::part("c", 1, 2));
    EXPECT_NE(TransferKey::audio("c"), TransferKey::original("c"));
    // Both keys have the id "c", so the hash must take in the kind as well as the id for these two
    // to differ.
    EXPECT_NE(qHash(TransferKey::audio("c")), qHash(TransferKey::original("c")));
    EXPECT_NE(TransferKey::takePreview("c"), TransferKey::original("c")) << "a preview is no original";
    EXPECT_EQ(TransferKey::overlayImage("o").id(), "o");
}

TEST(PartPlan, SplitsExactlyForAnySize)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t size, partSize, count, first, last;
    };
    // The count rounds up: 21 bytes in tens make 3 parts of 10, 10 and 1. A size or part size of
    // zero or less makes an empty plan. The rows with the largest size guard the rounding, since
    // size + partSize - 1 would overflow there; in 16 MiB parts that size gives 2^39 parts, the
    // last one byte short.
    const Case cases[] = {
        {0, 10, 0, 0, 0},
        {10, 10, 1, 10, 10},
        {21, 10, 3, 10, 1},
        {5, 0, 0, 0, 0},
        {5, -1, 0, 0, 0},
        {-5, 10, 0, 0, 0},
        {max, 1LL << 24, max / (1LL << 24) + 1, 1LL << 24, max % (1LL << 24)},
        {max, max, 1, max, max},
        {max, max - 1, 2, max - 1, 1},
        {1, max, 1, 1, 1},
    };
    for (const auto& c : cases) {
        const PartPlan plan{.size = c.size, .partSize = c.partSize};
        SCOPED_TRACE(testing::Message() << c.size << " / " << c.partSize);
        EXPECT_EQ(plan.partCount(), c.count);
        EXPECT_EQ(plan.length(1), c.first);
        // In an empty plan the last part is number 0, whose length is 0 like that of the other
        // numbers outside the plan tried below.
        EXPECT_EQ(plan.length(c.count), c.last);
        EXPECT_EQ(plan.length(c.count + 1), 0);
        EXPECT_EQ(plan.length(0), 0);
        EXPECT_EQ(plan.length(std::numeric_limits<std::int64_t>::min()), 0);
    }
}

TEST(PartPlan, MissingPartsIgnoreNumbersOutsideThePlan)
{
    // Four parts of 10, of which 1 and 3 are stored, leave 2 and 4; the stored numbers 0, 9 and -1
    // name no part and must not upset the result.
    const PartPlan plan{.size = 40, .partSize = 10};
    EXPECT_EQ(plan.missingParts({1, 3, 0, 9, -1}), (std::vector<std::int64_t>{2, 4}));
    EXPECT_TRUE((PartPlan{.size = 0, .partSize = 10}.missingParts({}).empty()));
    EXPECT_TRUE((PartPlan{.size = 40, .partSize = 0}.missingParts({}).empty()));
    EXPECT_EQ(PartPlan::maximumParts, 10000);
}

TEST(ByteSize, ReadsAsTheUserDoes)
{
    // A default-constructed QLocale copies the current default, so it has to be taken before the
    // first setDefault for the last line to restore it.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Units step by 1,024. Kilobytes show no decimals, so 1.5 KB rounds to 2 KB, while gigabytes
    // keep one when needed. Terabytes are the largest unit, so 2^63 - 1 bytes come out as 2^23 of
    // them; a negative count stays in bytes.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 B"},
        {1023, "1,023 B"},
        {1024, "1 KB"},
        {1536, "2 KB"},
        {1610612736, "1.5 GB"},
        {161061273600, "150 GB"},
        {1125899906842624, "1,024 TB"},
        {-5, "-5 B"},
        {std::numeric_limits<std::int64_t>::max(), "8,388,608 TB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ByteSize::text(bytes), QString::fromUtf8(text)) << bytes;
    // The format follows a later change of locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ByteSize::text(1610612736), "1,5 GB");
    QLocale::setDefault(previous);
}

TEST(CRC32, IsTheStandardChecksumInAnyPieces)
{
    CRC32 whole;
    whole.update(QByteArray("123456789"));
    EXPECT_EQ(whole.value, 0xCBF43926u);
    CRC32 pieces;
    pieces.update(QByteArray("1234"));
    // An empty piece must leave the running value as it was.
    pieces.update(QByteArray());
    pieces.update(QByteArray("56789"));
    EXPECT_EQ(pieces, whole);

    QTemporaryDir dir;
    QFile file(dir.filePath("f"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Larger than one 8 MiB piece, so the file is read in two.
    QByteArray bytes(CRC32::filePieceBytes + 7, 'x');
    // One different byte in the first piece makes the result depend on the order in which the two
    // pieces are taken.
    bytes[5] = 'y';
    file.write(bytes);
    file.close();
    CRC32 expected;
    expected.update(bytes);
    EXPECT_EQ(CRC32::ofFile(file.fileName()), expected);
    EXPECT_THROW(CRC32::ofFile(dir.path()), std::system_error);
}

TEST(UploadPreparationValues, PreparedUploadNeedsBothKeys)
{
    // The unknown key "x" is ignored, but a missing contentType throws.
    const auto prepared = PreparedUpload::fromJson(json::parse(R"({"fileName":"working.mp4","contentType":"video/mp4","x":1})"));
    EXPECT_EQ(prepared, (PreparedUpload{"working.mp4", "video/mp4"}));
    EXPECT_EQ(PreparedUpload::fromJson(prepared.toJson()), prepared);
    EXPECT_THROW(PreparedUpload::fromJson(json::parse(R"({"fileName":"working.mp4"})")), json::DecodingError);
    EXPECT_EQ(uploadRecordPhaseFromRaw("finishing"), UploadRecord::Phase::finishing);
    EXPECT_EQ(uploadRecordPhaseFromRaw("Finishing"), std::nullopt);
    EXPECT_EQ(toRaw(UploadRecord::Phase::failed), "failed");
}

TEST(BackgroundTimeHolds, OneRequestPerKeyUntilReleasedOrExpired)
{
    auto platform = std::make_shared<test::FakeBackgroundTime>();
    auto holds = BackgroundTimeHolds::make(platform);
    // The second hold of "c1" adds no request, and releasing a key that is not held does nothing,
    // so the log has exactly one begin and one end.
    holds->hold("c1", "Upload c1", {});
    holds->hold("c1", "Upload again", {});
    holds->release("nobody");
    holds->release("c1");
    holds->release("c1");
    EXPECT_EQ(platform->calls, (QStringList{"begin Upload c1", "end 1"}));

    // Expiry: the caller's action first, then the identifier ends; a new hold begins anew.
    platform->calls.clear();
    holds->hold("c2", "Upload c2", [&] { platform->calls.push_back("caller"); });
    platform->expiries.back()();
    EXPECT_EQ(platform->calls, (QStringList{"begin Upload c2", "caller", "end 2"}));
    // Expiry has already ended this hold, so the release must add no fourth call.
    holds->release("c2");
    EXPECT_EQ(platform->calls.size(), 3);
    holds->hold("c2", "Upload c2", {});
    EXPECT_EQ(platform->calls.last(), "begin Upload c2");

    // No time granted: held with the invalid identifier all the same.
    platform->grants = false;
    holds->hold("c3", "Render c3", {});
    holds->release("c3");
    EXPECT_EQ(platform->calls.last(), "end 0");

    // Gone holds: a late expiry still runs the caller's action but ends nothing.
    platform->grants = true;
    bool ran = false;
    holds->hold("c4", "Overlay c4", [&] { ran = true; });
    // The callback is copied out while the holds still exist; after the reset it has to cope with
    // its owner being gone.
    auto late = platform->expiries.back();
    const auto before = platform->calls.size();
    holds.reset();
    late();
    EXPECT_TRUE(ran);
    EXPECT_EQ(platform->calls.size(), before);
}

} // namespace
