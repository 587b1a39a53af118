// The footage schemas: which keys each reads and writes, closed requests against open
// answers, enumerations, the start's one-of, the page cursor's all-of, and the small
// rules the client applies when it fills a start or a completion.

#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using SchemaCoding::DataCorruptedError;
using SchemaCoding::decode;
using SchemaCoding::encode;
using json::Json;

Json footageParsed(const char* text)
{
    return json::parse(text);
}

// Comparing text rather than parsed values also checks key order and spelling: json::dump escapes
// a slash, so "video/mp4" is expected as "video\/mp4".
std::string written(const Json& value)
{
    return json::dump(value);
}

// A clip with only its required keys; projectId, durationSeconds and original are left out. The
// space and the "+02:00" in "createdAt" would not survive being parsed and formatted again as a
// UTC time, so they show that the text is kept.
const char* const clipJSON = R"({"id":"c1","name":"Take 1","tagIds":["t1"],"contentType":"video/mp4","size":1024,
    "state":"ready","hasAudio":true,"hasPoster":false,"wordsState":"none","createdAt":"2025-01-31 12:34:56+02:00"})";

// Returns clipJSON with the top-level keys of `changes` laid over it. {"size":-5} replaces the
// size, a new key is added, and {"state":"<remove>"} takes "state" out. Nested objects are
// replaced whole, not merged.
Json clipWith(const char* changes)
{
    Json clip = footageParsed(clipJSON);
    const Json more = footageParsed(changes);
    for (auto it = more.begin(); it != more.end(); ++it) {
        // Removal needs a marker of its own because null is a value under test: {"projectId":null}
        // must reach the decoder as a null and not as a missing key.
        if (it.value() == "<remove>")
            clip.erase(it.key());
        else
            clip[it.key()] = it.value();
    }
    return clip;
}

// The text of a decoding failure, or "" when the value reads.
template <typename T>
std::string failureOf(const Json& value)
{
    // Only a DecodingError becomes text. Any other exception leaves the helper and fails the
    // calling test, so a non-empty result means that the decoder itself refused the value.
    try {
        (void)decode<T>(value);
    } catch (const json::DecodingError& error) {
        return error.what();
    }
    return {};
}

TEST(ClipRecord, RequiredOptionalAndWrittenBackExactly)
{
    const Clip clip = decode<Clip>(footageParsed(clipJSON));
    EXPECT_FALSE(clip.projectId);
    EXPECT_FALSE(clip.durationSeconds);
    EXPECT_FALSE(clip.original);
    EXPECT_EQ(clip.wordsState, Clip::WordsStatePayload::none);
    // Ten required keys, in table order; "createdAt" byte for byte as received.
    EXPECT_EQ(written(encode(clip)),
              R"({"id":"c1","name":"Take 1","tagIds":["t1"],"contentType":"video\/mp4","size":1024,"state":"ready",)"
              R"("hasAudio":true,"hasPoster":false,"wordsState":"none","createdAt":"2025-01-31 12:34:56+02:00"})");

    // A null optional key reads the same as an absent one and an unknown key is dropped, so the
    // result equals the clip decoded from the plain text.
    EXPECT_EQ(decode<Clip>(clipWith(R"({"projectId":null,"original":null,"extra":{"x":1}})")), clip);
    EXPECT_EQ(decode<Clip>(clipWith(R"({"tagIds":[]})")).tagIds, std::vector<QString>{});
    EXPECT_EQ(decode<Clip>(clipWith(R"({"size":-5,"name":""})")).size, -5); // no range rule

    // One fault at a time on a clip that otherwise reads: an enumeration value in the wrong letter
    // case or unknown, a required key missing or null, and a fraction where an integer is
    // expected.
    for (const char* broken : {R"({"state":"Ready"})", R"({"state":"uploaded"})", R"({"state":"<remove>"})",
                               R"({"tagIds":"<remove>"})", R"({"wordsState":"done"})", R"({"size":1.5})",
                               R"({"hasAudio":null})"})
        EXPECT_NE(failureOf<Clip>(clipWith(broken)), "") << broken;
}

