/*
 * Checks the small pieces that keep one account's data apart from the next one's: folder paths, a
 * settings suite, the record of who owns the data, account forgetting and cache folders.
 * PhoneOwnership ties several together: it compares an account with the owner kept in a settings
 * store, then pauses, wipes or resumes its list of stores. The ownership and forgetting tests use
 * stores that write to one shared log, so they check the order across stores as well as the calls
 * themselves.
 */
#include "DAVuvuvoziz/AccountForgetting.h"
#include "DAVuvuvoziz/uploads/AppDirectories.h"
#include "DAVuvuvoziz/uploads/OwnedCacheFolder.h"
#include "DAVuvuvoziz/uploads/PhoneOwnership.h"
#include "DAVuvuvoziz/uploads/SessionDefaults.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using DAVuvuvoziz::AccountForgetters;
using DAVuvuvoziz::AccountForgetting;
using DAVuvuvoziz::AppDirectories;
using DAVuvuvoziz::kPhoneOwnerKey;
using DAVuvuvoziz::kSessionDefaultsSuite;
using DAVuvuvoziz::OwnedCacheFolder;
using DAVuvuvoziz::OwnedStore;
using DAVuvuvoziz::PhoneOwnership;
using DAVuvuvoziz::SessionDefaults;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value and whether there was one are read in the initialiser list, before the body
    // overwrites the variable.
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers here pass
    // literals.
    const char* name_;
    QByteArray old_;
    // Tells an unset variable from one set to nothing, since the destructor has to unset the first
    // and put back the second.
    bool had_;
};

// MARK: Folders

TEST(AppDirectoriesTest, NamedFoldersUnderDataAndCacheHomesAreNotCreated)
{
    QTemporaryDir home;
    // Both variables must be set before AppDirectories is built, because its two paths are
    // expected under them. They are restored in reverse order when the test ends.
    ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    ScopedEnv cache("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));

    const AppDirectories directories(QStringLiteral("Pellora"));
    EXPECT_EQ(directories.support, home.filePath(QStringLiteral("data/Pellora")));
    EXPECT_EQ(directories.caches, home.filePath(QStringLiteral("cache/Pellora")));
    EXPECT_FALSE(QFileInfo::exists(directories.support));
    EXPECT_FALSE(QFileInfo::exists(directories.caches));
    // The parent was not there before either, so working out the paths must not make it.
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("data"))));
}

// MARK: Session defaults

TEST(SessionDefaultsTest, WipeEmptiesTheSuiteOnDiskAndItStaysUsable)
{
    QTemporaryDir folder;
    {
        // The inner scope destroys this object before another opens the same folder, so the second
        // has to find the settings without its help.
        SessionDefaults session(kSessionDefaultsSuite, folder.path());
        EXPECT_TRUE(session.contents().empty());
        session.defaults->set(QStringLiteral("uploads.paused"), true);
        session.defaults->set(kPhoneOwnerKey, QStringLiteral("a"));
        EXPECT_EQ(session.contents().size(), 2u);

        session.wipe();
        EXPECT_TRUE(session.contents().empty());
        session.defaults->set(QStringLiteral("later"), 1);
        // An ASSERT, because the next line dereferences begin(), which is not allowed on an empty
        // container.
        ASSERT_EQ(session.contents().size(), 1u);
        EXPECT_EQ(session.contents().begin()->first, QStringLiteral("later"));
    }
    // What a later launch sees.
    SessionDefaults again(kSessionDefaultsSuite, folder.path());
    EXPECT_EQ(again.defaults->keys(), QStringList{QStringLiteral("later")});
}

TEST(SessionDefaultsTest, RefusedSuiteNameCannotBeMade)
{
    // The name contains a step up to the parent folder. It is refused in the constructor, so no
    // object with such a name ever exists.
    EXPECT_THROW(SessionDefaults(QStringLiteral("../escape")), std::invalid_argument);
}

// MARK: Ownership

// Records every call of every store, in order, into one shared log.
class RecordingStore final : public OwnedStore {
public:
    RecordingStore(std::string name, std::shared_ptr<std::vector<std::string>> calls)
        : name_(std::move(name)), calls_(std::move(calls))
    {
    }
    void pause() override { calls_->push_back(name_ + ".pause"); }
    void resume() override { calls_->push_back(name_ + ".resume"); }
    void wipe() override { calls_->push_back(name_ + ".wipe"); }

private:
    std::string name_;
    std::shared_ptr<std::vector<std::string>> calls_;
};

// Two recording stores, "a" and "b", owned under the owner key as `stored` says (none: no
// owner kept).
struct TwoOwnedStores {
    explicit TwoOwnedStores(const std::optional<defaults::Value>& stored)
    {
        // Runs after the members are built, so the owner is written when PhoneOwnership already
        // exists. The tests therefore rely on claim and forget reading the key when called, not at
        // construction. With nothing stored, the key stays absent.
        if (stored)
            suite->set(kPhoneOwnerKey, *stored);
    }
    // Members are initialised in the order they are declared, and the initialiser of ownership
    // uses both calls and suite. Moving either below it would hand over a pointer not yet
    // constructed.
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<defaults::InMemoryStore> suite = std::make_shared<defaults::InMemoryStore>();
    PhoneOwnership ownership{{std::make_shared<RecordingStore>("a", calls), std::make_shared<RecordingStore>("b", calls)},
                             kPhoneOwnerKey, suite};
};

