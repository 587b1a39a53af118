// The service's schema of the edit document: what it requires, what it leaves unset,
// the enumerations it refuses, the unknown keys it drops, and that every document the
// editor's own coding writes reads through it and writes again.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "service-contract/PelloraAPIContract/EditProjectSchemas.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using SchemaCoding::decode;
using SchemaCoding::encode;
using json::Json;

Json parsed(const char* text)
{
    return json::parse(text);
}

// Turns a refused read into a false answer. Only json::DecodingError counts as a refusal; an
// exception of another type passes through and fails the test that called it.
template <typename T>
bool reads(const Json& value)
{
    try {
        (void)decode<T>(value);
        return true;
    } catch (const json::DecodingError&) {
        return false;
    }
}

// Decoded, then written and decoded again: both must read, and alike.
template <typename T>
Json roundTrip(const Json& value)
{
    // The two decoded values are compared with each other, not with the input, so a key dropped on
    // the first read goes unnoticed here. Callers look at the returned tree when they care which
    // keys survived.
    const T first = decode<T>(value);
    const Json written = encode(first);
    EXPECT_EQ(decode<T>(written), first);
    return written;
}

const char* const minimalProject = R"({"version":1,"aspect":"9:16","clips":[],"audio":[],"transcripts":{},
    "captions":{},"texts":[],"images":[]})";

TEST(EditProjectSchema, RequiredMembersAndWhatTheCodingsDisagreeOn)
{
    // Comparing the whole text pins the order of the keys and the number form as well as the
    // values: the version goes in as the integer 1 and comes out as 1.0.
    EXPECT_EQ(json::dump(roundTrip<EditProject>(parsed(minimalProject))),
              R"({"version":1.0,"aspect":"9:16","clips":[],"audio":[],"transcripts":{},"captions":{},"texts":[],"images":[]})");

    Json newer = parsed(minimalProject);
    newer["version"] = 2;
    EXPECT_TRUE(reads<EditProject>(newer)); // the editor's coding refuses it as newer

    Json noCaptions = parsed(minimalProject);
    noCaptions.erase("captions");
    EXPECT_FALSE(reads<EditProject>(noCaptions)); // the editor's coding reads default captions

    Json words = parsed(minimalProject);
    // The keys under "transcripts" are free text, so a key that is no UUID and one that repeats
    // the name of a project member both become entries, which makes two. The added word without
    // start and end then fails the whole project, not just its own list.
    words["transcripts"] = parsed(R"({"not-a-uuid":[{"text":"hi","start":0,"end":1}],"clips":[]})");
    EXPECT_EQ(decode<EditProject>(words).transcripts.additionalProperties.size(), 2u);
    words["transcripts"]["bad"] = parsed(R"([{"text":"hi"}])");
    EXPECT_FALSE(reads<EditProject>(words));

    for (const char* aspect : {"9:16", "4:5", "1:1", "16:9"}) {
        Json shaped = parsed(minimalProject);
        shaped["aspect"] = aspect;
        // Dumping a JSON string keeps its quotes, so the expected text puts them around the
        // aspect.
        EXPECT_EQ(json::dump(encode(decode<EditProject>(shaped))["aspect"]), "\"" + std::string(aspect) + "\"");
    }
    Json wide = parsed(minimalProject);
    wide["aspect"] = "21:9";
    EXPECT_THROW(decode<EditProject>(wide), SchemaCoding::DataCorruptedError);
    // The member is spelled from the wire word "9:16", since a C++ identifier can neither start
    // with a digit nor hold a colon.
    EXPECT_EQ(decode<EditProject>(parsed(minimalProject)).aspect, EditProject::AspectPayload::_9_colon_16);

    Json extra = parsed(minimalProject);
    extra["future"] = parsed(R"({"a":1})");
    EXPECT_FALSE(roundTrip<EditProject>(extra).contains("future"));
}

