/*
 * Checks the promises callers of the network errors lean on: domain and code stay readable through
 * the base class, raw codes pass through unchanged, and the message text is the given one or the
 * generic one. The errors are thrown, caught by base type and rethrown, since that is how they
 * travel in use.
 */
#include "platform/net/URLError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using net::DomainError;
using net::URLError;

namespace {

// Pairs an enumerator with the number written out by hand, so renumbering the enum fails the test.
struct NamedCode {
    URLError::Code code;
    long raw;
};

// The raw values are what other systems report and compare with, so a slip in
// any of them is a real fault; one from each family of codes.
const NamedCode namedCodes[] = {
    {URLError::Code::unknown, -1},
    {URLError::Code::cancelled, -999},
    {URLError::Code::backgroundSessionWasDisconnected, -997},
    {URLError::Code::timedOut, -1001},
    {URLError::Code::networkConnectionLost, -1005},
    {URLError::Code::notConnectedToInternet, -1009},
    {URLError::Code::cannotParseResponse, -1017},
    {URLError::Code::appTransportSecurityRequiresSecureConnection, -1022},
    {URLError::Code::dataLengthExceedsMaximum, -1103},
    {URLError::Code::clientCertificateRequired, -1206},
    {URLError::Code::cannotLoadFromNetwork, -2000},
    {URLError::Code::cannotMoveFile, -3005},
};

} // namespace

// Runs the whole table through a throw and a catch by base reference; the trace names the raw code
// of the row that failed.
TEST(URLError, CodeAndDomainSurviveBeingCaughtAsADomainError)
{
    for (const auto& [code, raw] : namedCodes) {
        SCOPED_TRACE(raw);
        try {
            throw URLError(code, QUrl(QStringLiteral("https://example.com/a")));
        } catch (const DomainError& error) {
            EXPECT_EQ(error.domain(), QStringLiteral("NSURLErrorDomain"));
            EXPECT_EQ(error.code(), raw);
            // Casting a reference throws std::bad_cast if the caught object is no longer a whole
            // URLError, so slicing would fail here.
            const auto& urlError = dynamic_cast<const URLError&>(error);
            EXPECT_EQ(urlError.urlCode(), code);
            EXPECT_EQ(urlError.failingURL(), QUrl(QStringLiteral("https://example.com/a")));
        }
    }
}

// The enum has a fixed underlying type of long, so a Code can hold -1020 without an enumerator and
// give it back unchanged.
TEST(URLError, KeepsARawCodeOutsideTheNamedSet)
{
    const URLError error(-1020L);
    EXPECT_EQ(error.code(), -1020);
    EXPECT_EQ(static_cast<long>(error.urlCode()), -1020);
    EXPECT_EQ(error.domain(), URLError::domainName);
    EXPECT_TRUE(error.failingURL().isEmpty());

    // A raw code that matches a named one is that code.
    EXPECT_EQ(URLError(-1001L).urlCode(), URLError::Code::timedOut);
}

// The first text has characters outside ASCII, so it also proves the round trip through UTF-8.
TEST(URLError, WhatIsTheDescriptionOrAMessageNamingDomainAndCode)
{
    const URLError described(URLError::Code::notConnectedToInternet, QUrl(),
                             QStringLiteral("Keine Verbindung – bitte erneut versuchen"));
    EXPECT_EQ(QString::fromUtf8(described.what()), QStringLiteral("Keine Verbindung – bitte erneut versuchen"));
    EXPECT_EQ(described.description(), QStringLiteral("Keine Verbindung – bitte erneut versuchen"));

    // With no description given, the generic message is built from the domain and -1001.
    const URLError bare(URLError::Code::timedOut);
    EXPECT_STREQ(bare.what(), "The operation couldn't be completed. (NSURLErrorDomain error -1001.)");
    EXPECT_EQ(bare.description(), QString::fromUtf8(bare.what()));
}

TEST(DomainError, CarriesAnyDomainAndCode)
{
    const DomainError error(QStringLiteral("ExampleDomain"), 42);
    EXPECT_EQ(error.domain(), QStringLiteral("ExampleDomain"));
    EXPECT_EQ(error.code(), 42);
    EXPECT_STREQ(error.what(), "The operation couldn't be completed. (ExampleDomain error 42.)");

    // The text outlives copies made while the exception propagates.
    std::exception_ptr stored;
    try {
        throw DomainError(QStringLiteral("ExampleDomain"), 7, QStringLiteral("seven"));
    } catch (...) {
        stored = std::current_exception();
    }
    // The first handler has ended by now, so only the stored pointer keeps the exception alive.
    try {
        std::rethrow_exception(stored);
    } catch (const std::exception& caught) {
        EXPECT_STREQ(caught.what(), "seven");
    }
}
