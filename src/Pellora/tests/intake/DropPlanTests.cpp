/*
 * Checks how dropped files and folders turn into planned videos and into counts of what stays
 * behind. Tests that need files write them under a temporary Desk, whose plan() lists the dropped
 * paths from the real disk and hands the listings to DropPlan::plan, so the disk has to be set up
 * before plan() runs. Dated names come from nameFor, expected videos are built with newVideo, and
 * PrintTo makes a mismatch readable. Two further tests check which extensions and MIME types count
 * as movies, and the last one checks a DroppedListing without planning it.
 */
#include "Pellora/intake/DropPlan.h"
#include "Pellora/intake/IntakeReceipt.h"
#include "platform/runtime/testing/OwnerPermissions.h"

#include <gtest/gtest.h>

#include <iomanip>

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Pellora::DropPlan;
using Pellora::DroppedItem;
using Pellora::DroppedListing;
using Pellora::DropTarget;
using Pellora::IntakeReceipt;
using Pellora::LeftOut;
using Pellora::PlannedVideo;

// Ignores the date, so the expected names hold on whatever day the tests run. Counting starts at 2
// and stops at the first free number: with "Video · Dec 16" taken the answer is "Video · Dec 16
// (2)".
QString nameFor(const QDateTime&, const QSet<QString>& taken)
{
    QString name = QStringLiteral("Video · Dec 16");
    for (int number = 2; taken.contains(name); ++number)
        name = QStringLiteral("Video · Dec 16 (%1)").arg(number);
    return name;
}

// A folder of files to drop, with paths written relative to it.
struct Desk {
    QTemporaryDir dir;
    // The canonical path is needed because a listing resolves links: where the temporary directory
    // itself lies behind a link, URLs built from the plain path would not equal the ones in the
    // plan. It is initialised from dir, so it must stay declared after it.
    QString root = QFileInfo(dir.path()).canonicalFilePath();

    // Creates missing parent folders first, since opening a file for writing does not. The five
    // bytes are no real movie, so a plan that counts such a file as a take has not gone by its
    // content.
    QString file(const QString& relative)
    {
        const QString path = root + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("movie");
        return path;
    }
    QString folder(const QString& relative)
    {
        QDir().mkpath(root + "/" + relative);
        return root + "/" + relative;
    }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(root + "/" + relative); }

    // Lists the items in the order given and plans them as one drop. A path need not exist: "Gone"
    // below is dropped without ever being created. The current time is passed on, but nameFor pays
    // it no heed.
    DropPlan plan(const std::vector<std::pair<QString, DroppedItem::Kind>>& dropped, const DropTarget& into,
                  const QSet<QString>& taken = {})
    {
        std::vector<DroppedListing> listings;
        for (const auto& [relative, kind] : dropped)
            listings.push_back(DroppedListing::list({.url = url(relative), .kind = kind}, Pellora::LiveFolderListing{}));
        return DropPlan::plan(listings, into, taken, QDateTime::currentDateTimeUtc(), nameFor);
    }
};

} // namespace

namespace Pellora {
// GoogleTest finds this overload by argument-dependent lookup, so it must sit in the namespace of
// PlannedVideo and not in the unnamed one. A new video prints like "new Trip in f1 | clip 1.MP4 |
// clip 2.mov", with "top" where there is no folder id.
void PrintTo(const PlannedVideo& video, std::ostream* out)
{
    if (const auto* made = std::get_if<PlannedVideo::New>(&video.into))
        *out << "new " << made->name.toStdString() << " in " << made->folderId.value_or("top").toStdString();
    else
        *out << "existing " << std::get<PlannedVideo::Existing>(video.into).projectId.toStdString();
    for (const QUrl& movie : video.movies)
        *out << " | " << movie.fileName().toStdString();
}
} // namespace Pellora