TEST(ClipRecord, OriginalFileOpenAndOriginalFileBodyClosed)
{
    const char* const original = R"({"fileName":"a.mov","byteSize":10,"durationSeconds":1.5,
        "modifiedAt":"2025-01-31T12:34:56.789Z","fingerprint":"ABCDEF"})";
    // The nested object is passed as a change, so it goes in whole under "original" while the ten
    // required keys stay as they were.
    const Json clip = clipWith((std::string(R"({"original":)") + original + "}").c_str());
    EXPECT_EQ(decode<Clip>(clip).original->fingerprint, "ABCDEF"); // upper case reads unchanged

    // The same five keys plus one: the answer type ignores the sixth, while the request type
    // refuses it and names it in the message.
    Json sixth = footageParsed(original);
    sixth["device"] = "mac";
    EXPECT_EQ(failureOf<OriginalFile>(sixth), "");
    EXPECT_EQ(failureOf<OriginalFileBody>(sixth),
              "key \"device\": Additional properties are disabled, but found 1 unknown keys during decoding");
    // "original" may be absent, but once present it must be complete: a missing fingerprint inside
    // it fails the whole clip instead of leaving `original` unset.
    Json noFingerprint = footageParsed(original);
    noFingerprint.erase("fingerprint");
    EXPECT_NE(failureOf<Clip>(clipWith((R"({"original":)" + json::dump(noFingerprint) + "}").c_str())), "");

    // make() takes a QDateTime and stores text, in UTC with three digits of milliseconds and a
    // "Z": 12:34:56 and 789 ms becomes "12:34:56.789Z".
    const QDateTime modified(QDate(2025, 1, 31), QTime(12, 34, 56, 789), Qt::UTC);
    const auto body = OriginalFileBody::make("a.mov", 10, 1.5, modified, "ab");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->modifiedAt, "2025-01-31T12:34:56.789Z");
    // make() returns nothing for a time outside the years it accepts. The lower edge is exact:
    // 23:59 on 31 December 1899 is refused and midnight on 1 January 1900 passes. Above, the first
    // day of 9999 is already refused.
    EXPECT_FALSE(OriginalFileBody::make("a.mov", 10, 1.5, QDateTime(QDate(1899, 12, 31), QTime(23, 59), Qt::UTC), "ab"));
    EXPECT_FALSE(OriginalFileBody::make("a.mov", 10, 1.5, QDateTime(QDate(9999, 1, 1), QTime(0, 0), Qt::UTC), "ab"));
    EXPECT_TRUE(OriginalFileBody::make("a.mov", 10, 1.5, QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC), "ab"));

    EXPECT_EQ(decode<ClipResult>(footageParsed((std::string(R"({"clip":)") + clipJSON + "}").c_str())).clip.id, "c1");
    EXPECT_NE(failureOf<ClipResult>(footageParsed("{}")), "");
}

TEST(ClipStartSchemas, RequestClosedAnswersChosenByState)
{
    StartClip start;
    start.id = "c1";
    start.name = "Take";
    start.size = 3;
    start.contentType = "video/mp4";
    // An empty tagIds is still written as [], so the key is present in every form of the start
    // checked here.
    EXPECT_EQ(written(encode(start)), R"({"id":"c1","name":"Take","tagIds":[],"size":3,"contentType":"video\/mp4"})");
    EXPECT_EQ(decode<StartClip>(encode(start)), start);

    // Two unknown keys give one message, which names "color" and counts 2. The null value of
    // "mood" does not exempt it: a closed request looks at keys, whatever they hold.
    Json extra = encode(start);
    extra["color"] = "red";
    extra["mood"] = nullptr;
    EXPECT_EQ(failureOf<StartClip>(extra),
              "key \"color\": Additional properties are disabled, but found 2 unknown keys during decoding");
    Json proxy = encode(start);
    proxy["rendition"] = "proxy";
    EXPECT_NE(failureOf<StartClip>(proxy), "");

    const std::string clip = clipJSON;
    // "state" alone picks the case. The "uploadId" here has no place in the ready case, so it is
    // ignored on reading and gone when the value is written back below.
    const auto ready = decode<ClipStart>(json::parse(R"({"state":"ready","uploadId":"u","clip":)" + clip + "}"));
    ASSERT_TRUE(ready.ready());
    EXPECT_EQ(ready.ready()->clip.id, "c1");
    EXPECT_EQ(written(encode(ready)), R"({"state":"ready","clip":)" + written(encode(ready.ready()->clip)) + "}");

    const auto uploading = decode<ClipStart>(
        json::parse(R"({"state":"uploading","uploadId":"u1","uploadToken":"tok","partSize":5,"clip":)" + clip + "}"));
    // uploading() must be non-null before the next line follows it, hence the ASSERT. Without
    // "partUrls" the optional list stays unset, and the answer still reads.
    ASSERT_TRUE(uploading.uploading());
    EXPECT_FALSE(uploading.uploading()->partUrls);

    // The state must match exactly and be present, and the case it picks applies its own required
    // keys: the last entry is refused because "uploadToken" is missing.
    for (const std::string& broken : {R"({"state":"Ready","clip":)" + clip + "}", R"({"state":"done","clip":)" + clip + "}",
                                     R"({"clip":)" + clip + "}",
                                     R"({"state":"uploading","uploadId":"u1","partSize":5,"clip":)" + clip + "}"})
        EXPECT_NE(failureOf<ClipStart>(json::parse(broken)), "") << broken;
    // This text lacks a clip as well, yet the message must quote the unknown state, so the state
    // is judged before the rest of the object.
    EXPECT_NE(failureOf<ClipStart>(json::parse(R"({"state":"done"})")).find("\"done\""), std::string::npos);
}

