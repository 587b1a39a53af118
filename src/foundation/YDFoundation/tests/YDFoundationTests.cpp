/*
 * Covers the error classifier, the web URL test and the three toggle() overloads. The first two
 * are table-driven, with a trace on each row so that a failure names its input. toggle() is
 * checked by one typed test body that runs once per set type.
 */
#include "foundation/YDFoundation/YDFoundation.h"

#include "platform/net/URLError.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <unordered_set>

using namespace YDFoundation;

namespace {

// One error to build, given by domain and code, with the answer both overloads must give for it.
struct TransientCase {
    const char* domain;
    long code;
    bool transient;
};

// The accepted codes come first; each later row changes the code or the domain so that one of the
// two conditions fails. The domain must match exactly: the lower-case spelling is refused,
// although isWebURL() ignores case in schemes.
const TransientCase transientCases[] = {
    {"NSURLErrorDomain", -1009, true},
    {"NSURLErrorDomain", -1005, true},
    {"NSURLErrorDomain", -1001, true},
    {"NSURLErrorDomain", -999, true},
    // Codes next to or between the transient ones.
    {"NSURLErrorDomain", -1007, false},
    {"NSURLErrorDomain", -1003, false},
    {"NSURLErrorDomain", -1004, false},
    {"NSURLErrorDomain", -1020, false},
    {"NSURLErrorDomain", -1000, false},
    {"NSURLErrorDomain", 0, false},
    // Same codes, other domains.
    {"NSPOSIXErrorDomain", -1009, false},
    {"nsurlerrordomain", -1001, false},
    {"", -999, false},
};

} // namespace

TEST(IsTransientNetworkFailure, DecidesByDomainAndCode)
{
    for (const auto& [domain, code, transient] : transientCases) {
        SCOPED_TRACE(testing::Message() << domain << " " << code);
        // Any error with the URL domain counts, whatever its C++ type.
        const net::DomainError error(QString::fromLatin1(domain), code);
        EXPECT_EQ(isTransientNetworkFailure(error), transient);
        // make_exception_ptr stores a copy typed as DomainError, so rethrowing it leads to the
        // same decision as the direct call.
        EXPECT_EQ(isTransientNetworkFailure(std::make_exception_ptr(error)), transient);
    }
}

TEST(IsTransientNetworkFailure, RecognisesURLErrorsAndRejectsOtherErrors)
{
    // A URLError is accepted through the same cast to DomainError as the plain errors in the
    // table.
    EXPECT_TRUE(isTransientNetworkFailure(net::URLError(net::URLError::Code::networkConnectionLost)));
    EXPECT_FALSE(isTransientNetworkFailure(net::URLError(net::URLError::Code::badServerResponse)));

    // The wording of a message plays no part; without a domain and code the answer is false.
    EXPECT_FALSE(isTransientNetworkFailure(std::runtime_error("The Internet connection appears to be offline.")));
    EXPECT_FALSE(isTransientNetworkFailure(std::make_exception_ptr(std::runtime_error("offline"))));
    // The thrown value is a bare int. Even with a number that is accepted as a code in the URL
    // domain, it has no domain and falls to the catch-all handler.
    EXPECT_FALSE(isTransientNetworkFailure(std::make_exception_ptr(-1009)));
    EXPECT_FALSE(isTransientNetworkFailure(std::exception_ptr()));
}

TEST(IsWebURL, AcceptsOnlyHttpAndHttpsInAnyCase)
{
    struct Case {
        const char* url;
        bool web;
    };
    // The scheme is compared as a whole, so "httpx" fails despite its prefix, and addresses
    // without a scheme fail even when they contain a host.
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/a?b=c", true},
        {"HTTPS://example.com", true},
        {"HtTp://example.com", true},
        {"example.com/path", false},
        {"//example.com/path", false},
        {"mailto:a@b.c", false},
        {"ftp://example.com", false},
        {"file:///tmp/a.mov", false},
        {"httpx://example.com", false},
        {"", false},
    };
    for (const auto& [url, web] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(isWebURL(QUrl(QString::fromLatin1(url))), web);
    }
}

// Empty fixture that only carries the set type; the overload of toggle() is chosen from that type
// in each instantiation.
template <typename Set>
class Toggle : public testing::Test {};

using SetTypes = testing::Types<std::set<int>, std::unordered_set<int>, QSet<int>>;
TYPED_TEST_SUITE(Toggle, SetTypes);

TYPED_TEST(Toggle, InsertsWhenAbsentRemovesWhenPresent)
{
    const TypeParam original{1, 2};
    TypeParam set = original;

    // The key type is deduced from the set and from the member, and the two must agree; both are
    // int here.
    toggle(set, 3);
    EXPECT_EQ(set, (TypeParam{1, 2, 3}));
    toggle(set, 3);
    EXPECT_EQ(set, original);

    toggle(set, 1);
    EXPECT_EQ(set, (TypeParam{2}));
    toggle(set, 1);
    // Putting 1 back may change the iteration order of a hashed set, but equality of these sets
    // ignores order.
    EXPECT_EQ(set, original);
}
