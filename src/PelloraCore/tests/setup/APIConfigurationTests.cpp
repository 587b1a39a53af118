/*
 * Checks how the service's address is read from configuration and which limits and groups apply to
 * its operations. Each address case wraps one value in a lookup, which load either turns into a
 * URL or refuses with a reason; a second entry point gives a stand-by origin instead of throwing.
 * The operation tests ask shared tables by name, so a name that isn't listed falls to a default
 * and doesn't fail.
 */
#include "PelloraCore/session/APIOperationGroups.h"
#include "PelloraCore/setup/APIConfiguration.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

using PelloraCore::APIConfiguration;
using Failure = APIConfiguration::Failure;

// Answers for one key alone, so a load that asked under another name would see nothing and report
// the value as missing.
APIConfiguration::Lookup lookupOf(std::optional<QVariant> value)
{
    return [value](const QString& key) -> std::optional<QVariant> {
        return key == "PelloraAPIURL" ? value : std::nullopt;
    };
}

TEST(APIConfiguration, AcceptsOnlyBareHttpsOrigins)
{
    struct Case {
        std::optional<QVariant> value;
        std::optional<Failure> failure;
        const char* url;
    };
    // A value that is absent or isn't text is missing, while text that isn't a bare https origin
    // is invalid, the empty text included. Space around the address is trimmed, and a lone slash
    // or a port is accepted. An upper-case scheme is refused, although QUrl would lower-case it.
    const Case cases[] = {
        {QVariant(" https://api.example.com\n"), std::nullopt, "https://api.example.com"},
        {QVariant("https://api.example.com/"), std::nullopt, "https://api.example.com/"},
        {QVariant("https://api.example.com:8443"), std::nullopt, "https://api.example.com:8443"},
        {QVariant("https://api.example.com/v1"), Failure::invalid, ""},
        {QVariant("http://api.example.com"), Failure::invalid, ""},
        {QVariant("HTTPS://api.example.com"), Failure::invalid, ""},
        {QVariant("https://user:pw@api.example.com"), Failure::invalid, ""},
        {QVariant("https://user@api.example.com"), Failure::invalid, ""},
        {QVariant("https://api.example.com?x=1"), Failure::invalid, ""},
        {QVariant("https://api.example.com#top"), Failure::invalid, ""},
        {QVariant(""), Failure::invalid, ""},
        {QVariant("https://"), Failure::invalid, ""},
        {QVariant(42), Failure::missing, ""},
        {QVariant(true), Failure::missing, ""},
        {QVariant(QVariantMap{{"a", 1}}), Failure::missing, ""},
        {std::nullopt, Failure::missing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value->toString().toStdString() : "none");
        try {
            const auto configuration = APIConfiguration::load(lookupOf(c.value));
            // Reached when load didn't throw, so the case must expect no failure. In the handler,
            // an expected value of none equals no failure, so an unexpected refusal fails there.
            EXPECT_FALSE(c.failure);
            EXPECT_EQ(configuration.apiURL, QUrl(c.url));
        } catch (const APIConfiguration::Error& error) {
            EXPECT_EQ(error.failure, c.failure);
        }
    }
}

TEST(APIConfiguration, FallsBackToAnUnreachableOrigin)
{
    const auto origin = APIConfiguration::originOrPlaceholder(lookupOf(QVariant("http://api.example.com")));
    EXPECT_EQ(origin.scheme(), "https");
    // The .invalid top-level domain is reserved and doesn't resolve, so calls made with a refused
    // address reach no real host.
    EXPECT_TRUE(origin.host().endsWith(".invalid"));
    EXPECT_EQ(APIConfiguration::originOrPlaceholder(lookupOf(QVariant("https://a.example"))), QUrl("https://a.example"));
}

TEST(APIOperationGroups, LimitsByOperation)
{
    const auto& limits = PelloraCore::APIOperationGroups::bodyLimits();
    struct Case {
        const char* operation;
        std::int64_t limit;
    };
    // Names are matched exactly. "misspelt" and "Sync" both get the default of 1,048,576, while
    // "sync" gets 5,000,000.
    const Case cases[] = {{"getAccount", 1'048'576},     {"renameEdit", 1'048'576},  {"misspelt", 1'048'576},
                          {"sync", 5'000'000},           {"completeClip", 3'200'000}, {"saveEdit", 4'194'304},
                          {"duplicateEdit", 4'194'304},  {"uploadClipFrames", 67'108'864},
                          {"uploadReferenceAudio", 67'108'864}, {"uploadClipAudio", 1'048'576},
                          {"uploadClipPoster", 1'048'576}, {"uploadReferencePoster", 1'048'576}, {"Sync", 1'048'576}};
    for (const auto& c : cases)
        EXPECT_EQ(limits.limit(c.operation), c.limit) << c.operation;
    EXPECT_FALSE(PelloraCore::APIOperationGroups::unauthenticated().contains("uploadClipFrames"));
    EXPECT_TRUE(PelloraCore::APIOperationGroups::unauthenticated().contains("uploadReferenceFrames"));
    EXPECT_EQ((PelloraCore::APIOperationGroups::audioTrack()), (PelloraCore::AudioTrackFile{10'485'760, 1800}));

    const RUZadedaDUR::RequestBodyLimits bare{10, 20, {}, {}};
    // With nothing listed after the two numbers, both names get the first, 10. The 20 doesn't
    // apply to uploadClipPart by its name alone.
    EXPECT_EQ(bare.limit("uploadClipPart"), 10);
    EXPECT_EQ(bare.limit("sync"), 10);
}

} // namespace