namespace {

constexpr auto File = DroppedItem::Kind::file;
constexpr auto Folder = DroppedItem::Kind::folder;

// Leaving out folderId expects a video at the top of the library, outside any folder.
PlannedVideo newVideo(const QString& name, std::vector<QUrl> movies, std::optional<QString> folderId = std::nullopt)
{
    return {.into = PlannedVideo::New{name, std::move(folderId)}, .movies = std::move(movies)};
}

// "Trip" gives one video of 3 takes and the two loose files share another, 5 takes in all. The
// folder's video comes first although a.mkv was dropped ahead of it. Within the folder "clip 2"
// precedes "clip 10", so numbers are compared by value and not digit by digit, and "b/clip 1.MP4"
// leads because its path from the folder starts with "b".
TEST(DropPlan, makesOneVideoPerFolderAndOneOfTheLooseFiles)
{
    Desk desk;
    desk.file("Trip/clip 10.mov");
    desk.file("Trip/clip 2.mov");
    desk.file("Trip/b/clip 1.MP4");
    desk.file("a.mkv");
    desk.file("b.webm");
    const DropPlan plan =
        desk.plan({{"a.mkv", File}, {"Trip", Folder}, {"b.webm", File}}, DropTarget::library(QStringLiteral("f1")));
    const std::vector<PlannedVideo> expected{
        newVideo("Trip", {desk.url("Trip/b/clip 1.MP4"), desk.url("Trip/clip 2.mov"), desk.url("Trip/clip 10.mov")}, "f1"),
        newVideo("Video · Dec 16", {desk.url("a.mkv"), desk.url("b.webm")}, "f1"),
    };
    EXPECT_EQ(plan.videos, expected);
    EXPECT_EQ(plan.leftOut, LeftOut{});
    EXPECT_EQ(plan.takeCount(), 5);
}

// A name must be free both among those in use and among those given earlier in the same plan. The
// first "Trip" is free; the second finds "Trip" just given and "Trip (2)" in use, so it becomes
// "Trip (3)". The folder named with three spaces falls back to nameFor, which numbers past the
// date name in use. The last folder's name is written with a combining accent and comes out
// composed.
TEST(DropPlan, numbersNamesInUseAndNamesBlankFoldersByDate)
{
    Desk desk;
    desk.file("one/Trip/a.mov");
    desk.file("two/Trip/b.mov");
    desk.file("   /c.mov");
    desk.file(QStringLiteral("Cafe\u0301/d.mov"));
    const DropPlan plan = desk.plan({{"one/Trip", Folder}, {"two/Trip", Folder}, {"   ", Folder}, {QStringLiteral("Cafe\u0301"), Folder}},
                                    DropTarget::library(std::nullopt), {"Trip (2)", "Video · Dec 16"});
    std::vector<QString> names;
    for (const PlannedVideo& video : plan.videos)
        names.push_back(std::get<PlannedVideo::New>(video.into).name);
    EXPECT_EQ(names, (std::vector<QString>{"Trip", "Trip (3)", "Video · Dec 16 (2)", QStringLiteral("Café")}));
}

TEST(DropPlan, countsWhatItLeavesOut)
{
    Desk desk;
    desk.file("Shoot/take.mov");
    desk.file("Shoot/.proxy/take.mov"); // never walked: hidden folders are not entered
    desk.file("Shoot/notes.txt");
    desk.file("Docs/readme.txt");
    desk.folder("Empty");
    desk.file(".hidden.mov");
    desk.file("sound.m4a");
    desk.file("still.gif");
    desk.file("stream.mts");
    // Four files are not movies: notes.txt, readme.txt, sound.m4a and still.gif. Shoot/take.mov
    // arrives through its folder and again by itself, so the second one is the duplicate. The
    // hidden count is 1 for .hidden.mov, as the file under .proxy is never reached. Docs holds a
    // file but no movie, so it is listed as empty beside Empty.
    const DropPlan plan = desk.plan({{"Shoot", Folder},
                                     {"Docs", Folder},
                                     {"Empty", Folder},
                                     {".hidden.mov", File},
                                     {"sound.m4a", File},
                                     {"still.gif", File},
                                     {"stream.mts", File},
                                     {"Shoot/take.mov", File}},
                                    DropTarget::video(QStringLiteral("p1")));
    // With an existing video as the target there is a single entry: folders make no videos of
    // their own, and their takes join the loose ones.
    const std::vector<PlannedVideo> expected{
        {.into = PlannedVideo::Existing{"p1"}, .movies = {desk.url("Shoot/take.mov"), desk.url("stream.mts")}}};
    EXPECT_EQ(plan.videos, expected);
    EXPECT_EQ(plan.leftOut, (LeftOut{.notMovies = 4,
                                     .hidden = 1,
                                     .duplicates = 1,
                                     .emptyFolders = {"Docs", "Empty"},
                                     .unopenedFolders = {},
                                     .stoppedEarly = {},
                                     .tooMany = std::nullopt}));
}

// A dropped folder that cannot be opened (gone since the drag, or not the user's to read
// or to enter, by every owner's mode) is named as such, not as a folder without videos;
// so is one whose only videos may lie in a folder inside it that could not be opened.
TEST(DropPlan, namesTheFoldersItCouldNotOpenApartFromTheEmptyOnes)
{
    Desk desk;
    desk.folder("Empty");
    desk.file("Trip/take.mov");
    desk.file("Shoot/notes.txt");
    desk.file("Shoot/Day 1/take.mov");
    const QByteArray trip = QFile::encodeName(desk.root + "/Trip");
    const QByteArray day = QFile::encodeName(desk.root + "/Shoot/Day 1");
    // Restores access on every way out, a failed ASSERT included. It is declared after desk, so it
    // runs before the temporary directory is removed, which would fail on folders that cannot be
    // entered.
    const auto reopen = qScopeGuard([&] {
        ::chmod(trip.constData(), 0700);
        ::chmod(day.constData(), 0700);
    });
    // Mode bits do not hold back a process running as root, so the expectations below need a run
    // in which they bind the owner. Text in reason() ends the test here.
    const runtime::test::OwnerPermissions owner;
    ASSERT_TRUE(owner.reason().isEmpty()) << owner.reason().toStdString();
    const auto library = DropTarget::library(std::nullopt);
    // These are all eight combinations of the owner's read, write and execute bits.
    for (const ::mode_t mode : {0000, 0100, 0200, 0300, 0400, 0500, 0600, 0700}) {
        SCOPED_TRACE(::testing::Message() << "mode " << std::setfill('0') << std::setw(4) << std::oct << mode);
        // Listing a folder takes read (0400), and reaching what is in it takes execute (0100), so
        // both bits must be set. That holds for 0500 and 0700 alone; 0400 & 0500 gives 0400 and
        // does not open.
        const bool opens = (mode & 0500) == 0500;
        ASSERT_EQ(::chmod(trip.constData(), mode), 0);
        ASSERT_EQ(::chmod(day.constData(), mode), 0);
        const DropPlan plan = desk.plan({{"Empty", Folder}, {"Gone", Folder}, {"Trip", Folder}, {"Shoot", Folder}}, library);
        EXPECT_EQ(plan.leftOut.emptyFolders, std::vector<QString>{"Empty"});
        // "Gone" cannot be opened in any mode. "Shoot" itself opens throughout, but all it shows
        // is notes.txt while "Day 1" is closed, so it must not be reported as having no videos.
        EXPECT_EQ(plan.leftOut.unopenedFolders,
                  opens ? std::vector<QString>{"Gone"} : (std::vector<QString>{"Gone", "Trip", "Shoot"}));
        EXPECT_EQ(plan.takeCount(), opens ? 2 : 0);
        // Dropped alone, the closed folder must also reach the user as a note, and an open one
        // must leave none.
        const IntakeReceipt receipt{.leftOut = desk.plan({{"Trip", Folder}}, library).leftOut};
        EXPECT_EQ(receipt.notes(), opens ? QStringList() : QStringList{"Couldn’t open “Trip”."});
    }
}

// The limit includes 500. One take more and nothing is planned at all, not a first 500, while
// tooMany carries the full count of 501. A new Desk per round keeps the first round's files out of
// the second.
TEST(DropPlan, plansNothingOverFiveHundredTakes)
{
    for (const int count : {500, 501}) {
        Desk desk;
        for (int index = 0; index < count; ++index)
            desk.file(QStringLiteral("Big/%1.mov").arg(index));
        const DropPlan plan = desk.plan({{"Big", Folder}}, DropTarget::library(std::nullopt));
        EXPECT_EQ(plan.takeCount(), count == 500 ? 500 : 0);
        EXPECT_EQ(plan.leftOut.tooMany, count == 500 ? std::nullopt : std::optional<std::int64_t>(501));
    }
}

// Extensions are given without their dot and in either case, and an empty one is not a movie's.
TEST(DropPlan, knowsMovieFilesByTheirExtension)
{
    for (const char* movie : {"mov", "MOV", "mp4", "MP4", "mkv", "webm", "mts", "m4v", "avi"})
        EXPECT_TRUE(Pellora::isMovieExtension(movie)) << movie;
    for (const char* other : {"m4a", "gif", "txt", "", "jpeg", "json"})
        EXPECT_FALSE(Pellora::isMovieExtension(other)) << other;
}

// Read from the video types alone, the movie types are those whose first suffix is a
// movie's among every type the desktop knows.
TEST(DropPlan, movieTypesAreEveryTypeWhoseFirstSuffixIsAMovies)
{
    // Works out the answer from the whole MIME database to compare with movieMimeTypes(). Only the
    // first suffix decides, so a type that merely lists a movie extension further on stays out.
    // Both lists must be in the same sorted order.
    QStringList everyType;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
        const QStringList suffixes = type.suffixes();
        if (!suffixes.isEmpty() && Pellora::isMovieExtension(suffixes.front()))
            everyType << type.name();
    }
    everyType.sort();
    EXPECT_EQ(Pellora::movieMimeTypes(), everyType);
    // Two empty lists would pass the comparison above, so one known type has to be there.
    EXPECT_TRUE(Pellora::movieMimeTypes().contains("video/quicktime"));
}

TEST(DroppedListing, resolvesLinksAndPathsInsideTheFolder)
{
    Desk desk;
    desk.file("Real/sub/a.mov");
    desk.file("Elsewhere/b.mov");
    ASSERT_TRUE(QFile::link(desk.root + "/Real", desk.root + "/Alias"));
    const DroppedListing listing =
        DroppedListing::list({.url = desk.url("Alias"), .kind = Folder}, Pellora::LiveFolderListing{});
    // The link is replaced by the folder it points to, and relativePath counts from that folder:
    // "sub/a.mov", with neither "Alias" nor "Real" in it.
    EXPECT_EQ(listing.item.url, desk.url("Real"));
    ASSERT_EQ(listing.files.size(), 1u);
    EXPECT_EQ(listing.files[0], (Pellora::DroppedFile{.url = desk.url("Real/sub/a.mov"), .relativePath = "sub/a.mov"}));
    // A dropped file is the item itself, so its listing has no files under it.
    const DroppedListing file = DroppedListing::list({.url = desk.url("Elsewhere/b.mov"), .kind = File}, Pellora::LiveFolderListing{});
    EXPECT_TRUE(file.files.empty());
    EXPECT_FALSE(file.stoppedEarly);
}

} // namespace
