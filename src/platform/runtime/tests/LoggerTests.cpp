#include "platform/runtime/Logger.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLoggingCategory>

#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using runtime::formatLogMessage;
using runtime::Logger;
using runtime::priv;
using runtime::pub;

namespace {

struct Rendered {
    QString actual;
    QString expected;
};

void expectAll(const std::vector<Rendered>& cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

const QUuid kId = QUuid::fromString(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));

} // namespace

TEST(LoggerFormat, RedactsPrivateAndUnmarkedTextArguments)
{
    const QString secret = QStringLiteral("secret");
    const std::string stdSecret = "secret";
    expectAll({
        {formatLogMessage("a {}", secret), "a <private>"},
        {formatLogMessage("a {}", stdSecret), "a <private>"},
        {formatLogMessage("a {}", "literal"), "a <private>"},
        {formatLogMessage("a {}", QByteArray("bytes")), "a <private>"},
        {formatLogMessage("a {}", QUrl("https://example.com/p")), "a <private>"},
        {formatLogMessage("a {}", kId), "a <private>"},
        {formatLogMessage("a {}", QDateTime::currentDateTimeUtc()), "a <private>"},
        {formatLogMessage("a {}", priv(secret)), "a <private>"},
        {formatLogMessage("a {}", priv(42)), "a <private>"},
        {formatLogMessage("a {}", priv(true)), "a <private>"},
    });
}

TEST(LoggerFormat, WritesPublicAndUnmarkedNumbersAsIs)
{
    const QString name = QStringLiteral("na\u00efve");
    const char* null = nullptr;
    expectAll({
        {formatLogMessage("{} {} {}", 42, -7, std::numeric_limits<std::uint64_t>::max()),
         "42 -7 18446744073709551615"},
        {formatLogMessage("{} {} {}", 0.1, 2.5f, 1e21), "0.1 2.5 1e+21"},
        {formatLogMessage("{} {}", true, false), "true false"},
        {formatLogMessage("{}", pub(name)), name},
        {formatLogMessage("{}", pub(std::string("s/t"))), "s/t"},
        {formatLogMessage("{}", pub("literal")), "literal"},
        {formatLogMessage("{}", pub(null)), "(null)"},
        {formatLogMessage("{}", pub(QByteArray("bytes"))), "bytes"},
        {formatLogMessage("{}", pub(kId)), "6f9619ff-8b86-d011-b42d-00c04fc964ff"},
        {formatLogMessage("{}", pub(QUrl("https://example.com/p?q=1"))), "https://example.com/p?q=1"},
        {formatLogMessage("{}", pub(12)), "12"},
        {formatLogMessage("\u00e9t\u00e9 {}", pub(QStringLiteral("\u00e0"))), QString::fromUtf8("\u00e9t\u00e9 \u00e0")},
    });
}

TEST(LoggerFormat, ToleratesPlaceholderCountMismatches)
{
    expectAll({
        {formatLogMessage("{} and {}", 1), "1 and {}"},
        {formatLogMessage("{}{}", 1, 2, 3), "12"},
        {formatLogMessage("none", 1), "none"},
        {formatLogMessage("{}"), "{}"},
        {formatLogMessage(""), ""},
        {formatLogMessage("{ } {{}} {", 5), "{ } {5} {"},
        {formatLogMessage("end {}", priv(1), 2), "end <private>"},
    });
}

TEST(LoggerCategory, IsNamedSubsystemDotCategoryAndSharedPerPair)
{
    const Logger auth("com.yarrowdune.vovuzu", "auth");
    const Logger again("com.yarrowdune.vovuzu", "auth");
    const Logger other("com.yarrowdune.vovuzu", "upload");
    const Logger copy = auth;

    EXPECT_STREQ(auth.loggingCategory().categoryName(), "com.yarrowdune.vovuzu.auth");
    EXPECT_STREQ(other.loggingCategory().categoryName(), "com.yarrowdune.vovuzu.upload");
    EXPECT_EQ(&auth.loggingCategory(), &again.loggingCategory());
    EXPECT_EQ(&auth.loggingCategory(), &copy.loggingCategory());
    EXPECT_NE(&auth.loggingCategory(), &other.loggingCategory());
}

