/*
 * Tests the stores through their public calls, mostly with real files in temporary folders. The
 * usual path is to open a suite, change it, drop every pointer to the store and open it again, so
 * that what is read comes from the file and not from memory. Other tests put damaged files, a FIFO
 * or a folder at the path first, or change the file behind a living store. Whether a save wrote
 * anything is judged by the file's inode, and whether a damaged file was kept by counting the
 * copies beside it.
 */
#include "platform/defaults/Defaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <limits>

using defaults::FileStore;
using defaults::InMemoryStore;
using defaults::Store;
using defaults::Value;
using json::Json;

namespace {

// The 250 milliseconds make the comparison fail if the file form drops fractions of a second.
const QDateTime kDate = QDateTime(QDate(2024, 3, 9), QTime(10, 15, 30, 250), Qt::UTC);

// The name is the key in the store as well as the trace label, so two cases must not share one.
struct Case {
    const char* name;
    Value value;
};

std::vector<Case> roundTripCases()
{
    // Many of these are values a looser file form would confuse: 1.0 with the integer 1, the text
    // "1" with a number, Json(true) with a plain Boolean, and a document shaped like the $data tag
    // with bytes. The byte case passes its length because the zero byte would otherwise end the
    // literal.
    return {
        {"true", true},
        {"false", false},
        {"zero", 0},
        {"negative", -5},
        {"largest integer", std::numeric_limits<qint64>::max()},
        {"integral double", 1.0},
        {"double", 2.5},
        {"empty text", QString()},
        {"text that looks like a number", "1"},
        {"text with a slash and accents", QStringLiteral("a/b é")},
        {"bytes that are not UTF-8", QByteArray("\xff\x00\x01", 3)},
        {"date", kDate},
        {"json list", Value(Json::array({1, "two", 3.5}))},
        {"json scalar", Value(Json(true))},
        {"json object that looks like a tag", Value(Json{{"$data", "AAAA"}})},
    };
}

// Opens the suite afresh from its file: the first store must be gone for that.
std::shared_ptr<FileStore> reopen(std::shared_ptr<FileStore>& store, const QString& folder)
{
    // The registry holds only a weak pointer, so this makes open build a new store. If the caller
    // keeps another pointer to the suite, open returns the old store and the file is not read.
    store.reset();
    return FileStore::open("suite", folder);
}

} // namespace

TEST(Defaults, EveryTypeSurvivesASaveAndALoad)
{
    QTemporaryDir folder;
    auto store = FileStore::open("suite", folder.path());
    for (const auto& c : roundTripCases())
        store->set(c.name, c.value);

    auto loaded = reopen(store, folder.path());
    for (const auto& c : roundTripCases()) {
        SCOPED_TRACE(c.name);
        auto value = loaded->object(c.name);
        ASSERT_TRUE(value.has_value());
        // Equality covers the type held as well as the content, so an integer 1 in place of 1.0
        // fails.
        EXPECT_TRUE(*value == c.value);
    }
    // Also fails if two cases share a name, because the later one would have replaced the earlier.
    EXPECT_EQ(loaded->keys().size(), static_cast<qsizetype>(roundTripCases().size()));
}

TEST(Defaults, AKeyOfAnotherTypeReadsAsAbsent)
{
    InMemoryStore store;
    store.set("int", 1);
    store.set("double", 1.0);
    // The literal becomes text: const char* is a closer match than the conversion of a pointer to
    // bool.
    store.set("text", "true");
    store.set("bool", true);

    EXPECT_EQ(store.value<qint64>("int"), 1);
    EXPECT_EQ(store.value<double>("int"), std::nullopt);
    EXPECT_EQ(store.value<bool>("int"), std::nullopt);
    EXPECT_EQ(store.value<qint64>("double"), std::nullopt);
    EXPECT_EQ(store.value<bool>("text"), std::nullopt);
    EXPECT_EQ(store.value<QString>("bool"), std::nullopt);
    EXPECT_EQ(store.value<QString>("missing"), std::nullopt);
    EXPECT_EQ(store.value<QString>("text"), QStringLiteral("true"));
}