TEST(EditProjectSchema, ClipsAudioCleanupAndCrops)
{
    // Ten keys with the optional ones left out. The size check below relies on that number: ten
    // keys again after encoding means that unset members are omitted rather than written as null.
    const char* const clip = R"({"id":"a","source":"s","in":0,"out":2,"speed":1,"volume":1,"audioLead":0,
        "audioTail":0,"fit":"fit","zoom":1})";
    const auto read = decode<ProjectClip>(parsed(clip));
    EXPECT_EQ(read.fit, ProjectClip::FitPayload::fit);
    EXPECT_FALSE(read.denoise || read.removeBackground || read.keyframes);
    EXPECT_EQ(encode(read).size(), 10u);
    Json cover = parsed(clip);
    cover["fit"] = "cover";
    EXPECT_FALSE(reads<ProjectClip>(cover));

    // A null "ease" reads the same as an absent one, while an unknown word is refused instead of
    // being taken as unset.
    EXPECT_FALSE(decode<ClipKeyframe>(parsed(R"({"time":0,"x":0.5,"y":0.5,"zoom":1,"ease":null})")).ease);
    EXPECT_FALSE(reads<ClipKeyframe>(parsed(R"({"time":0,"x":0.5,"y":0.5,"zoom":1,"ease":"bounce"})")));

    EXPECT_EQ(json::dump(roundTrip<AudioCleanup>(parsed("{}"))), "{}");
    EXPECT_FALSE(reads<AudioCleanup>(parsed(R"({"levelTarget":"loud"})")));
    EXPECT_FALSE(reads<VideoCrop>(parsed(R"({"left":0,"top":0,"right":0})")));
    // Left and right add up to 1.2, more than the whole width, yet the read keeps 0.6 as given.
    EXPECT_EQ(decode<VideoCrop>(parsed(R"({"left":0.6,"top":0,"right":0.6,"bottom":0})")).left, 0.6); // not scaled here
    // A negative start is a value like another to this read: -3 is neither refused nor raised to
    // zero.
    EXPECT_EQ(decode<ProjectAudio>(parsed(R"({"id":"a","source":"s","start":-3,"in":0,"out":1,"speed":1,"volume":1})"))
                  .start,
              -3);
}

TEST(EditProjectSchema, CaptionsAndLooks)
{
    EXPECT_EQ(json::dump(roundTrip<ProjectCaptions>(parsed("{}"))), "{}");
    // "preset" and "style" have separate word lists: "outline" is refused as a preset here and
    // accepted as a style two lines on. When both keys are present each keeps its own value.
    EXPECT_FALSE(reads<ProjectCaptions>(parsed(R"({"preset":"outline"})")));
    EXPECT_FALSE(reads<ProjectCaptions>(parsed(R"({"style":"subtitle"})")));
    EXPECT_TRUE(reads<ProjectCaptions>(parsed(R"({"style":"outline"})")));
    const auto both = decode<ProjectCaptions>(parsed(R"({"preset":"karaoke","style":"pop"})"));
    EXPECT_EQ(both.preset, ProjectCaptions::PresetPayload::karaoke);
    EXPECT_EQ(both.style, ProjectCaptions::StylePayload::pop);
    // A size of 0 is set, not absent, so it is written back as 0.0. A null, as for "look" below,
    // counts as absent and loses its key.
    EXPECT_EQ(json::dump(roundTrip<ProjectCaptions>(parsed(R"({"presetId":"abc","position":1.5,"size":0})"))),
              R"({"presetId":"abc","position":1.5,"size":0.0})");
    EXPECT_EQ(json::dump(roundTrip<ProjectCaptions>(parsed(R"({"look":null})"))), "{}");

    // Three outcomes in one document: the unknown "spin" is dropped, the null "stroke" becomes
    // unset, and the known "case" stays.
    EXPECT_EQ(json::dump(roundTrip<CaptionLook>(parsed(R"({"spin":true,"stroke":null,"case":"upper"})"))),
              R"({"case":"upper"})");
    // Each text holds one value outside what its key takes. For "maxWords" both 3.5 and "3" fail,
    // so the read neither rounds a fraction nor converts a string.
    for (const char* refused : {R"({"animation":"spin"})", R"({"case":"title"})", R"({"box":{"per":"block"}})",
                                R"({"active":{"mode":"bold"}})", R"({"pacing":{"maxWords":3.5}})",
                                R"({"pacing":{"maxWords":"3"}})", R"({"animation":"slide_up"})"})
        EXPECT_FALSE(reads<CaptionLook>(parsed(refused))) << refused;
    EXPECT_EQ(decode<CaptionLook>(parsed(R"({"pacing":{"maxWords":3}})")).pacing->maxWords, 3);
    // The colour is plain text to this schema; "red" passes without being checked as a hex value.
    EXPECT_EQ(json::dump(roundTrip<CaptionLook>(parsed(R"({"letterSpacing":2,"color":"red"})"))),
              R"({"letterSpacing":2.0,"color":"red"})");
}