TEST(LoggerCategory, SameCategoryFromManyThreadsIsCreatedOnce)
{
    constexpr int kThreads = 8;
    std::vector<const QLoggingCategory*> seen(kThreads * 50, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < 50; ++i) {
                // A fresh pair per round so threads race on creating it, not just finding it.
                const Logger logger("com.tovo.tests.threads", QString::number(i));
                seen[static_cast<std::size_t>(t * 50 + i)] = &logger.loggingCategory();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 1; t < kThreads; ++t)
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(seen[static_cast<std::size_t>(t * 50 + i)], seen[static_cast<std::size_t>(i)]);
    EXPECT_STREQ(seen[7]->categoryName(), "com.tovo.tests.threads.7");
}

// MARK: through Qt's message handling

namespace {

struct Captured {
    QtMsgType type;
    std::string category;
    QString text;
};

std::mutex capturedMutex;
std::vector<Captured> captured;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!context.category || std::string_view(context.category).rfind("com.tovo.tests.", 0) != 0)
        return;
    std::lock_guard lock(capturedMutex);
    captured.push_back({type, context.category, text});
}

// The tests' own rules for their categories: the levels turned off per category, every
// other level on. Applied after Qt's, because QT_LOGGING_RULES in the environment
// overrides any rule set in code.
std::map<std::string, std::set<QtMsgType>> disabledLevels;
QLoggingCategory::CategoryFilter qtFilter = nullptr;

void applyTestRules(QLoggingCategory* category)
{
    // Null only while the first install runs the filter over every category.
    if (qtFilter)
        qtFilter(category);
    const std::string name = category->categoryName();
    if (name.rfind("com.tovo.tests.", 0) != 0)
        return;
    const auto found = disabledLevels.find(name);
    for (const QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
        category->setEnabled(type, found == disabledLevels.end() || !found->second.contains(type));
}

class LoggerOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        captured.clear();
        disabledLevels.clear();
        qtFilter = QLoggingCategory::installFilter(applyTestRules);
        QLoggingCategory::installFilter(applyTestRules);
        previous_ = qInstallMessageHandler(capture);
    }

    void TearDown() override
    {
        qInstallMessageHandler(previous_);
        disabledLevels.clear();
        QLoggingCategory::installFilter(qtFilter);
    }

    // Replaces the tests' rules and applies them to every category made so far.
    static void setRules(std::map<std::string, std::set<QtMsgType>> rules)
    {
        disabledLevels = std::move(rules);
        QLoggingCategory::installFilter(applyTestRules);
    }

    QtMessageHandler previous_ = nullptr;
};

} // namespace

TEST_F(LoggerOutput, ReachesTheMessageHandlerWithCategoryLevelAndText)
{
    const Logger log("com.tovo.tests", "output");
    log.debug("d {}", 1);
    log.info("i {}", QStringLiteral("hidden"));
    log.notice("n {}", pub(QStringLiteral("shown")));
    log.error("e {}", priv(2));
    log.fault("f {}", 3.5);

    struct Expected {
        QtMsgType type;
        QString text;
    };
    const std::vector<Expected> expected = {
        {QtDebugMsg, "d 1"},   {QtInfoMsg, "i <private>"}, {QtInfoMsg, "n shown"},
        {QtWarningMsg, "e <private>"}, {QtCriticalMsg, "f 3.5"},
    };
    ASSERT_EQ(captured.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(captured[i].type, expected[i].type) << i;
        EXPECT_EQ(captured[i].category, "com.tovo.tests.output") << i;
        EXPECT_EQ(captured[i].text, expected[i].text) << i;
    }
}

TEST_F(LoggerOutput, FollowsLoggingRules)
{
    const Logger log("com.tovo.tests", "rules");
    setRules({{"com.tovo.tests.rules", {QtDebugMsg, QtInfoMsg}}});
    log.debug("dropped");
    log.notice("dropped");
    log.error("kept");
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, QStringLiteral("kept"));
}