struct ClaimCase {
    const char* name;
    std::optional<defaults::Value> stored; // under the owner key before the claim
    std::vector<std::string> calls;
};

TEST(PhoneOwnershipTest, ClaimWipesOnlyWhenAnotherAccountOwnedTheData)
{
    const std::vector<std::string> resumes{"a.resume", "b.resume"};
    // Every store is wiped before the first one resumes, so none starts working while another
    // still holds the former owner's data.
    const std::vector<std::string> wipesThenResumes{"a.wipe", "b.wipe", "a.resume", "b.resume"};
    // Owners are compared exactly, so OWNER-1 is a different account from owner-1. The number 42
    // is no text and counts as no owner, so nothing is wiped for it.
    const std::vector<ClaimCase> cases{
        {"no owner yet", std::nullopt, resumes},
        {"same owner", defaults::Value(QStringLiteral("owner-1")), resumes},
        {"another owner", defaults::Value(QStringLiteral("owner-2")), wipesThenResumes},
        {"owner differing only in case", defaults::Value(QStringLiteral("OWNER-1")), wipesThenResumes},
        {"not text", defaults::Value(42), resumes},
        {"empty text", defaults::Value(QString()), wipesThenResumes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoOwnedStores owned(c.stored);
        owned.ownership.claim(QStringLiteral("owner-1"));
        EXPECT_EQ(*owned.calls, c.calls);
        // The claiming account is recorded in every case, also where the key held a number before.
        EXPECT_EQ(owned.suite->value<QString>(kPhoneOwnerKey), QStringLiteral("owner-1"));
    }
}

TEST(PhoneOwnershipTest, NewOwnerSurvivesTheWipeOfTheSuiteThatHoldsIt)
{
    QTemporaryDir folder;
    // This one object is both a store to be wiped and the place where the owner key is kept, which
    // makes the order inside claim matter.
    auto session = std::make_shared<SessionDefaults>(kSessionDefaultsSuite, folder.path());
    session->defaults->set(kPhoneOwnerKey, QStringLiteral("old"));
    session->defaults->set(QStringLiteral("old.setting"), true);
    auto calls = std::make_shared<std::vector<std::string>>();
    PhoneOwnership ownership({session, std::make_shared<RecordingStore>("other", calls)}, kPhoneOwnerKey,
                             session->defaults);

    // The new owner has to be written after the wipe. Written only before it, the key would vanish
    // with old.setting, and the next claim would find no owner and wipe nothing.
    ownership.claim(QStringLiteral("new"));
    EXPECT_EQ(session->defaults->keys(), QStringList{kPhoneOwnerKey});
    EXPECT_EQ(session->defaults->value<QString>(kPhoneOwnerKey), QStringLiteral("new"));
    // Only the recording store writes to the log; what happened to the session shows in its keys
    // above.
    EXPECT_EQ(*calls, (std::vector<std::string>{"other.wipe", "other.resume"}));
}

TEST(PhoneOwnershipTest, PauseTouchesNoDataAndAnEmptyListOnlyKeepsTheOwner)
{
    auto calls = std::make_shared<std::vector<std::string>>();
    auto suite = std::make_shared<defaults::InMemoryStore>();
    suite->set(kPhoneOwnerKey, QStringLiteral("owner"));
    PhoneOwnership ownership({std::make_shared<RecordingStore>("a", calls), std::make_shared<RecordingStore>("b", calls)},
                             kPhoneOwnerKey, suite);
    // Stores pause in list order, and the owner stays, so the same account can claim again later
    // without a wipe.
    ownership.pauseStores();
    EXPECT_EQ(*calls, (std::vector<std::string>{"a.pause", "b.pause"}));
    EXPECT_EQ(suite->value<QString>(kPhoneOwnerKey), QStringLiteral("owner"));

    auto empty = std::make_shared<defaults::InMemoryStore>();
    PhoneOwnership none({}, kPhoneOwnerKey, empty);
    none.claim(QStringLiteral("x"));
    EXPECT_EQ(empty->keys(), QStringList{kPhoneOwnerKey});
}

// The owner deleted for good: its data goes and no owner stays, so the next account to
// sign in wipes nothing more; another owner's data, or data no one owns, is not touched.
TEST(PhoneOwnershipTest, ForgettingTheOwnerWipesEveryStoreAndKeepsNoOwner)
{
    const struct {
        const char* name;
        std::optional<defaults::Value> stored; // under the owner key before
        bool wipes;
        bool nextClaimWipes; // another account signing in afterwards
    } cases[] = {
        {"the owner", defaults::Value(QStringLiteral("owner-1")), true, false},
        {"another owner", defaults::Value(QStringLiteral("owner-2")), false, true},
        {"no owner", std::nullopt, false, false},
        {"not text", defaults::Value(42), false, false},
    };
    const std::vector<std::string> resumes{"a.resume", "b.resume"};
    const std::vector<std::string> wipesThenResumes{"a.wipe", "b.wipe", "a.resume", "b.resume"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoOwnedStores owned(c.stored);
        owned.ownership.forget(QStringLiteral("owner-1"));
        // All stores pause before the first is wiped, and unlike claim, forget resumes none of
        // them. They stay paused until the next claim.
        EXPECT_EQ(*owned.calls, c.wipes ? (std::vector<std::string>{"a.pause", "b.pause", "a.wipe", "b.wipe"})
                                        : std::vector<std::string>{});
        // Reads the raw value, so the row with 42 shows that a forget which wipes nothing leaves
        // even an owner that is not text as it was.
        EXPECT_EQ(owned.suite->object(kPhoneOwnerKey), c.wipes ? std::nullopt : c.stored);
        // Emptied so that the check below sees the calls of the claim alone.
        owned.calls->clear();
        // After owner-1 is forgotten the key is gone, so owner-3 finds no owner and the stores
        // only resume. In the owner-2 row the key survived the forget, so this claim wipes.
        owned.ownership.claim(QStringLiteral("owner-3"));
        EXPECT_EQ(*owned.calls, c.nextClaimWipes ? wipesThenResumes : resumes);
    }
}

// MARK: Forgetting an account

// A store that takes turns of the event loop to forget, noting when it begins and ends.
class SlowForgetting final : public AccountForgetting {
public:
    SlowForgetting(std::string name, std::shared_ptr<std::vector<std::string>> calls)
        : name_(std::move(name)), calls_(std::move(calls))
    {
    }
    // Takes the id by value, so the coroutine holds its own copy while it is suspended.
    runtime::Task<void> forgetAccount(QString accountId) override
    {
        calls_->push_back(name_ + " begins " + accountId.toStdString());
        // Each yield lets other work run. If the stores forgot side by side, another store's entry
        // could land between this one's begin and end.
        co_await runtime::yield();
        co_await runtime::yield();
        calls_->push_back(name_ + " ends");
    }

private:
    std::string name_;
    std::shared_ptr<std::vector<std::string>> calls_;
};

TEST(AccountForgettersTest, EachStoreForgetsInTurnAndAFailingOneStopsNoneAfterIt)
{
    auto calls = std::make_shared<std::vector<std::string>>();
    AccountForgetters forgetting({
        std::make_shared<SlowForgetting>("originals", calls),
        AccountForgetters::step([calls](const QString&) {
            calls->push_back("library fails");
            // Thrown after the entry is logged, so the log shows that the step ran. The error must
            // not keep the two stores after it from their turn.
            throw std::runtime_error("the disk went away");
        }),
        std::make_shared<SlowForgetting>("owned stores", calls),
        AccountForgetters::step([calls](const QString& accountId) { calls->push_back("intakes " + accountId.toStdString()); }),
    });
    runtime::test::runTask([&] { return forgetting.forgetAccount(QStringLiteral("acct-1")); });
    EXPECT_EQ(*calls, (std::vector<std::string>{"originals begins acct-1", "originals ends", "library fails",
                                                "owned stores begins acct-1", "owned stores ends", "intakes acct-1"}));
}

// MARK: Cache folders

TEST(OwnedCacheFolderTest, WipeRemovesTheFolderOnceAndNeverFollowsALink)
{
    QTemporaryDir root;
    const QString cutouts = root.filePath(QStringLiteral("Cutouts"));
    ASSERT_TRUE(QDir().mkpath(cutouts + QStringLiteral("/nested")));
    // The temporary QFile closes at the end of the statement and leaves an empty file, so the wipe
    // has to remove a folder that is not empty.
    QFile(cutouts + QStringLiteral("/nested/a.png")).open(QIODevice::WriteOnly);

    OwnedCacheFolder folder(cutouts);
    // Pausing and resuming must leave the files alone; only wipe removes them.
    folder.pause();
    folder.resume();
    EXPECT_TRUE(QFileInfo::exists(cutouts));
    folder.wipe();
    EXPECT_FALSE(QFileInfo::exists(cutouts));
    folder.wipe(); // missing: nothing happens, nothing is made
    EXPECT_FALSE(QFileInfo::exists(cutouts));

    // A link at the folder's path goes; what it points at stays.
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    QFile(elsewhere + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);
    // The path is free because of the wipes above; symlink fails if the name is already taken.
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(cutouts).constData()), 0);
    folder.wipe();
    // isSymLink looks at the link itself, while exists would follow it and answer for the target.
    EXPECT_FALSE(QFileInfo(cutouts).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/keep.txt")));
}

} // namespace
