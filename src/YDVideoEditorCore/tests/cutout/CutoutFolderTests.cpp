/*
 * Checks the cutout code from its file names up to the mask pixels it writes. A finished segment
 * carries its source, fingerprint, method, start, end and person counts in its file name, and the
 * folder tests write such names, read them back, list them and prune them. The run tests cover the
 * arithmetic around making masks: cutting ranges into pieces, mask sizes, orientation, progress
 * and the mapping of errors. The rest check how clips and layers become requests, how an upright
 * mask is turned to the stored orientation, and what the machine reports about space, heat and
 * background state.
 */
#include "YDVideoEditorCore/cutout/CutoutMaker.h"
#include "YDVideoEditorCore/cutout/MaskWriter.h"
#include "YDVideoEditorCore/cutout/PersonFrames.h"

#include "platform/machine/ApplicationState.h"
#include "platform/mediaexport/values/ExportError.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

using namespace YDVideoEditorCore;

namespace {

const QUuid kFolderSource = QUuid::fromString(QStringLiteral("{0d6c8a52-7e1b-4c1e-9f55-2b7a3c9e0a11}"));
const QUuid kFolderOther = QUuid::fromString(QStringLiteral("{0d6c8a52-7e1b-4c1e-9f55-2b7a3c9e0a22}"));
// The same id as kFolderSource, without braces and in lower case, which is how it appears in file
// names. The two must be changed together, or the names built here no longer belong to the
// requested source.
const QString kSourceText = QStringLiteral("0d6c8a52-7e1b-4c1e-9f55-2b7a3c9e0a11");

// The URL stays empty, so these segments suit only checks that work on start and end without
// touching a file.
CutoutSegment folderSegment(double start, double end)
{
    return {kFolderSource, QStringLiteral("abc"), CutoutMethod::person, start, end, QUrl()};
}

// Writes exactly size bytes, which matters where pruning adds up file sizes. A failed open ends
// only this helper, not the calling test. The file is closed when the function returns.
void writeBytes(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// Moves the modification time back, since that time decides which files pruning takes first. Call
// it after writing, because writing sets the time to now.
void setAge(const QString& path, int secondsAgo)
{
    const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(secondsAgo);
    std::filesystem::last_write_time(std::filesystem::path(path.toStdString()), when);
}

TEST(CutoutFolder, FileNamesParseOnlyWhenEveryPartIsRight)
{
    struct Case {
        QString name;
        bool parses;
    };
    const QString stem = kSourceText + QStringLiteral("_3026d9cef12c_person_");
    // The parts are source, fingerprint, method, start, end and counts, with times in whole
    // microseconds. Upper case is accepted in the id but not in the method. The number with twenty
    // nines does not fit in 64 bits and is refused rather than cut down. The made-up id has 36
    // characters like a real one, so checking the length alone would not reject it.
    const std::vector<Case> cases{
        {stem + QStringLiteral("1000000_2500000_12-40.mov"), true},
        {kSourceText.toUpper() + QStringLiteral("_3026d9cef12c_combined_0_5000000_0-0.mov"), true},
        // Empty parts are dropped.
        {stem + QStringLiteral("_1000000__2500000_12-40.mov"), true},
        {stem + QStringLiteral("2500000_2500000_12-40.mov"), false},   // start not below end
        {stem + QStringLiteral("3000000_2500000_12-40.mov"), false},
        {stem + QStringLiteral("1000000_2500000.mov"), false},         // five parts
        {stem + QStringLiteral("1000000_2500000_12-40_x.mov"), false}, // seven parts
        {kSourceText + QStringLiteral("_f_Person_0_1_1-1.mov"), false},
        {kSourceText + QStringLiteral("_f_COMBINED_0_1_1-1.mov"), false},
        {stem + QStringLiteral("1000000_2500000.partial.mov"), false},
        {stem + QStringLiteral("1000000_2500000_12-40.mp4"), false},
        {stem + QStringLiteral("1e6_2500000_12-40.mov"), false},
        {stem + QStringLiteral("1000000_99999999999999999999_12-40.mov"), false},
        {QStringLiteral("{") + kSourceText + QStringLiteral("}_f_person_0_1_1-1.mov"), false},
        {QStringLiteral("not-a-uuid-at-all-not-a-uuid-at-all0_f_person_0_1_1-1.mov"), false},
        {QStringLiteral(".mov"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutoutMaker::parseSegment(QUrl::fromLocalFile(QStringLiteral("/c/") + c.name)).has_value(), c.parses)
            << c.name.toStdString();

    const auto segment = CutoutMaker::parseSegment(QUrl::fromLocalFile(QStringLiteral("/c/") + stem +
                                                                       QStringLiteral("1000000_2500000_12-40.mov")));
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->source, kFolderSource);
    EXPECT_EQ(segment->fingerprint, QStringLiteral("3026d9cef12c"));
    EXPECT_EQ(segment->method, CutoutMethod::person);
    // 1000000 and 2500000 microseconds come back as exactly 1.0 and 2.5 seconds.
    EXPECT_EQ(segment->start, 1.0);
    EXPECT_EQ(segment->end, 2.5);
}

TEST(CutoutFolder, FinalAndPartialNamesReadBack)
{
    // The start of 1.0000005 s is 1000000.5 microseconds and appears in the name as 1000001, so
    // times are rounded; plain truncation would give 1000000.
    const CutoutMaker::Piece piece{{CutoutRequest(kFolderSource, {0, 10}, CutoutMethod::combined), QStringLiteral("9f")},
                                   1.0000005,
                                   6.25,
                                   QUrl::fromLocalFile(QStringLiteral("/caches/Cutouts"))};
    const QUrl final = CutoutMaker::finalURL(piece, 12, 40);
    EXPECT_EQ(final.toLocalFile(),
              QStringLiteral("/caches/Cutouts/") + kSourceText + QStringLiteral("_9f_combined_1000001_6250000_12-40.mov"));
    EXPECT_EQ(CutoutMaker::partialURL(piece).toLocalFile(),
              QStringLiteral("/caches/Cutouts/") + kSourceText + QStringLiteral("_9f_combined_1000001_6250000.partial.mov"));
    const auto parsed = CutoutMaker::parseSegment(final);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(PersonFrames::fromSegment(*parsed), (PersonFrames{12, 40}));
    // A partial name has no counts and ends in .partial.mov, so an unfinished file is never taken
    // for a finished segment.
    EXPECT_FALSE(CutoutMaker::parseSegment(CutoutMaker::partialURL(piece)));
}

TEST(CutoutFolder, PersonCountsComeFromTheSixthPart)
{
    struct Case {
        QString tail;
        std::optional<PersonFrames> counts;
    };
    // The first number before the dash and the second after it become the two fields in that
    // order. A doubled dash only adds an empty piece, which is dropped. Anything else, such as a
    // missing dash, a letter, a missing sixth part or an extra seventh, gives no counts.
    const std::vector<Case> cases{
        {QStringLiteral("_0_1_12-40.mov"), PersonFrames{12, 40}},
        {QStringLiteral("_0_1_12--40.mov"), PersonFrames{12, 40}},
        {QStringLiteral("_0_1_12.mov"), std::nullopt},
        {QStringLiteral("_0_1_a-40.mov"), std::nullopt},
        {QStringLiteral("_0_1.mov"), std::nullopt},
        {QStringLiteral("_0_1_12-40_9.mov"), std::nullopt},
    };
    for (const Case& c : cases) {
        const CutoutSegment segment{kFolderSource, QStringLiteral("f"), CutoutMethod::person, 0, 1,
                                    QUrl::fromLocalFile(QStringLiteral("/c/") + kSourceText + QStringLiteral("_f_person") + c.tail)};
        EXPECT_EQ(PersonFrames::fromSegment(segment), c.counts) << c.tail.toStdString();
    }
}

TEST(CutoutFolder, MissingStretchesLeaveOutGapsUpToASixtiethOfASecond)
{
    using Ranges = std::vector<CutoutMaker::Range>;
    // The segments are passed out of order on purpose. Sorted, they cover 0 to 10.01 and 12 to 15,
    // which leaves 10.01 to 12 and 15 to 20.
    EXPECT_EQ(CutoutMaker::missingRanges({folderSegment(12, 15), folderSegment(0, 5), folderSegment(5, 10.01)}, 0, 20),
              (Ranges{{10.01, 12}, {15, 20}}));
    // The gap from 9.99 to 10 is 0.01 s, below a sixtieth (about 0.0167 s), so nothing counts as
    // missing. The same limit applies below when there are no segments and the whole range is only
    // 0.01 s long.
    EXPECT_EQ(CutoutMaker::missingRanges({folderSegment(0, 9.99), folderSegment(10, 20)}, 0, 20), Ranges{});
    EXPECT_EQ(CutoutMaker::missingRanges({}, 2, 8), (Ranges{{2, 8}}));
    EXPECT_EQ(CutoutMaker::missingRanges({}, 2, 2.01), Ranges{});
    // Segments outside the range and a segment reaching past it.
    EXPECT_EQ(CutoutMaker::missingRanges({folderSegment(0, 1), folderSegment(6, 30)}, 3, 20), (Ranges{{3, 6}}));
}

TEST(CutoutFolder, FingerprintIsTheFnvHashOfTheTrackProperties)
{
    // From the text 1920000,1080000,1000,0,0,1000,0,0,10000,30000.
    EXPECT_EQ(CutoutMaker::fingerprint(QSizeF(1920, 1080), media::AffineTransform(), 10, 30),
              QStringLiteral("3026d9cef12c"));
    // Values enter the text in thousandths, so a change of 0.001 turns 10000 into 10001 and gives
    // another hash.
    EXPECT_NE(CutoutMaker::fingerprint(QSizeF(1920, 1080), media::AffineTransform(), 10.001, 30),
              QStringLiteral("3026d9cef12c"));
    // NaN and 1e300 have no usable whole number of thousandths, so there is no fingerprint at all
    // instead of a meaningless one.
    EXPECT_FALSE(CutoutMaker::fingerprint(QSizeF(1920, 1080), media::AffineTransform(), qQNaN(), 30));
    EXPECT_FALSE(CutoutMaker::fingerprint(QSizeF(1920, 1080), media::AffineTransform(), 1e300, 30));
}

TEST(CutoutFolder, ListingKeepsRegularFilesOfTheSourceFingerprintAndMethodInStartOrder)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QString stem = kSourceText + QStringLiteral("_fp_person_");
    // The later segment is written first, so the order found below cannot simply be the order of
    // creation.
    writeBytes(dir.filePath(stem + QStringLiteral("5000000_10000000_1-1.mov")), 1);
    writeBytes(dir.filePath(stem + QStringLiteral("0_5000000_1-1.mov")), 1);
    writeBytes(dir.filePath(stem + QStringLiteral("10000000_12000000.partial.mov")), 1);
    writeBytes(dir.filePath(kSourceText + QStringLiteral("_other_person_0_5000000_1-1.mov")), 1);
    writeBytes(dir.filePath(kSourceText + QStringLiteral("_fp_combined_0_5000000_1-1.mov")), 1);
    // A folder and a link under segment names are not segments.
    ASSERT_TRUE(dir.mkdir(stem + QStringLiteral("20000000_25000000_1-1.mov")));
    ASSERT_TRUE(QFile::link(dir.filePath(stem + QStringLiteral("0_5000000_1-1.mov")),
                            dir.filePath(stem + QStringLiteral("30000000_35000000_1-1.mov"))));

    // The range reaches 40 s, so the directory at 20 s and the link at 30 s are not left out
    // merely for lying outside the request.
    const CutoutRequest request(kFolderSource, {0, 40}, CutoutMethod::person);
    const auto found = CutoutMaker::segments(QUrl::fromLocalFile(folder.path()), request, QStringLiteral("fp"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].start, 0);
    EXPECT_EQ(found[1].start, 5);
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(CutoutMaker::segments(QUrl::fromLocalFile(folder.filePath(QStringLiteral("absent"))), request,
                                      QStringLiteral("fp"))
                    .empty());

    // Only the unfinished file goes; a finished segment with the same source, fingerprint and
    // method stays.
    CutoutMaker::removePartials(QUrl::fromLocalFile(folder.path()));
    EXPECT_FALSE(QFile::exists(dir.filePath(stem + QStringLiteral("10000000_12000000.partial.mov"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(stem + QStringLiteral("0_5000000_1-1.mov"))));
}

TEST(CutoutFolder, PruningDeletesTheLeastRecentlyUsedFilesOfOtherSources)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QString other = QStringLiteral("0d6c8a52-7e1b-4c1e-9f55-2b7a3c9e0a22_f_person_");
    const QString own = kSourceText + QStringLiteral("_f_person_");
    struct File {
        QString name;
        qint64 size;
        int age;
    };
    // Ages are in seconds, and the larger age is the older file. The two 5000-byte files are both
    // older and larger than the rest, so counting or deleting them would change the outcome
    // clearly.
    const std::vector<File> files{
        {other + QStringLiteral("0_1000000_1-1.mov"), 400, 50},    // oldest: goes
        {own + QStringLiteral("0_1000000_1-1.mov"), 500, 40},      // the job's own source: stays
        {other + QStringLiteral("1000000_2000000_1-1.mov"), 300, 30}, // goes: still over
        {other + QStringLiteral("2000000_3000000_1-1.mov"), 200, 10}, // then within the limit
        {QStringLiteral("notes.txt"), 5000, 60},                    // not counted, not deleted
        {own + QStringLiteral("3000000_4000000.partial.mov"), 5000, 60},
    };
    for (const File& file : files) {
        writeBytes(dir.filePath(file.name), file.size);
        setAge(dir.filePath(file.name), file.age);
    }
    // Used just now: the newest.
    CutoutMaker::touch({*CutoutMaker::parseSegment(QUrl::fromLocalFile(dir.filePath(files[2].name)))});

    // The four segments add up to 400 + 500 + 300 + 200 = 1400 bytes against a limit of 800.
    // Removing files[0] leaves 1000. The job's own file is next in age and is skipped, though its
    // size counts. Removing files[3] leaves 800, and reaching the limit exactly is enough, so
    // files[2] survives.
    CutoutMaker::prune(QUrl::fromLocalFile(folder.path()), CutoutRequest(kFolderSource, {0, 1}, CutoutMethod::person), 800);
    EXPECT_FALSE(QFile::exists(dir.filePath(files[0].name)));
    EXPECT_TRUE(QFile::exists(dir.filePath(files[1].name)));
    EXPECT_TRUE(QFile::exists(dir.filePath(files[2].name))); // touched, so newest
    EXPECT_FALSE(QFile::exists(dir.filePath(files[3].name)));
    EXPECT_TRUE(QFile::exists(dir.filePath(files[4].name)));
    EXPECT_TRUE(QFile::exists(dir.filePath(files[5].name)));
}

TEST(CutoutRequests, ClipsCoverTheirLeadAndTailWithinTheSource)
{
    YDVideoEditModel::EditClip clip;
    clip.source = kFolderSource;
    clip.inPoint = 2;
    clip.audioLead = 3;
    clip.outPoint = 8;
    clip.audioTail = 1;
    // The lead would start at 2 - 3 = -1, which is raised to 0. The tail would end at 8 + 1 = 9,
    // which is cut to the source length of 8.5.
    const auto onSource = CutoutRequest::forClip(clip, CutoutMethod::person, 8.5);
    EXPECT_EQ(onSource.range.lowerBound, 0);
    EXPECT_EQ(onSource.range.upperBound, 8.5);
    // The source's length unknown: the clip's out point stands for it.
    EXPECT_EQ(CutoutRequest::forClip(clip, CutoutMethod::person, clip.outPoint).range.upperBound, 8);
    // A clip running past the source keeps its own end.
    clip.outPoint = 9;
    clip.audioTail = 0;
    // The source length limits only the tail, never the clip's own out point: 9 stays 9 although
    // the source is given as 8.5 s long.
    EXPECT_EQ(CutoutRequest::forClip(clip, CutoutMethod::person, 8.5).range.upperBound, 9);

    YDVideoEditModel::EditVideoLayer layer;
    layer.source = kFolderOther;
    layer.inPoint = -1;
    layer.outPoint = -2;
    // Both points are negative and in the wrong order. The start is raised to 0 and the end is not
    // allowed below it, so the range is empty rather than reversed.
    const auto forLayer = CutoutRequest::forLayer(layer, CutoutMethod::combined);
    EXPECT_EQ(forLayer.range.lowerBound, 0);
    EXPECT_EQ(forLayer.range.upperBound, 0);

    // 0 and -0 are one bound.
    const CutoutRequest zero(kFolderSource, {0.0, 1}, CutoutMethod::person);
    const CutoutRequest negativeZero(kFolderSource, {-0.0, 1}, CutoutMethod::person);
    EXPECT_EQ(zero, negativeZero);
    // The two zeros compare equal but differ in their bits. A hash taken from the raw bits would
    // break the rule that equal keys have equal hashes, and lookups in a hashed container could
    // miss.
    EXPECT_EQ(CutoutRequestHash{}(zero), CutoutRequestHash{}(negativeZero));
    EXPECT_NE(zero, CutoutRequest(kFolderSource, {0.0, 1}, CutoutMethod::combined));
}

TEST(CutoutRun, PiecesAreFiveSecondsAndNoneForARestOfASixtieth)
{
    using Ranges = std::vector<CutoutMaker::Range>;
    // Cutting starts from the beginning of each range, not from multiples of five, so 3 to 15 is
    // cut at 8 and 13 and keeps a last piece of 2 s.
    EXPECT_EQ(CutoutMaker::pieces({{3, 15}}), (Ranges{{3, 8}, {8, 13}, {13, 15}}));
    // The remaining 0.01 s is dropped, so the pieces may end slightly before the range does. This
    // matches missingRanges, which ignores gaps of that length.
    EXPECT_EQ(CutoutMaker::pieces({{0, 5.01}}), (Ranges{{0, 5}}));
    EXPECT_EQ(CutoutMaker::pieces({{0, 0.01}, {1, 2}}), (Ranges{{1, 2}}));
}

TEST(CutoutRun, MaskSizesAndOrientationCodes)
{
    // Sides come out even, with odd ones going up: 1001 becomes 1002 and 1 becomes 2. The 4K size
    // is halved, while 1080 by 2400 is kept although its long side exceeds 1920, so the long side
    // alone does not decide the scaling.
    EXPECT_EQ(CutoutMaker::maskSize(QSizeF(1920, 1080)), QSize(1920, 1080));
    EXPECT_EQ(CutoutMaker::maskSize(QSizeF(3840, 2160)), QSize(1920, 1080));
    EXPECT_EQ(CutoutMaker::maskSize(QSizeF(1001, 1001)), QSize(1002, 1002));
    EXPECT_EQ(CutoutMaker::maskSize(QSizeF(1080, 2400)), QSize(1080, 2400));
    EXPECT_EQ(CutoutMaker::maskSize(QSizeF(1, 1)), QSize(2, 2));

    struct Case {
        media::AffineTransform transform;
        int code;
    };
    // The codes are those of EXIF orientation. The mirrored cases have no offset and still get
    // their code. Small rounding errors in the matrix are tolerated, and a turn by 45 degrees,
    // which no code describes, falls back to 1.
    const std::vector<Case> cases{
        {{1, 0, 0, 1, 0, 0}, 1},          {{-1, 0, 0, -1, 1920, 1080}, 3}, {{0, 1, -1, 0, 1080, 0}, 6},
        {{0, -1, 1, 0, 0, 1920}, 8},      {{-1, 0, 0, 1, 0, 0}, 2},        {{1, 0, 0, -1, 0, 0}, 4},
        {{0, 1, 1, 0, 0, 0}, 5},          {{0, -1, -1, 0, 0, 0}, 7},       {{0.9999, 1e-9, -1e-9, 1.0001, 0, 0}, 1},
        {{0.7071, 0.7071, -0.7071, 0.7071, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutoutMaker::orientation(c.transform), c.code) << c.code;
}

TEST(CutoutRun, PersonShareLooksAtEverySecondPixelOfEverySecondRow)
{
    QImage mask(4, 4, QImage::Format_Grayscale8);
    mask.fill(0);
    // Only odd rows and columns are set: none of them is looked at.
    for (int y = 1; y < 4; y += 2)
        for (int x = 0; x < 4; ++x)
            mask.scanLine(y)[x] = 255;
    EXPECT_EQ(CutoutMaker::personShare(mask), 0);
    // The four pixels looked at are those at columns and rows 0 and 2. A value of 128 counts as
    // person and 127 does not, so one of four gives 0.25.
    mask.scanLine(0)[0] = 128;
    mask.scanLine(2)[2] = 127;
    EXPECT_EQ(CutoutMaker::personShare(mask), 0.25);
    // An empty image has no pixels to divide by and must give 0.
    EXPECT_EQ(CutoutMaker::personShare(QImage()), 0);
}

TEST(CutoutRun, SecondsLeftStartWithTheThirtiethMaskRoundedUpToFives)
{
    // The second argument of progressOf is the elapsed time in seconds, passed in so the estimate
    // can be tested without waiting.
    CutoutMaker::Run run;
    run.total = 10;
    run.done = 2;
    run.frames = 29;
    // With 29 masks the fraction 2 / 10 is already given, but no time left.
    EXPECT_EQ(CutoutMaker::progressOf(run, 1), CutoutProgress::working(0.2));
    run.frames = 30;
    // 8 s left at 2 s per 1.75 s: 7 s, reported as 10.
    EXPECT_EQ(CutoutMaker::progressOf(run, 1.75), CutoutProgress::working(0.2, 10));
    run.done = 9.75;
    // 0.25 s at that pace: at least 5.
    EXPECT_EQ(CutoutMaker::progressOf(run, 1), CutoutProgress::working(0.975, 5));
    run.total = 0;
    // With a total of zero there is nothing to do, so the fraction is 1 and no division by zero
    // takes place.
    EXPECT_EQ(CutoutMaker::progressOf(run, 1).fraction, 1);
}

TEST(CutoutRun, FailuresMapToWhatCallersSee)
{
    using Code = CutoutFailure::Code;
    // The parameter is taken as auto, so the exception pointer holds the concrete error type.
    // Through a base class reference the error would be sliced and the mapping could not tell the
    // types apart.
    auto mapped = [](auto error) { return CutoutMaker::failure(std::make_exception_ptr(error)).code(); };
    EXPECT_EQ(mapped(CutoutFailure(Code::unreadable)), Code::unreadable);
    EXPECT_EQ(mapped(std::system_error(ENOSPC, std::generic_category())), Code::storageFull);
    // For export errors the system error number decides, not the code: the same cannotWrite gives
    // storageFull with ENOSPC and other with ENOENT.
    EXPECT_EQ(mapped(mediaexport::ExportError(mediaexport::ExportError::Code::cannotWrite, "full", ENOSPC)),
              Code::storageFull);
    EXPECT_EQ(mapped(mediaexport::ExportError(mediaexport::ExportError::Code::cannotWrite, "gone", ENOENT)), Code::other);
    EXPECT_EQ(mapped(VisionSegmentingError()), Code::other);
    // The underlying error, one level deep.
    std::exception_ptr nested;
    try {
        try {
            throw std::system_error(ENOSPC, std::generic_category());
        } catch (...) {
            // Called inside the handler, this attaches the system error to the new one. The outer
            // error says nothing of a full disk, so the mapping has to look at the nested one.
            std::throw_with_nested(std::runtime_error("write failed"));
        }
    } catch (...) {
        // The pointer keeps the exception alive after the handlers have ended, so it can be
        // examined below.
        nested = std::current_exception();
    }
    EXPECT_EQ(CutoutMaker::failure(nested).code(), Code::storageFull);
}

TEST(CutoutRun, TooFewPersonFramesRemoveTheFilesAndFail)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    // Writes a one-byte file under a five-second segment name and parses the name back. The result
    // is dereferenced unchecked, so counts must be in a form that parses.
    auto file = [&](const QString& counts, double start) {
        const QString name = kSourceText + QStringLiteral("_f_person_%1_%2_").arg(qint64(start * 1e6)).arg(qint64((start + 5) * 1e6)) + counts + QStringLiteral(".mov");
        writeBytes(dir.filePath(name), 1);
        return *CutoutMaker::parseSegment(QUrl::fromLocalFile(dir.filePath(name)));
    };
    // Neither file is judged alone: together they have 3 person frames out of 40 + 20 = 60, which
    // is too few. Further down, 6 out of 60 passes.
    const std::vector<CutoutSegment> few{file(QStringLiteral("3-40"), 0), file(QStringLiteral("0-20"), 5)};
    // Built by hand with a sixth part that holds no counts. It cannot help reach the required
    // share, and its file is removed with the others.
    const CutoutSegment uncounted{kFolderSource, QStringLiteral("f"), CutoutMethod::person, 10, 15,
                                  QUrl::fromLocalFile(dir.filePath(kSourceText + QStringLiteral("_f_person_10000000_15000000_x.mov")))};
    writeBytes(uncounted.url.toLocalFile(), 1);
    try {
        CutoutMaker::checkPersonFrames({few[0], few[1], uncounted});
        FAIL() << "no failure";
    } catch (const CutoutFailure& failure) {
        EXPECT_EQ(failure.code(), CutoutFailure::Code::noPerson);
    }
    EXPECT_TRUE(dir.entryList(QDir::Files).isEmpty());

    EXPECT_NO_THROW(CutoutMaker::checkPersonFrames({file(QStringLiteral("6-60"), 0)}));
    // An empty list has no frames to judge and must not be reported as a missing person.
    EXPECT_NO_THROW(CutoutMaker::checkPersonFrames({}));
}

// The upright mask turned back to the stored orientation: a mark in the upright
// top-left corner lands where the stored picture has it.
TEST(MaskWriterCopy, TurnsTheUprightMaskBackAndScalesIt)
{
    // The mark set below is two by two pixels, not one, so that blending with black neighbours
    // during scaling does not darken the corner being sampled.
    QImage upright(4, 8, QImage::Format_Grayscale8); // portrait, as a phone shows it
    upright.fill(0);
    upright.scanLine(0)[0] = 255;
    upright.scanLine(0)[1] = 255;
    upright.scanLine(1)[0] = 255;
    upright.scanLine(1)[1] = 255;
    struct Case {
        int orientation;
        QSize stored;
        QPoint mark; // in 8 x 4 or 4 x 8 pixels of the stored picture
    };
    // Codes 1 to 4 keep width and height, while 5 to 8 swap them. For code 6, the upright top-left
    // corner comes from the bottom-left of the stored picture, hence the mark at (0, 3) of 8 by 4.
    const std::vector<Case> cases{
        {1, {4, 8}, {0, 0}}, {2, {4, 8}, {3, 0}}, {3, {4, 8}, {3, 7}}, {4, {4, 8}, {0, 7}},
        {6, {8, 4}, {0, 3}}, {8, {8, 4}, {7, 0}}, {5, {8, 4}, {0, 0}}, {7, {8, 4}, {7, 3}},
    };
    for (const Case& c : cases) {
        // The writer serves only to make a picture of the right layout, four times the stored
        // size, so copy has to scale as well as turn.
        mediaexport::MovieFileWriter writer({.path = QStringLiteral("/nowhere.mov"), .size = c.stored * 4});
        mediaexport::PlanarPicture picture = writer.makePicture();
        std::vector<std::uint8_t> turned;
        mediaexport::PlaneScaler scaler;
        MaskWriter::copy(upright, c.orientation, turned, picture, scaler);
        // Code 1 needs no turning, so the buffer stays empty; otherwise it holds one byte for each
        // of the 4 x 8 pixels. The buffer is new in each round, so nothing is left over from the
        // case before.
        EXPECT_EQ(turned.size(), c.orientation == 1 ? 0u : 32u);
        // Sample the middle of the mark's 4 x 4 block and the opposite corner.
        const int x = c.mark.x() * 4 + 2, y = c.mark.y() * 4 + 2;
        EXPECT_GE(picture.plane(0)[y * picture.bytesPerLine(0) + x], 200) << c.orientation;
        const int ox = (c.stored.width() - 1 - c.mark.x()) * 4 + 2, oy = (c.stored.height() - 1 - c.mark.y()) * 4 + 2;
        EXPECT_LE(picture.plane(0)[oy * picture.bytesPerLine(0) + ox], 30) << c.orientation;
        // 128 is neutral colour, so the mask stays grey. One plane is checked at its first byte
        // and the other at the start of its last row, which also shows that filling reaches the
        // bottom.
        EXPECT_EQ(picture.plane(1)[0], 128);
        EXPECT_EQ(picture.plane(2)[picture.bytesPerLine(2) * (picture.planeHeight(2) - 1)], 128);
    }
}

TEST(SystemCutoutConditions, AnswersFromThisMachine)
{
    // The thermal path does not exist, and the state read from it must then be nominal rather than
    // an error.
    SystemCutoutConditions conditions(QStringLiteral("/nonexistent/thermal"));
    QTemporaryDir folder;
    // The cutout folder may not have been created yet, so free space must be answered for a path
    // whose last levels do not exist. A URL that is not a local file gives no answer.
    const auto free = conditions.freeCapacity(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Cutouts/not/yet"))));
    ASSERT_TRUE(free);
    EXPECT_GT(*free, 0);
    EXPECT_FALSE(conditions.freeCapacity(QUrl(QStringLiteral("https://example.com/x"))));
    EXPECT_EQ(conditions.thermalState(), machine::ThermalState::nominal);

    for (const auto state : {machine::ApplicationState::active, machine::ApplicationState::inactive,
                             machine::ApplicationState::background}) {
        machine::setApplicationState(state);
        // Capturing by reference is fine here because runTask returns the answer, so the task is
        // over before conditions goes away.
        const bool background = runtime::test::runTask([&conditions] { return conditions.isInBackground(); });
        EXPECT_EQ(background, state == machine::ApplicationState::background);
    }
    // Puts the state back to active, so that later tests in the same process do not start in the
    // background.
    machine::setApplicationState(machine::ApplicationState::active);
}

} // namespace
