// Incoming links read as the product defines them: edit links in both forms, referral
// links and pasted text, and the first-of readers over activities and URLs.

#include "Pellora/basics/ContentLink.h"

#include <gtest/gtest.h>

using namespace Pellora;

namespace {

const QString kDomain = QStringLiteral("tovo.example");
const QString kId = QStringLiteral("3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b");

std::optional<QString> editId(const QString& link)
{
    auto found = ContentLink(kDomain).destination(QUrl(link));
    if (!found)
        return std::nullopt;
    EXPECT_EQ(found->kind, PelloraPushDestination::Kind::edit);
    return found->id;
}

} // namespace

TEST(ContentLinkTest, EditLinksOpenOnlyInTheirExactForms)
{
    struct Case {
        const char* link;
        bool opens;
    };
    const Case cases[] = {
        {"vovuzu://edit/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", true},
        {"VOVUZU://EDIT/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", true},
        {"vovuzu://edit:8080/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", false},
        {"vovuzu://someone@edit/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", false},
        {"vovuzu://someone:secret@edit/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", false},
        {"vovuzu://edit/e/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", false},
        {"vovuzu://video/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", false},
        {"https://tovo.example/e/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", true},
        {"https://TOVO.example/e/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b/", true},
        {"https://tovo.example/e/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b?from=mail#top", true},
        {"https://www.tovo.example/e/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", false},
        {"https://tovo.example.evil/e/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", false},
        {"http://tovo.example/e/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", false},
        {"https://tovo.example/E/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", false},
        {"https://tovo.example/e/not-a-uuid", false},
        {"https://tovo.example/e/{3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b}", false},
        {"https://tovo.example/e/3f2a9c1e7b4d4e8a9f102c3d4e5f6a7b", false},
        {"https://tovo.example/x/e/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", false},
        {"file:///e/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", false},
        {"/e/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const auto found = editId(QString::fromUtf8(c.link));
        EXPECT_EQ(found.has_value(), c.opens);
        if (found)
            EXPECT_EQ(*found, kId);
    }
}

TEST(ContentLinkTest, AnIdInCapitalsGivesTheSameLowerCaseId)
{
    EXPECT_EQ(editId(QStringLiteral("vovuzu://edit/") + kId.toUpper()), kId);
    EXPECT_EQ(editId(QStringLiteral("https://tovo.example/e/") + kId.toUpper()), kId);
}

TEST(ContentLinkTest, ReferralCodesLoseSeparatorsAndMustBeThreeToTwentyLettersOrDigits)
{
    struct Case {
        QString raw;
        std::optional<QString> code;
    };
    const Case cases[] = {
        {QStringLiteral("ab\u2013cd-12"), QStringLiteral("ABCD12")},
        {QStringLiteral(" ab 1-2 "), QStringLiteral("AB12")},
        {QStringLiteral("\uFEFFx\u2010y\u2011z\u2012\u2014\u2015\u22121\n"), QStringLiteral("XYZ1")},
        {QStringLiteral("a-b"), std::nullopt},
        {QStringLiteral("abc"), QStringLiteral("ABC")},
        {QString(20, QLatin1Char('k')), QString(20, QLatin1Char('K'))},
        {QString(21, QLatin1Char('k')), std::nullopt},
        {QStringLiteral("caf\u00e9123"), std::nullopt},
        {QStringLiteral("abc_123"), std::nullopt},
        {QStringLiteral("abc.123"), std::nullopt},
        {QStringLiteral("stra\u00dfe"), QStringLiteral("STRASSE")},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        EXPECT_EQ(ContentLink::normalizedReferralCode(c.raw), c.code);
    }
}

TEST(ContentLinkTest, ReferralLinksAndPastedText)
{
    const ContentLink links(kDomain);
    EXPECT_EQ(links.linkReferralCode(QUrl(QStringLiteral("https://tovo.example/r/ab-12"))), QStringLiteral("AB12"));
    EXPECT_EQ(links.linkReferralCode(QUrl(QStringLiteral("https://tovo.example/R/ab12"))), std::nullopt);
    EXPECT_EQ(links.linkReferralCode(QUrl(QStringLiteral("http://tovo.example/r/ab12"))), std::nullopt);
    EXPECT_EQ(links.linkReferralCode(QUrl(QStringLiteral("https://other.example/r/ab12"))), std::nullopt);

    struct Case {
        QString text;
        std::optional<QString> code;
    };
    const Case pasted[] = {
        {QStringLiteral("  tovo.example/r/ab12\n"), QStringLiteral("AB12")},
        {QStringLiteral("\uFEFFtovo.example/r/ab12"), QStringLiteral("AB12")},
        {QStringLiteral("HTTPS://TOVO.EXAMPLE/r/ab12"), QStringLiteral("AB12")},
        {QStringLiteral("TOVO.EXAMPLE/r/ab12"), QStringLiteral("AB12")},
        {QStringLiteral("AB12"), std::nullopt},
        {QStringLiteral("tovo.example.evil/r/ab12"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
    };
    for (const auto& c : pasted) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(links.referralCode(c.text), c.code);
    }
}

TEST(ContentLinkTest, FirstOfReadersWalkActivitiesThenUrlsAndOneEventCanFeedBoth)
{
    const ContentLink links(kDomain);
    const QUrl edit(QStringLiteral("https://tovo.example/e/") + kId);
    const QUrl referral(QStringLiteral("https://tovo.example/r/ab12"));
    const QUrl other(QStringLiteral("https://tovo.example/about"));

    // Only browsing activities are read.
    EXPECT_EQ(links.firstDestination({UserActivity{QStringLiteral("com.yarrowdune.vovuzu.editor"), edit, {}}}, {}),
              std::nullopt);
    EXPECT_EQ(links.firstDestination({UserActivity{UserActivity::browsingWeb, other, {}}}, {other, edit}),
              PelloraPushDestination::edit(kId));

    // Activities come before URLs.
    const QString secondId = QStringLiteral("00000000-0000-4000-8000-000000000001");
    EXPECT_EQ(links.firstDestination({UserActivity{UserActivity::browsingWeb, QUrl(QStringLiteral("vovuzu://edit/") + secondId), {}}},
                                     {edit}),
              PelloraPushDestination::edit(secondId));

    // One list holding both kinds yields both; a single URL is never both.
    const std::vector<QUrl> both{edit, referral};
    EXPECT_EQ(links.firstDestination({}, both), PelloraPushDestination::edit(kId));
    EXPECT_EQ(links.firstReferralCode({}, both), QStringLiteral("AB12"));
    EXPECT_EQ(links.firstReferralCode({}, {edit}), std::nullopt);
    EXPECT_EQ(links.firstDestination({}, {referral}), std::nullopt);
}