TEST(ClipStartSchemas, ClientRulesForNamesAndPartAddresses)
{
    // White space is trimmed at both ends, line breaks and tabs included, while the space inside
    // the name stays. A name with nothing left becomes "Clip", so an empty one is not sent.
    EXPECT_EQ(StartClip::sentName("  \n Take one \t\n"), "Take one");
    EXPECT_EQ(StartClip::sentName(" \n "), "Clip");
    EXPECT_EQ(StartClip::sentName(QString(300, u'a')).size(), 255);
    // Never splits a user-perceived character: 254 letters and a flag of two code points.
    const QString flag = QString::fromUtf8("\xf0\x9f\x87\xab\xf0\x9f\x87\xb7");
    // The limit of 255 counts user-perceived characters, not UTF-16 units. The flag is four units
    // but one character, so 254 letters and the flag make 255 characters in 258 units, and only
    // the "b" is cut.
    EXPECT_EQ(StartClip::sentName(QString(254, u'a') + flag + "b"), QString(254, u'a') + flag);
    EXPECT_EQ(StartClip::sentContentType(QString(120, u'v')).size(), 100);

    UploadingClipStart start;
    start.partUrls = std::vector<QString>{"https://s.example/p1", "https://s.example/p2?sig=a%2Bb"};
    const auto addresses = start.directPartAddresses();
    ASSERT_EQ(addresses.size(), 2u);
    // Part numbers start at 1, so part 2 takes the second entry, and its "%2B" stays escaped. Zero
    // and numbers past the end give no address.
    EXPECT_EQ(UploadingClipStart::directAddress(addresses, 2), QUrl("https://s.example/p2?sig=a%2Bb"));
    EXPECT_FALSE(UploadingClipStart::directAddress(addresses, 3)); // through the service
    EXPECT_FALSE(UploadingClipStart::directAddress(addresses, 0));
    start.partUrls->push_back("not a url");
    EXPECT_TRUE(start.directPartAddresses().empty()); // one bad entry: no direct address at all
    start.partUrls = std::nullopt;
    EXPECT_TRUE(start.directPartAddresses().empty());

    // Rounds up, so that a shorter last part is counted: 11 bytes in parts of 5 make 5 + 5 + 1,
    // three parts. A part size of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(UploadingClipStart::partCount(10, 5), 2);
    EXPECT_EQ(UploadingClipStart::partCount(11, 5), 3);
    EXPECT_EQ(UploadingClipStart::partCount(11, 0), 0);
}

TEST(PartsAndCompletion, ClosedCompletionOpenPartAnswerAndETags)
{
    const auto part = decode<PartResult>(footageParsed(R"({"n":3,"etag":"\"abc\"","size":10})"));
    EXPECT_EQ(part.n, 3);
    EXPECT_EQ(part.etag, "\"abc\""); // kept as the service wrote it
    EXPECT_NE(failureOf<PartResult>(footageParsed(R"({"n":3})")), "");
    // A number in quotes is not converted: "3" is refused where 3 is expected.
    EXPECT_NE(failureOf<PartResult>(footageParsed(R"({"n":"3","etag":"a"})")), "");

    // Part 2 stands before part 1 on purpose: encoding keeps the order given and does not sort by
    // number.
    CompleteClip complete{{}, "c1", {{{}, 2, "b"}, {{}, 1, "a"}}};
    EXPECT_EQ(written(encode(complete)), R"({"id":"c1","parts":[{"n":2,"etag":"b"},{"n":1,"etag":"a"}]})");
    EXPECT_EQ(written(encode(CompleteClip{{}, "c1", {}})), R"({"id":"c1","parts":[]})");
    // The parentheses around the expected value are needed because the macro would otherwise split
    // it at the commas inside its braces.
    EXPECT_EQ(decode<CompleteClip>(footageParsed(R"({"id":"c1","parts":[{"n":1,"etag":"a"}]})")),
              (CompleteClip{{}, "c1", {{{}, 1, "a"}}}));
    EXPECT_NE(failureOf<CompleteClip>(footageParsed(R"({"id":"c1","parts":[],"crc32":"0"})")), "");
    // Each entry of "parts" is closed too, so an extra key inside one fails the whole completion.
    EXPECT_NE(failureOf<CompleteClip>(footageParsed(R"({"id":"c1","parts":[{"n":1,"etag":"a","size":1}]})")), "");

    struct Case {
        const char* field;
        const char* etag;
    };
    // Quotes are stripped from both ends, however many there are, and those in the middle stay:
    // ""ab"c"" becomes ab"c. A field that is a single quote ends up empty. A PartResult, by
    // contrast, keeps its quotes.
    for (const Case c : {Case{"\"abc\"", "abc"}, Case{"abc", "abc"}, Case{"\"\"ab\"c\"\"", "ab\"c"}, Case{"\"", ""}})
        EXPECT_EQ(UploadedPart::fromStorageETag(4, c.field), (UploadedPart{{}, 4, c.etag})) << c.field;
}

