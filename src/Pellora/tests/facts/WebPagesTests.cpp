// The product's web pages: https on the build's domain, plain http only on loopback (a
// stand-in's own site), nothing for no domain or one that is not a host and a port.
#include "Pellora/facts/WebPages.h"

#include <gtest/gtest.h>

using namespace Pellora;

namespace {

TEST(WebPages, AnAddressOnlyForAHostWithAnOptionalPort)
{
    const struct {
        const char* domain;
        const char* address; // empty: none
    } rows[] = {
        {"tovo.ai", "https://tovo.ai/terms/"},
        {"tovo.ai:8443", "https://tovo.ai:8443/terms/"},
        {"127.0.0.1:4567", "http://127.0.0.1:4567/terms/"},
        {"localhost:80", "http://localhost:80/terms/"},
        {"127.0.0.9", "http://127.0.0.9/terms/"},
        {"", ""},
        {"user@tovo.ai", ""},
        {"tovo.ai/evil", ""},
        {"tovo ai", ""},
        {"tovo.ai:notaport", ""},
    };
    for (const auto& row : rows) {
        const QUrl page = webPageURL(QString::fromLatin1(row.domain), QStringLiteral("/terms/"));
        EXPECT_EQ(page.isValid() ? page.toString() : QString(), QString::fromLatin1(row.address)) << row.domain;
    }
}

TEST(WebPages, AStandInNamesItsLoopbackHostAndPortOnly)
{
    EXPECT_EQ(standInWebDomain(QUrl(QStringLiteral("http://127.0.0.1:4567"))), QStringLiteral("127.0.0.1:4567"));
    EXPECT_EQ(standInWebDomain(QUrl(QStringLiteral("http://localhost/"))), QStringLiteral("localhost"));
    EXPECT_EQ(standInWebDomain(QUrl(QStringLiteral("https://api.tovo.ai"))), QString());
    EXPECT_EQ(standInWebDomain(QUrl()), QString());
}

} // namespace
