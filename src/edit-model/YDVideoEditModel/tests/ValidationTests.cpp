// The document's limits and rules.

#include <functional>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel::test {
namespace {

// A valid project with one of everything, for the rules to break one at a time.
EditProject validProject()
{
    // The ids run from 1 to 7 without repeats, and the broken cases rely on the exact numbers: 1
    // is the first clip, 7 is the only line.
    EditProject project;
    project.clips = {clip(1, 0, 2), clip(2, 2, 4)};
    project.audio = {EditAudioItem(uuid(3), uuid(900), 0, 0, 1, 1, 1)};
    project.texts = {EditText(uuid(4), QStringLiteral("Hi"), 0, 1, 0.5, 0.5, 1, EditTextFont::system,
                              EditTextStyle::plain, QStringLiteral("#FFFFFF"))};
    project.images = {EditImage(uuid(5), uuid(950), 0, 1, 0.5, 0.5, 0.5)};
    project.videos = {EditVideoLayer(uuid(6), uuid(901), 0, 0, 5, 1, 1, 1, 0.5, 0.5, 0.5)};
    // A kept line: it has no cut reason, is no take of another line, and says why it was kept.
    // Cases that turn it into a cut line have to clear that last value first.
    project.lines = {ProjectLine(uuid(7), uuid(900), 0, 1, std::nullopt, std::nullopt, std::nullopt,
                                 {LinePiece(0, 1)}, std::nullopt, LineKeptReason::clearest)};
    // The cases that change a word dereference mutableWords(uuid(900)), so this entry and its one
    // word have to exist.
    project.transcripts = Transcripts({{uuid(900), {EditWord(QStringLiteral("hi"), 0, 0.5)}}});
    return project;
}

// Turns validation into a value to compare: the reason of the InvalidEditProject thrown, or a null
// string when the project passes. An exception of another type is not caught here and fails the
// test that called it. Passing earlier transcripts lets validation leave out words already
// checked.
QString failure(const EditProject& project, const std::optional<Transcripts>& validated = std::nullopt)
{
    try {
        project.validate(validated);
    } catch (const InvalidEditProject& error) {
        return error.reason;
    }
    return {};
}

// A layer played from source time 0 at speed 1, so it covers start ... start + seconds on the
// timeline. That makes it easy to count how many layers overlap.
EditVideoLayer layer(int id, double start, double seconds)
{
    return EditVideoLayer(uuid(id), uuid(901), start, 0, seconds, 1, 1, 1, 0.5, 0.5, 0.5);
}

TEST(Validation, AValidProjectPasses)
{
    // True means the words were looked at as well; false is the answer when they could be skipped.
    EXPECT_TRUE(validProject().validate());
    EXPECT_EQ(failure(validProject()), QString());
}

TEST(Validation, CountLimitsNameTheFirstListOverItsLimit)
{
    EditProject project;
    std::vector<EditClip> clips;
    // Exactly 500 clips pass, so the limit itself is allowed and the clip added afterwards is the
    // first one too many.
    for (int index = 0; index < 500; ++index)
        clips.push_back(clip(index + 1, 0, 1));
    project.clips = clips;
    EXPECT_EQ(failure(project), QString());
    clips.push_back(clip(1000, 0, 1));
    project.clips = clips;
    std::vector<EditAudioItem> audio;
    // Now two lists are over their limits at once, 501 clips and 60 audio items. The clips must be
    // the ones reported, and the audio only once the clips are gone.
    for (int index = 0; index < 60; ++index)
        audio.emplace_back(uuid(2000 + index), uuid(900), 0, 0, 1, 1, 1);
    project.audio = audio;
    EXPECT_EQ(failure(project), QStringLiteral("501 clips is over the limit of 500"));
    project.clips = {};
    EXPECT_EQ(failure(project), QStringLiteral("60 audio items is over the limit of 50"));

    EditProject transcripts;
    std::vector<Transcripts::Entry> entries;
    // The entries hold no words, so it is the number of transcripts that is counted: 201 against
    // 200.
    for (int index = 0; index < 201; ++index)
        entries.emplace_back(uuid(index), TranscriptWords());
    transcripts.transcripts = Transcripts(entries);
    EXPECT_EQ(failure(transcripts), QStringLiteral("201 transcripts is over the limit of 200"));
}

// Each case breaks one rule of a valid project and names the reason it must give.
TEST(Validation, EachBrokenRuleGivesItsReason)
{
    struct Case {
        const char* reason;
        std::function<void(EditProject&)> breakRule;
    };
    // A reason appears twice where its rule can be broken in two ways: a text may be empty or have
    // 501 characters, and a line may name itself (7) or an id that is not in the project (99) as
    // the line it is a take of. Each change should break just the rule it names, since validation
    // reports a single reason.
    const std::vector<Case> cases{
        {"Item ids must be unique in the project", [](EditProject& p) { p.texts.mutate()[0].id = uuid(1); }},
        {"A clip lasts at least 0.05 source seconds", [](EditProject& p) { p.clips.mutate()[0] = clip(1, 1, 1.04); }},
        {"An audio item lasts at least 0.05 source seconds", [](EditProject& p) { p.audio.mutate()[0].outPoint = 0.01; }},
        {"A video lasts at least 0.05 source seconds", [](EditProject& p) { p.videos.mutate()[0].outPoint = 0.04; }},
        {"At most 3 videos show at once",
         [](EditProject& p) { p.videos = {layer(10, 0, 5), layer(11, 0, 5), layer(12, 0, 5), layer(13, 0, 5)}; }},
        {"A text ends after it starts", [](EditProject& p) { p.texts.mutate()[0].end = 0; }},
        {"A text is 1 ... 500 characters", [](EditProject& p) { p.texts.mutate()[0].text.clear(); }},
        {"A text is 1 ... 500 characters", [](EditProject& p) { p.texts.mutate()[0].text = QString(501, u'a'); }},
        {"An image ends after it starts", [](EditProject& p) { p.images.mutate()[0].start = 2; }},
        {"An item's keyframes come one after another",
         [](EditProject& p) {
             // Two keyframes at the same time are refused, so times must strictly increase.
             p.texts.mutate()[0].keyframes = {EditKeyframe(0.5, 0, 0, 1, 1, EditEase::smooth),
                                              EditKeyframe(0.5, 1, 1, 1, 1, EditEase::smooth)};
         }},
        {"A clip's keyframes have no opacity",
         [](EditProject& p) { p.clips.mutate()[0].keyframes = {EditKeyframe(0.5, 0, 0, 1, 0.5, EditEase::smooth)}; }},
        {"An item has at most 50 keyframes",
         [](EditProject& p) {
             // Keyframes 0.05 s apart run from 0 to 2.5, in order and inside the 5 s layer, which
             // leaves their number, 51, as the broken rule.
             std::vector<EditKeyframe> keyframes;
             for (int index = 0; index < 51; ++index)
                 keyframes.emplace_back(index * 0.05, 0.5, 0.5, 0.5, 1, EditEase::smooth);
             p.videos.mutate()[0].keyframes = keyframes;
         }},
        {"Line ids must be unique in the project", [](EditProject& p) { p.lines.push_back(p.lines[0]); }},
        {"A line is a take of another line of the project", [](EditProject& p) { p.lines.mutate()[0].takeOf = uuid(7); }},
        {"A line is a take of another line of the project", [](EditProject& p) { p.lines.mutate()[0].takeOf = uuid(99); }},
        {"A line ends no earlier than it starts", [](EditProject& p) { p.lines.mutate()[0].start = 2; }},
        {"A line has 1 ... 100 pieces", [](EditProject& p) { p.lines.mutate()[0].pieces = {}; }},
        {"A line's piece lasts at least 0.05 source seconds",
         [](EditProject& p) { p.lines.mutate()[0].pieces = {LinePiece(0, 0.04)}; }},
        {"Only a kept line says why it was kept",
         [](EditProject& p) { p.lines.mutate()[0].cut = LineCutReason::filler; }},
        {"A spoken overlay cue carries what it asked for",
         [](EditProject& p) {
             auto& line = p.lines.mutate()[0];
             // Without this reset the line would be cut and still say why it was kept, which
             // breaks another rule. What should be reported is the missing spoken overlay.
             line.keptBecause.reset();
             line.cut = LineCutReason::spokenOverlay;
         }},
        {"A spoken overlay cue is never another take of a line",
         [](EditProject& p) {
             p.lines.push_back(ProjectLine(uuid(8), uuid(900), 1, 2, LineCutReason::spokenOverlay, uuid(7),
                                           std::nullopt, {LinePiece(1, 2)},
                                           LineSpokenOverlay(QStringLiteral("a beach"), std::nullopt), std::nullopt));
         }},
        {"What a cue asked for is 1 ... 200 characters",
         [](EditProject& p) {
             // The overlay is present but its text is empty, which is a different failure from
             // having no overlay at all.
             p.lines.push_back(ProjectLine(uuid(8), uuid(900), 1, 2, LineCutReason::spokenOverlay, std::nullopt,
                                           std::nullopt, {LinePiece(1, 2)}, LineSpokenOverlay(QString(), std::nullopt),
                                           std::nullopt));
         }},
        {"Only a spoken overlay cue carries a spoken overlay",
         [](EditProject& p) { p.lines.mutate()[0].spokenOverlay = LineSpokenOverlay(QStringLiteral("x"), std::nullopt); }},
        {"A word is 1 ... 100 characters",
         [](EditProject& p) { p.transcripts.mutableWords(uuid(900))->mutate()[0].text.clear(); }},
        {"A word's emoji is one grapheme",
         [](EditProject& p) {
             // Two flags are two graphemes, one too many. The next case sets an empty string,
             // which is refused as well: a word without an emoji has to leave the value unset.
             p.transcripts.mutableWords(uuid(900))->mutate()[0].emoji =
                 QString::fromUtf8("\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"); // two flags
         }},
        {"A word's emoji is one grapheme",
         [](EditProject& p) { p.transcripts.mutableWords(uuid(900))->mutate()[0].emoji = QString(); }},
        {"A transcript has at most 64800 words",
         [](EditProject& p) {
             // The words go under a second source, so the valid transcript of 900 stays as it is.
             // One more than the limit is 64801 words.
             p.transcripts.set(uuid(901), std::vector<EditWord>(std::size_t(EditLimits::maxTranscriptWords) + 1,
                                                                EditWord(QStringLiteral("w"), 0, 1)));
         }},
    };
    for (const Case& c : cases) {
        // A fresh project for each case keeps one broken rule from showing up in the next.
        EditProject project = validProject();
        c.breakRule(project);
        EXPECT_EQ(failure(project), QString::fromUtf8(c.reason));
    }
}

// The edit of a take as long as the longest the application takes opens, read from the
// document the editor writes: three hours spoken at a normal pace (150 words a minute)
// and six at a fast one (180) open; a word more than that is refused.
TEST(Validation, TheEditOfTheLongestTakeOpens)
{
    struct Case {
        const char* take;
        int words;
        double spacing; // seconds from one word's start to the next
        bool opens;
    };
    // Words times spacing gives the length: 27000 * 0.4 = 10800 s, or three hours, and 64800 / 3 =
    // 21600 s, or six hours. The last case differs from the second by a single word.
    const Case cases[] = {
        {"three hours at 150 words a minute", 27000, 0.4, true},
        {"six hours at 180 words a minute", 64800, 1.0 / 3, true},
        {"a word more than six hours at 180 words a minute", 64801, 1.0 / 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.take);
        EditProject project;
        std::vector<EditWord> words;
        words.reserve(std::size_t(c.words));
        // Each word lasts 0.25 s, less than the smallest spacing of 1/3 s, so no word runs into
        // the next.
        for (int i = 0; i < c.words; ++i)
            words.emplace_back(QStringLiteral("word"), i * c.spacing, i * c.spacing + 0.25);
        project.clips = {clip(1, 0, c.words * c.spacing)};
        project.transcripts.set(uuid(900), std::move(words));
        project.captions.enabled = true;
        try {
            // The project goes through the written document and back, so the limit is tested where
            // a saved edit is opened. Reading a document that breaks a rule throws
            // EditDecodingError, with validation's reason as its description.
            const EditProject read = EditProject::read(project.write());
            // Reached only when reading succeeded, so a transcript that is too long and still
            // opens fails here.
            EXPECT_TRUE(c.opens);
            // Has to be an ASSERT, because the next line dereferences the result.
            ASSERT_NE(read.transcripts.find(uuid(900)), nullptr);
            EXPECT_EQ(read.transcripts.find(uuid(900))->size(), std::size_t(c.words));
        } catch (const EditDecodingError& error) {
            EXPECT_FALSE(c.opens) << error.description().toStdString();
            EXPECT_EQ(error.description(), QStringLiteral("A transcript has at most 64800 words"));
        }
    }
}

TEST(Validation, BoundariesThatPass)
{
    // The allowed side of the limits above: a clip of just 0.05 s, or a fourth layer that starts
    // at 5, the moment the other three end. Layers that only touch do not count as showing at
    // once.
    const std::vector<std::function<void(EditProject&)>> passing{
        [](EditProject& p) { p.clips.mutate()[0] = clip(1, 1, 1.05); },
        [](EditProject& p) { p.videos = {layer(10, 0, 5), layer(11, 0, 5), layer(12, 0, 5), layer(13, 5, 5)}; },
        [](EditProject& p) {
            // Each emoji takes several UTF-16 units, so the string's size() is far above 500. It
            // passes because the limit counts graphemes.
            QString emoji;
            for (int index = 0; index < 500; ++index)
                emoji += QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"); // one grapheme each
            p.texts.mutate()[0].text = emoji;
        },
        [](EditProject& p) { p.lines.mutate()[0].end = p.lines[0].start; },
        [](EditProject& p) { p.lines.mutate()[0].id = uuid(1); }, // lines have their own ids
        [](EditProject& p) {
            // Several code points joined into one grapheme are accepted, so the emoji rule does
            // not count code points either.
            p.transcripts.mutableWords(uuid(900))->mutate()[0].emoji =
                QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
        },
        [](EditProject& p) {
            // The complete form of a cue: cut as a spoken overlay, no reason for keeping, and an
            // overlay text at the full 200 characters. The broken cases each lack one part of
            // this.
            auto& line = p.lines.mutate()[0];
            line.keptBecause.reset();
            line.cut = LineCutReason::spokenOverlay;
            line.spokenOverlay = LineSpokenOverlay(QString(200, u'a'), std::nullopt);
        },
    };
    for (std::size_t index = 0; index < passing.size(); ++index) {
        // Each change starts from its own valid project, so a failure points to the one boundary
        // whose index is printed.
        EditProject project = validProject();
        passing[index](project);
        EXPECT_EQ(failure(project), QString()) << "case " << index;
    }
}

TEST(Validation, SkipsTheWordsWhenTheTranscriptsAreTheOnesValidatedBefore)
{
    EditProject project = validProject();
    // The word is broken before the copy below is taken, so the copy holds the same broken word.
    // Passing it as already validated is a promise by the caller that validation takes at its
    // word.
    project.transcripts.mutableWords(uuid(900))->mutate()[0].text.clear();
    // Same storage: the words are not looked at, so the broken word passes unnoticed.
    const Transcripts validated = project.transcripts;
    // False tells the caller that the words were not checked; the other rules still passed, or
    // this would have thrown.
    EXPECT_FALSE(project.validate(validated));
    // With no earlier transcripts to compare with, the words are read and the empty one is found.
    EXPECT_EQ(failure(project), QStringLiteral("A word is 1 ... 100 characters"));
    // Equal words in other storage count as unchanged too; different words do not.
    EXPECT_FALSE(validProject().validate(validProject().transcripts));
    // Here the earlier transcript holds the word "hi" where the project's is empty, so the words
    // differ and are checked.
    EXPECT_EQ(failure(project, validProject().transcripts), QStringLiteral("A word is 1 ... 100 characters"));
}

// Checked against the words before an edit of a long transcript, the words the edit
// made are checked wherever they are: in a chunk replaced, among chunks put in, or after
// chunks taken out.
TEST(Validation, AnEditOfALongTranscriptChecksTheWordsItMade)
{
    std::vector<EditWord> list;
    for (int i = 0; i < 400; ++i)
        list.emplace_back(QStringLiteral("w%1").arg(i), i * 0.4, i * 0.4 + 0.3);
    const struct {
        const char* name;
        // Every edit leaves exactly one empty word, so the reason comes back only if the check
        // reaches that place.
        std::function<void(TranscriptWords&)> edit;
    } edits[] = {
        {"a word emptied", [](TranscriptWords& w) { w.set(200, EditWord(QString(), 80, 80.3)); }},
        {"words put in", [](TranscriptWords& w) {
             // Nothing is removed and 40 words go in at index 100, filling 100 ... 139. Index 130,
             // emptied next, is therefore one of the new words.
             w.replace(100, 0, std::vector<EditWord>(40, EditWord(QStringLiteral("in"), 40, 40.1)));
             w.set(130, EditWord(QString(), 40, 40.1));
         }},
        {"words taken out before", [](TranscriptWords& w) {
             // Taking out 90 words from index 20 leaves 310, and index 250 is then the word that
             // used to be at 340. The check has to find a changed word although the positions
             // before and after the edit no longer match.
             w.replace(20, 90, {});
             w.set(250, EditWord(QString(), 140, 140.3));
         }},
        {"the last word", [](TranscriptWords& w) { w.set(w.size() - 1, EditWord(QString(), 170, 170.3)); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        EditProject project = validProject();
        project.transcripts.set(uuid(900), TranscriptWords::inChunks(list));
        // Taken before the edit and unaffected by it. If it changed along with the project, the
        // two would compare equal and the empty word would be skipped.
        const Transcripts checked = project.transcripts;
        // Shows that the list is valid before the edit, so the failure below can only come from
        // the word just emptied.
        EXPECT_EQ(failure(project, checked), QString());
        edit.edit(*project.transcripts.mutableWords(uuid(900)));
        EXPECT_EQ(failure(project, checked), QStringLiteral("A word is 1 ... 100 characters"));
    }
}

TEST(Validation, HasUnknownFieldsLooksIntoEveryRecord)
{
    Json document = minimalDocument();
    // The unknown key "later" sits in a keyframe inside an image, two levels below the document,
    // so a search of the top-level fields alone would miss it.
    document["images"] = json::parse(R"([{"id": "00000000-0000-4000-8000-000000000001",
        "overlay": "00000000-0000-4000-8000-000000000002", "start": 0, "end": 1, "x": 0.5, "y": 0.5, "width": 0.5,
        "keyframes": [{"time": 0, "x": 0, "y": 0, "width": 0.5, "later": 1}]}])");
    const EditProject project = EditProject::fromJson(document);
    EXPECT_TRUE(project.hasUnknownFields());
    // Removing that one key from a copy must turn the answer to false, which also shows that
    // nothing else in the document counts as unknown.
    EditProject dropped = project;
    dropped.images.mutate()[0].keyframes.mutate()[0].unknownFields = UnknownFields();
    EXPECT_FALSE(dropped.hasUnknownFields());

    EditProject inLook = validProject();
    // The same for a record nested in the caption look. The value is a default JSONValue: having
    // the key is enough, whatever it holds.
    inLook.captions.look.pacing.unknownFields = UnknownFields({{QStringLiteral("k"), JSONValue()}});
    EXPECT_TRUE(inLook.hasUnknownFields());
}

} // namespace
} // namespace YDVideoEditModel::test