TEST(PagesAndUpdates, RequestsClosedCursorAllOfAnswersOpen)
{
    EXPECT_EQ(written(encode(FootagePageRequest{{}, 20, {}, {}, {}})), R"({"limit":20})");
    FootagePageRequest next{{}, 20, FootagePageRequest::CursorPayload::after({{}, "a", "b"}), {}, {}};
    EXPECT_EQ(written(encode(next)), R"({"limit":20,"cursor":{"createdAt":"a","id":"b"}})");
    const auto read = decode<FootagePageRequest>(encode(next));
    // The all-of reads one JSON object twice: value1 takes the typed members, value2 the same
    // object as free JSON. Writing must therefore merge them, or "createdAt" and "id" would appear
    // twice.
    EXPECT_EQ(read.cursor->value1.id, "b");
    EXPECT_EQ(read.cursor->value2.size(), 2u); // the free part takes the same two members again

    // The cursor is closed although one of its halves is free-form: "page" is refused. A cursor
    // without "id" or one that is not an object fails as well, as do an unknown key beside it and
    // a fractional limit.
    for (const char* broken : {R"({"limit":20,"cursor":{"createdAt":"a","id":"b","page":2}})",
                               R"({"limit":20,"cursor":{"createdAt":"a"}})", R"({"limit":20,"cursor":"a"})",
                               R"({"limit":20,"sort":"new"})", R"({"limit":2.5})"})
        EXPECT_NE(failureOf<FootagePageRequest>(footageParsed(broken)), "") << broken;
    EXPECT_FALSE(decode<FootagePageRequest>(footageParsed(R"({"limit":20,"cursor":null})")).cursor);

    // A null "next" means that there is no further cursor; the unknown "total" is ignored because
    // the page is open.
    EXPECT_FALSE(decode<FootagePage>(footageParsed(R"({"clips":[],"next":null,"total":0})")).next);
    EXPECT_NE(failureOf<FootagePage>(footageParsed(R"({"next":{"createdAt":"a","id":"b"}})")), "");
    // Openness does not pass down: the page accepts unknown keys, but the cursor inside it still
    // refuses "x".
    EXPECT_NE(failureOf<FootagePage>(footageParsed(R"({"clips":[],"next":{"createdAt":"a","id":"b","x":1}})")), "");

    EXPECT_EQ(written(encode(UpdateClip{{}, "c1", {}, {}})), R"({"id":"c1"})");
    EXPECT_EQ(written(encode(UpdateClip{{}, "c1", QString("New"), {}})), R"({"id":"c1","name":"New"})");
    // After decoding, a null projectId cannot be told from one that was left out.
    EXPECT_FALSE(decode<UpdateClip>(footageParsed(R"({"id":"c1","projectId":null})")).projectId);
    // An update does not carry tags. They go in TagClip, where the list is required, so that an
    // empty one is written out and can be told from a missing one.
    EXPECT_NE(failureOf<UpdateClip>(footageParsed(R"({"id":"c1","tagIds":[]})")), "");
    EXPECT_EQ(written(encode(TagClip{{}, "c1", {}})), R"({"id":"c1","tagIds":[]})");
    EXPECT_NE(failureOf<TagClip>(footageParsed(R"({"id":"c1"})")), "");
    EXPECT_NE(failureOf<TagClip>(footageParsed(R"({"id":"c1","tagIds":[],"name":"x"})")), "");

    EXPECT_EQ(written(encode(ClipIds{{}, {}})), R"({"ids":[]})");
    EXPECT_EQ(failureOf<ClipIds>(footageParsed(R"({"ids":[],"all":true})")),
              "key \"all\": Additional properties are disabled, but found 1 unknown keys during decoding");
    EXPECT_EQ(decode<DeletedClips>(footageParsed(R"({"deleted":["a"],"count":1})")).deleted, std::vector<QString>{"a"});
    for (const char* broken : {"{}", R"({"deleted":null})", R"({"deleted":[1]})"})
        EXPECT_NE(failureOf<DeletedClips>(footageParsed(broken)), "") << broken;
}