TEST(Defaults, ValuesTheFileCannotHoldAreRefusedAndChangeNothing)
{
    QTemporaryDir folder;
    auto file = FileStore::open("suite", folder.path());
    InMemoryStore memory;
    // Both stores must refuse alike, or code tested with the in-memory one could fail on a file.
    for (Store* store : std::initializer_list<Store*>{file.get(), &memory}) {
        // The 3 is the witness. Most refused calls aim at the same key, so a change made before
        // the check would show in the last two expectations.
        store->set("k", 3);
        EXPECT_THROW(store->set("k", std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
        EXPECT_THROW(store->set("k", -std::numeric_limits<double>::infinity()), std::invalid_argument);
        EXPECT_THROW(store->set("k", QDateTime()), std::invalid_argument);
        // UTF-8 cannot hold a lone surrogate: the key or text would come back changed.
        const QString lone = QString(QChar(0xd800)) + u'k';
        EXPECT_THROW(store->set(lone, 1), std::invalid_argument);
        EXPECT_THROW(store->set("k", lone), std::invalid_argument);
        EXPECT_EQ(store->value<qint64>("k"), 3);
        EXPECT_EQ(store->keys(), QStringList{"k"});
    }
    // The constructor itself throws, before any store is involved: 18446744073709551615 is above
    // the signed maximum of 9223372036854775807.
    EXPECT_THROW(Value{std::numeric_limits<quint64>::max()}, std::out_of_range);
}

TEST(Defaults, RemovingAKeyIsKeptAndOpensOfOneSuiteShareChanges)
{
    QTemporaryDir folder;
    auto store = FileStore::open("suite", folder.path());
    // The "/." disappears when open cleans the path, so the registry finds the store opened just
    // above.
    auto sameSuite = FileStore::open("suite", folder.path() + "/.");
    EXPECT_EQ(store, sameSuite);
    store->set("a", "x");
    store->set("b", "y");
    store->remove("a");
    // Must pass without a throw and without touching "b".
    store->remove("never there");
    // Both pointers have to go before reopen, or the registry would hand back the living store.
    sameSuite.reset();

    auto loaded = reopen(store, folder.path());
    EXPECT_EQ(loaded->keys(), QStringList{"b"});
}

TEST(Defaults, TheFileIsPrivateToTheUser)
{
    QTemporaryDir parent;
    // Neither level exists yet, so the first save has to make both.
    const QString folder = parent.path() + "/nested/defaults";
    auto store = FileStore::open("suite", folder);
    store->set("token", "secret");
    // The second save replaces the file, which shows that the permissions hold for a replacement
    // as well as for a new file.
    store->set("token", "secret 2");
    // Qt reports the owner's rights a second time as the current user's, hence four flags for mode
    // 0600.
    EXPECT_EQ(QFile::permissions(store->path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                     | QFileDevice::WriteUser);
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST(Defaults, AnUnreadableFileStartsEmptyAndABadEntryIsSkipped)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/suite.json";
    // In the third case "!!" is not Base64, "$what" is no known tag and null has no stored form,
    // so only "good" is left. The last case starts with a byte order mark, which the reader steps
    // over.
    const std::vector<std::pair<QByteArray, QStringList>> cases = {
        {"not json", {}},
        {"[1, 2]", {}},
        {R"({"good": 1, "bad": {"$data": "!!"}, "unknown": {"$what": 1}, "null": null})", {"good"}},
        {"\xEF\xBB\xBF{\"marked\": 1}", {"marked"}},
    };
    for (const auto& [contents, keys] : cases) {
        SCOPED_TRACE(contents.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        // The store of the previous turn ended with its scope, so this open reads the file just
        // written.
        auto store = FileStore::open("suite", folder.path());
        EXPECT_EQ(store->keys(), keys);
    }
}

TEST(Defaults, SuiteNamesCannotLeaveTheFolderOrOutgrowAFileName)
{
    QTemporaryDir folder;
    // 129 characters is one over the limit; the name of 128 further down must pass.
    for (const QString& name : {QString(), QString(".."), QString("../x"), QString("a/b"), QString(".hidden"),
                                QString("a\\b"), QString(129, u'n'), QString(300, u'n')}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(FileStore::open(name, folder.path()), std::invalid_argument);
    }
    EXPECT_NO_THROW(FileStore::open("group.com.yarrowdune-x_1", folder.path()));
    // The longest name still saves, damaged copies kept aside included.
    auto longest = FileStore::open(QString(128, u'n'), folder.path());
    // The file name takes 128 + 5 = 133 bytes, which leaves 122 of the 255 for the endings of the
    // temporary file and of a kept copy.
    EXPECT_NO_THROW(longest->set("k", 1));
}

TEST(Defaults, ADamagedFileKeepsItsReadableKeysAndIsKeptAsideBeforeTheNextSave)
{
    struct Case {
        const char* name;
        QByteArray contents;
        QStringList keys;
    };
    // Each case damages one spot and lists the keys that must outlive it. The 600 brackets pass
    // the limit of 512, yet the value is still skipped as a whole, so "c" is found behind it.
    // 23:30 at -01:00 is 00:30 UTC on the first day of the year 10000. An empty file counts as
    // damaged too, since it holds no object.
    const Case cases[] = {
        {"cut short in a value", R"({"a": 1, "b": "two", "c": [1, 2)", {"a", "b"}},
        {"cut short in a key", "{\n  \"a\": true,\n  \"b", {"a"}},
        {"a number out of range", R"({"a": 1, "big": 1e400, "c": "x"})", {"a", "c"}},
        {"a value nested too deeply", "{\"a\": 1, \"deep\": {\"$json\": " + QByteArray(600, '[')
                                          + QByteArray(600, ']') + "}, \"c\": 2}",
         {"a", "c"}},
        {"a broken value", R"({"a": 1, "b": tru, "c": 2})", {"a", "c"}},
        {"a date no file can hold once in UTC", R"({"a": 1, "late": {"$date": "9999-12-31T23:30:00-01:00"}})", {"a"}},
        {"garbage after the object", R"({"a": 1} and more)", {"a"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("suite.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.contents);
        file.close();

        auto store = FileStore::open("suite", folder.path());
        EXPECT_EQ(store->keys(), c.keys);
        // The first change after the load makes the store keep the old file aside and write a new
        // one.
        store->set("new", "value");

        const QStringList aside = QDir(folder.path()).entryList({"suite.json.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(folder.filePath(aside.front()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The copy must hold the original bytes, including the part the reader could not use.
        EXPECT_EQ(kept.readAll(), c.contents);

        auto loaded = reopen(store, folder.path());
        QStringList expected = c.keys;
        expected.push_back("new");
        // keys() gives ascending order, so the expected list needs it as well.
        expected.sort();
        EXPECT_EQ(loaded->keys(), expected);
        // A sound file is not kept aside again.
        loaded->set("newer", 1);
        EXPECT_EQ(QDir(folder.path()).entryList({"suite.json.damaged-*"}, QDir::Files).size(), 1);
    }
}

TEST(Defaults, AFifoAtThePathIsNotWaitedOn)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("suite.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    // Runs on a second thread so that a blocked open can be noticed. The future's destructor waits
    // for that thread, so a stuck open has to be released before the test can fail.
    auto opening = std::async(std::launch::async, [&] { return FileStore::open("suite", folder.path()); });
    if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // A writer that comes and goes lets the stuck open through to the end of the pipe.
        ::close(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK));
        opening.wait();
        FAIL() << "opening the store waited on the FIFO";
    }
    auto store = opening.get();
    EXPECT_TRUE(store->keys().isEmpty());
    // The save has to put a regular file where the FIFO was; the next two lines check its kind and
    // its content.
    store->set("k", 1);
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(reopen(store, folder.path())->value<qint64>("k"), 1);
}

TEST(Defaults, AFailedSaveIsReportedAndTheValueLastsTheRun)
{
    QTemporaryDir folder;
    // A folder where the file belongs: no save can succeed.
    ASSERT_TRUE(QDir(folder.path()).mkdir("suite.json"));
    // This file is looked for again further down, to show that the failed saves left the folder's
    // content alone.
    QFile inside(folder.filePath("suite.json/inside"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    auto store = FileStore::open("suite", folder.path());
    EXPECT_THROW(store->set("k", 1), defaults::SaveError);
    EXPECT_EQ(store->value<qint64>("k"), 1);
    // It can throw only because the failed set kept "k" in memory: removing an absent key tries no
    // save.
    EXPECT_THROW(store->remove("k"), defaults::SaveError);
    EXPECT_TRUE(QFileInfo(folder.filePath("suite.json/inside")).isFile());

    // A folder that cannot be made.
    QFile blocker(folder.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Opening does not throw; the error comes with the first save, which cannot make a folder
    // beneath a plain file.
    auto unreachable = FileStore::open("suite", folder.filePath("not-a-folder/defaults"));
    EXPECT_THROW(unreachable->set("k", 1), defaults::SaveError);
}

namespace {

// Every save replaces the file by a new one, so a new inode means the store wrote.
ino_t inodeOf(const QString& path)
{
    struct stat status {};
    // 0 stands for a file that cannot be looked up, which the test below rules out before it
    // compares.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

TEST(Defaults, AChangeThatLeavesTheFileAsItIsWritesNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("suite.json");
    auto store = FileStore::open("suite", folder.path());
    store->set("marker", true);
    store->set("owner", "account-1");
    // Taken after both saves, so any later write shows as another number.
    const ino_t written = inodeOf(path);
    ASSERT_NE(written, 0u);

    store->set("marker", true);
    // A QString and a literal give equal values, so the encoded bytes match and nothing is
    // written.
    store->set("owner", QStringLiteral("account-1"));
    store->remove("absent");
    EXPECT_EQ(inodeOf(path), written) << "an unchanged value was written again";

    // A file this store read whole is known as well as one it wrote.
    store = reopen(store, folder.path());
    // On load the store encoded the values again, found the file's own bytes and remembered them,
    // so even its first set can be skipped.
    store->set("marker", true);
    EXPECT_EQ(inodeOf(path), written);

    // A value of another type with the same JSON text is a change.
    store->set("owner", Value(Json("account-1")));
    // The new file is written while the old one still exists, so it cannot be given the same
    // inode. The text "account-1" has become {"$json": "account-1"}.
    EXPECT_NE(inodeOf(path), written);
    // The value is a copy, so it outlives the store that reopen returns, which ends with this
    // statement.
    const auto owner = reopen(store, folder.path())->object("owner");
    ASSERT_TRUE(owner && owner->as<Json>());
    EXPECT_EQ(*owner->as<Json>(), Json("account-1"));
}

TEST(Defaults, AnUnchangedValueIsWrittenWhenTheFileIsNotWhatTheStoreLastSaw)
{
    struct Case {
        const char* name;
        // Done to the folder after "k" = 1 was saved; the set of "k" = 1 that follows must
        // leave a file that holds it.
        std::function<void(const QString& path)> meddle;
    };
    // In each case the map and the remembered bytes still match, so only the file's stamp can show
    // the change. The third case truncates in place and keeps the inode, which leaves size and
    // modification time to tell. A failed ASSERT in these lambdas leaves the lambda only, not the
    // test.
    const Case cases[] = {
        {"the file was removed", [](const QString& path) { QFile::remove(path); }},
        {"the file was replaced by other values",
         [](const QString& path) {
             QFile::remove(path);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(R"({"other": 2})");
         }},
        {"the file was replaced by a damaged one",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(R"({"other": 2, "cut": )");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("suite.json");
        auto store = FileStore::open("suite", folder.path());
        store->set("k", 1);
        c.meddle(path);
        // The store does not read the file again: it writes its own map, so "k" is back whatever
        // was put there.
        store->set("k", 1);
        EXPECT_EQ(reopen(store, folder.path())->value<qint64>("k"), 1);
    }

    // A damaged file is kept aside and replaced even when the change leaves its readable
    // values as they were.
    QTemporaryDir folder;
    QFile damaged(folder.filePath("suite.json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The text ends where a value should begin, so "k" is read and the file is marked damaged.
    damaged.write(R"({"k": 1, "cut": )");
    damaged.close();
    auto store = FileStore::open("suite", folder.path());
    store->set("k", 1);
    EXPECT_EQ(QDir(folder.path()).entryList({"suite.json.damaged-*"}, QDir::Files).size(), 1);
    EXPECT_EQ(reopen(store, folder.path())->keys(), QStringList{"k"});

    // A save that failed is tried again by the same change.
    QTemporaryDir blocked;
    ASSERT_TRUE(QDir(blocked.path()).mkdir("suite.json"));
    auto unsaved = FileStore::open("suite", blocked.path());
    EXPECT_THROW(unsaved->set("k", 1), defaults::SaveError);
    // Works only while the folder is empty, so it also shows that the failed save left nothing
    // inside.
    ASSERT_TRUE(QDir(blocked.path()).rmdir("suite.json"));
    // The value already equals the one in memory, but nothing was remembered for the failed save,
    // so this one must write.
    unsaved->set("k", 1);
    EXPECT_TRUE(QFileInfo(blocked.filePath("suite.json")).isFile());
}
