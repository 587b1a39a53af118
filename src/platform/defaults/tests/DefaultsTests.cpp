#include "platform/defaults/Defaults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

using defaults::FileStore;
using defaults::InMemoryStore;
using defaults::Store;
using defaults::Value;
using json::Json;

namespace {

const QDateTime kDate = QDateTime(QDate(2024, 3, 9), QTime(10, 15, 30, 250), Qt::UTC);

struct Case {
    const char* name;
    Value value;
};

std::vector<Case> roundTripCases()
{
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
        EXPECT_TRUE(*value == c.value);
    }
    EXPECT_EQ(loaded->keys().size(), static_cast<qsizetype>(roundTripCases().size()));
}

TEST(Defaults, AKeyOfAnotherTypeReadsAsAbsent)
{
    InMemoryStore store;
    store.set("int", 1);
    store.set("double", 1.0);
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
    for (Store* store : std::initializer_list<Store*>{file.get(), &memory}) {
        store->set("k", 3);
        EXPECT_THROW(store->set("k", std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
        EXPECT_THROW(store->set("k", -std::numeric_limits<double>::infinity()), std::invalid_argument);
        EXPECT_THROW(store->set("k", QDateTime()), std::invalid_argument);
        EXPECT_EQ(store->value<qint64>("k"), 3);
    }
    EXPECT_THROW(Value{std::numeric_limits<quint64>::max()}, std::out_of_range);
}

TEST(Defaults, RemovingAKeyIsKeptAndOpensOfOneSuiteShareChanges)
{
    QTemporaryDir folder;
    auto store = FileStore::open("suite", folder.path());
    auto sameSuite = FileStore::open("suite", folder.path() + "/.");
    EXPECT_EQ(store, sameSuite);
    store->set("a", "x");
    store->set("b", "y");
    store->remove("a");
    store->remove("never there");
    sameSuite.reset();

    auto loaded = reopen(store, folder.path());
    EXPECT_EQ(loaded->keys(), QStringList{"b"});
}

TEST(Defaults, TheFileIsPrivateToTheUser)
{
    QTemporaryDir parent;
    const QString folder = parent.path() + "/nested/defaults";
    auto store = FileStore::open("suite", folder);
    store->set("token", "secret");
    store->set("token", "secret 2");
    EXPECT_EQ(QFile::permissions(store->path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                     | QFileDevice::WriteUser);
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST(Defaults, AnUnreadableFileStartsEmptyAndABadEntryIsSkipped)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/suite.json";
    const std::vector<std::pair<QByteArray, QStringList>> cases = {
        {"not json", {}},
        {"[1, 2]", {}},
        {R"({"good": 1, "bad": {"$data": "!!"}, "unknown": {"$what": 1}, "null": null})", {"good"}},
    };
    for (const auto& [contents, keys] : cases) {
        SCOPED_TRACE(contents.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        auto store = FileStore::open("suite", folder.path());
        EXPECT_EQ(store->keys(), keys);
    }
}

TEST(Defaults, SuiteNamesCannotLeaveTheFolder)
{
    QTemporaryDir folder;
    for (const char* name : {"", "..", "../x", "a/b", ".hidden", "a\\b"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(FileStore::open(name, folder.path()), std::invalid_argument);
    }
    EXPECT_NO_THROW(FileStore::open("group.com.yarrowdune-x_1", folder.path()));
}