TEST(EditProjectSchema, LinesWordsAndLayers)
{
    const char* const line = R"({"id":"l","source":"s","start":0,"end":1,"pieces":[]})";
    EXPECT_TRUE(reads<ProjectLine>(parsed(line)));
    // "pieces" may be empty, as in the line above, but the key itself must be there.
    EXPECT_FALSE(reads<ProjectLine>(parsed(R"({"id":"l","source":"s","start":0,"end":1})")));
    EXPECT_FALSE(roundTrip<ProjectLine>(parsed(R"({"id":"l","source":"s","start":0,"end":1,"pieces":[],"cut":null,"x":1})"))
                     .contains("cut"));
    // Near misses in case and hyphenation. The words are matched exactly, and a bad "cut" refuses
    // the whole line instead of leaving the reason unset.
    for (const char* cut : {"Retake", "offscript", "off-script"})
        EXPECT_FALSE(reads<ProjectLine>(json::parse(std::string(R"({"id":"l","source":"s","start":0,"end":1,"pieces":[],"cut":")") + cut + "\"}")))
            << cut;
    const auto both = decode<ProjectLine>(parsed(R"({"id":"l","source":"s","start":0,"end":1,"pieces":[{"in":1,"out":2}],
        "cut":"retake","keptBecause":"fewest_fillers","spokenOverlay":{"asked":"a cat"}})"));
    EXPECT_EQ(both.cut, LineCutReason::retake);
    EXPECT_EQ(both.keptBecause, LineKeptReason::fewestFillers);
    EXPECT_EQ(both.pieces.front()._in, 1.0);
    // A spoken overlay may carry only what was asked for, with no overlay chosen. The reverse, an
    // overlay without "asked", is refused on the next line.
    EXPECT_FALSE(both.spokenOverlay->overlay);
    EXPECT_FALSE(reads<LineSpokenOverlay>(parsed(R"({"overlay":"o"})")));
    EXPECT_FALSE(reads<LinePiece>(parsed(R"({"in":1})")));

    EXPECT_EQ(json::dump(roundTrip<ProjectWord>(parsed(R"({"text":"hi","start":0,"end":1,"x":2})"))),
              R"({"text":"hi","start":0.0,"end":1.0})");
    EXPECT_FALSE(reads<ProjectWord>(parsed(R"({"text":"hi","start":0,"emphasis":"key"})")));
    // The input has "lineBreak" before "hidden" and the output has them the other way round, so
    // the order comes from the writer. A false "hidden" is kept, because false is a set value.
    EXPECT_EQ(json::dump(roundTrip<ProjectWord>(parsed(R"({"text":"hi","start":0,"end":1,"lineBreak":"auto","hidden":false})"))),
              R"({"text":"hi","start":0.0,"end":1.0,"hidden":false,"lineBreak":"auto"})");
    // The number 0 is not taken for false.
    EXPECT_FALSE(reads<ProjectWord>(parsed(R"({"text":"hi","start":0,"end":1,"hidden":0})")));
    EXPECT_FALSE(reads<ProjectWord>(parsed(R"({"text":"hi","start":0,"end":1,"emphasis":"Key"})")));
    EXPECT_FALSE(decode<ProjectWord>(parsed(R"({"text":"hi","start":0,"end":1,"emphasis":null})")).value2.emphasis);

    const char* const video = R"({"id":"v","source":"s","start":0,"in":0,"out":1,"speed":1,"volume":1,"x":0.5,"y":0.5,
        "width":0.5,"fillsFrame":false})";
    EXPECT_FALSE(reads<ProjectVideo>(parsed(video))); // no "track"
    Json tracked = parsed(video);
    tracked["track"] = 2;
    EXPECT_EQ(roundTrip<ProjectVideo>(tracked)["fillsFrame"], false);
    tracked["track"] = 2.5;
    EXPECT_FALSE(reads<ProjectVideo>(tracked));
    // The track goes back to a valid 2 before the crop is added, so the refusal that follows can
    // come only from the crop, which lacks "bottom".
    tracked["track"] = 2;
    tracked["crop"] = parsed(R"({"left":0,"top":0,"right":0})");
    EXPECT_FALSE(reads<ProjectVideo>(tracked));

    const char* const text = R"({"id":"t","text":"Hi","start":0,"end":1,"x":0.5,"y":0.5,"size":10,"font":"serif",
        "style":"box","color":"#FFFFFF"})";
    // A text reads without a "track", whereas the video above is refused without one.
    EXPECT_FALSE(decode<ProjectText>(parsed(text)).track);
    EXPECT_EQ(decode<ProjectText>(parsed(text)).size, 10);
    Json serif = parsed(text);
    serif["font"] = "Serif";
    EXPECT_FALSE(reads<ProjectText>(serif));

    const char* const image = R"({"id":"i","overlay":"o","start":0,"end":1,"x":0.5,"y":0.5,"width":0.5,"keyframes":[]})";
    // An empty keyframe list and a missing one stay distinct: [] is written back as [], and an
    // erased key is not brought back as an empty list.
    EXPECT_EQ(json::dump(roundTrip<ProjectImage>(parsed(image))["keyframes"]), "[]");
    Json bare = parsed(image);
    bare.erase("keyframes");
    EXPECT_FALSE(roundTrip<ProjectImage>(bare).contains("keyframes"));
    EXPECT_EQ(json::dump(roundTrip<PictureKeyframe>(parsed(R"({"time":0,"x":0,"y":0,"width":2})"))),
              R"({"time":0.0,"x":0.0,"y":0.0,"width":2.0})");
    EXPECT_FALSE(reads<PictureKeyframe>(parsed(R"({"time":0,"x":0,"y":0,"width":1,"ease":"spring"})")));
    EXPECT_FALSE(reads<TextKeyframe>(parsed(R"({"time":0,"x":0,"y":0,"size":1,"ease":"spring"})")));
}