TEST(LinksWordsAndSearch, MapsEnumerationsAndOptionalKeys)
{
    EXPECT_EQ(written(encode(ClipLinksRequest{{}, {"a"}, ClipLinksRequest::PurposePayload::poster})),
              R"({"ids":["a"],"purpose":"poster"})");
    EXPECT_NE(failureOf<ClipLinksRequest>(footageParsed(R"({"ids":[],"purpose":"stream"})")), "");
    EXPECT_NE(failureOf<ClipLinksRequest>(footageParsed(R"({"ids":[],"purpose":"play","ttl":5})")), "");
    // The map sits one level down, under "links", so "expires" beside it is an ignored key while
    // each key inside it, even "ids", is an entry.
    const auto links = decode<ClipLinks>(footageParsed(R"({"links":{"a":"https://x/a","ids":"https://x/ids"},"expires":1})"));
    EXPECT_EQ(*links.links.additionalProperties.find("ids"), "https://x/ids"); // no key is reserved
    EXPECT_TRUE(decode<ClipLinks>(footageParsed(R"({"links":{}})")).links.additionalProperties.empty());
    EXPECT_NE(failureOf<ClipLinks>(footageParsed(R"({"links":{"a":1}})")), "");
    EXPECT_NE(failureOf<ClipLinks>(footageParsed("{}")), "");

    const auto words = decode<ClipWords>(
        footageParsed(R"({"words":{"a":[{"text":"Hi.","start":0,"end":0.5,"conf":0.9}],"b":[]}})"));
    // The unknown "conf" does not stop the word from being read. A clip with an empty list keeps
    // its entry, so find("b") gives an empty list and not a missing one.
    EXPECT_EQ(words.words.additionalProperties.find("a")->front().text, "Hi.");
    EXPECT_TRUE(words.words.additionalProperties.find("b")->empty());
    EXPECT_NE(failureOf<ClipWords>(footageParsed(R"({"words":{"a":[{"text":"x","start":0}]}})")), "");
    EXPECT_NE(failureOf<ClipWordsRequest>(footageParsed(R"({"ids":[],"lang":"en"})")), "");

    SearchRequest search{{}, SearchRequest::ModePayload::words, "beach", {}, {}};
    EXPECT_EQ(written(encode(search)), R"({"mode":"words","query":"beach"})");
    search.projectId = "p";
    search.tagIds = std::vector<QString>{"t"};
    EXPECT_EQ(written(encode(search)), R"({"mode":"words","query":"beach","projectId":"p","tagIds":["t"]})");
    EXPECT_NE(failureOf<SearchRequest>(footageParsed(R"({"mode":"exact","query":"q"})")), "");
    EXPECT_NE(failureOf<SearchRequest>(footageParsed(R"({"mode":"words","query":"q","limit":3})")), "");

    // A null "image" reads as unset, and a frame may start and end at the same second. The
    // refusals below sit deep in the nesting, yet each fails the whole answer.
    const auto results = decode<SearchResults>(footageParsed(R"({"results":[{"clipId":"a","moments":[
        {"kind":"speech","start":1,"end":2,"text":"hi"},{"kind":"frame","start":3,"end":3,"text":"sea","image":null},
        {"kind":"frame","start":4,"end":4,"text":"sun","image":"https://x/f.jpg"}]},{"clipId":"b","moments":[]}]})"));
    ASSERT_EQ(results.results.size(), 2u);
    EXPECT_FALSE(results.results[0].moments[1].image);
    EXPECT_EQ(results.results[0].moments[2].image, QString("https://x/f.jpg"));
    EXPECT_NE(failureOf<SearchResults>(
                  footageParsed(R"({"results":[{"clipId":"a","moments":[{"kind":"audio","start":1,"end":2,"text":"x"}]}]})")),
              "");
    EXPECT_NE(failureOf<SearchResults>(footageParsed(R"({"results":[{"clipId":"a"}]})")), "");
}

} // namespace