// The editor's documents, as its tests hold them and as its coding writes them, go
// through the service's schema and come out again; keys the schema does not know go.
TEST(EditProjectSchema, EveryEditorFixtureRoundTrips)
{
    QStringList files;
    for (const char* folder : {EDIT_MODEL_TEST_DATA, EDIT_MODEL_FUZZ_CORPUS}) {
        const QDir dir(QString::fromUtf8(folder));
        for (const auto& name : dir.entryList({"*.json"}, QDir::Files))
            files << dir.filePath(name);
    }
    // QDir lists nothing for a folder that does not exist, so without this check a wrong path
    // would let the loop run zero times and the test pass.
    ASSERT_GE(files.size(), 5);
    int written = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        std::optional<YDVideoEditModel::EditProject> project;
        try {
            project = YDVideoEditModel::EditProject::read(bytes);
        } catch (const std::exception&) {
            continue; // a document the editor refuses (a newer one) is no fixture of a document
        }
        // The editor's own output is the input here, not the file's bytes, so whatever its coding
        // fills in on reading is already present.
        const Json editorForm = json::parse(project->write());
        const Json schemaForm = roundTrip<EditProject>(editorForm);
        // Equal counts show that no clip or transcript was lost on the way; the contents are
        // compared only between the two decodes inside roundTrip.
        EXPECT_EQ(schemaForm["clips"].size(), editorForm["clips"].size());
        EXPECT_EQ(schemaForm["transcripts"].size(), editorForm["transcripts"].size());
        ++written;
        // A fixture that is already whole reads as it stands too.
        if (json::parse(bytes).contains("captions"))
            (void)roundTrip<EditProject>(json::parse(bytes));
    }
    // The catch above skips refused files silently. This floor keeps the test from passing when
    // the editor refuses nearly all of them.
    EXPECT_GE(written, 4);
}

} // namespace
