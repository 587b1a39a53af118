#include "YDVideoEditorCore/drawing/CaptionRasterizer.h"
#include "YDVideoEditorCore/drawing/CaptionSample.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"

#include <gtest/gtest.h>

namespace YDVideoEditorCore {
namespace {

using YDVideoEditModel::CaptionActiveMode;
using YDVideoEditModel::CaptionAnimation;
using YDVideoEditModel::CaptionEmojiAmount;
using YDVideoEditModel::CaptionLook;
using YDVideoEditModel::CaptionPreset;
using YDVideoEditModel::EditWord;
using YDVideoEditModel::TimelineWord;

const QSizeF kTreeRender(540, 960);

TimelineWord word(QString text, double start, double end, EditWord edit = {})
{
    edit.text = text;
    edit.start = start;
    edit.end = end;
    return TimelineWord(text, start, end, 0, QUuid(), QUuid(), 0, std::nullopt, edit);
}

CaptionLook plainLook()
{
    CaptionLook look;
    look.font = "anton";
    look.shadow.reset();
    look.animation = CaptionAnimation::none;
    look.active.mode = CaptionActiveMode::none;
    return look;
}

YDVideoEditModel::EditCaptions captionsWith(CaptionLook look, CaptionPreset preset = CaptionPreset::pop)
{
    return YDVideoEditModel::EditCaptions(true, preset, std::nullopt, std::move(look), 0.7, 0.5, 0.86, 1);
}

// The content layer's groups: box (optional), plates, words, active.
const layers::Layer& group(const layers::Layer& line, int fromEnd)
{
    const auto& content = *line.sublayers().front();
    return *content.sublayers()[content.sublayers().size() - 1 - std::size_t(fromEnd)];
}
const layers::Layer& wordsOf(const layers::Layer& line) { return group(line, 1); }
const layers::Layer& activeOf(const layers::Layer& line) { return group(line, 0); }

double firstShown(const layers::Layer& layer)
{
    const layers::KeyframeAnimation* track = layer.animation("visibility");
    if (!track)
        return layer.opacity > 0 ? 0 : -1;
    for (std::size_t i = 0; i < track->values.size(); ++i)
        if (track->values[i] == 1)
            return track->keyTimes[i] * track->duration;
    return -1;
}

TEST(OverlayTreeTests, punctuationIsStrippedFromTheEdgesOnly)
{
    const std::vector<std::pair<QString, QString>> cases{
        {"...Wait!!", "Wait"}, {".5", ".5"}, {",99", ",99"}, {"don't", "don't"}, {"\u201CHi\u201D", "Hi"},
        {"\u00BFQu\u00E9?", "Qu\u00E9"}, {"?!", ""}, {"(ok)", "ok"}, {"rock\u2019n\u2019roll", "rock\u2019n\u2019roll"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(OverlayLayerBuilder::strippingPunctuation(in), out) << in.toStdString();
}

TEST(OverlayTreeTests, wordSpecsColourCaseEmojiAndPalette)
{
    CaptionLook look = plainLook();
    look.textCase = YDVideoEditModel::CaptionCase::upper;
    look.emoji = CaptionEmojiAmount::some;
    EditWord fire;
    fire.emoji = QStringLiteral("\U0001F525");
    EditWord key;
    key.emphasis = YDVideoEditModel::WordEmphasis::key;
    key.emoji = QStringLiteral("\U0001F680");
    EditWord own;
    own.color = QStringLiteral("#112233");
    own.emoji = QStringLiteral("\U0001F4A1");
    const std::vector<TimelineWord> words{word("hot", 0, 1, fire), word("go", 1, 2, key), word("idea", 2, 3, own)};

    auto specs = OverlayLayerBuilder::wordSpecs(words, look, CaptionPreset::pop, 0);
    EXPECT_EQ(specs[0].text, QStringLiteral("HOT\u00A0\U0001F525"));
    EXPECT_EQ(specs[1].text, "GO"); // some: one emoji per line
    EXPECT_EQ(specs[1].fill, QColor(0x3E, 0xF0, 0x8B)); // keyword colour
    EXPECT_EQ(specs[2].fill, QColor(0x11, 0x22, 0x33));
    EXPECT_FALSE(specs[0].highlight);
    look.emoji = CaptionEmojiAmount::lots;
    specs = OverlayLayerBuilder::wordSpecs(words, look, CaptionPreset::pop, 0);
    EXPECT_TRUE(specs[1].text.endsWith(QStringLiteral("\U0001F680")));
    EXPECT_TRUE(specs[2].text.endsWith(QStringLiteral("\U0001F4A1")));

    // One-word preset: lines cycle white, yellow, green, blue; a word's own colour wins.
    const std::vector<QColor> palette{QColor(255, 255, 255), QColor(0xFF, 0xD2, 0x3F), QColor(0x3E, 0xF0, 0x8B),
                                      QColor(0x4F, 0xC3, 0xFF), QColor(255, 255, 255)};
    look.keywords = false;
    for (int line = 0; line < 5; ++line) {
        const auto oneword = OverlayLayerBuilder::wordSpecs({words[0], words[2]}, look, CaptionPreset::oneword, line);
        EXPECT_EQ(oneword[0].fill, palette[std::size_t(line)]) << line;
        EXPECT_EQ(oneword[1].fill, QColor(0x11, 0x22, 0x33));
    }
    look.active.mode = CaptionActiveMode::plate;
    look.active.color = "bad";
    EXPECT_EQ(OverlayLayerBuilder::wordSpecs(words, look, CaptionPreset::pop, 0)[0].highlight, QColor(Qt::white));
}

TEST(OverlayTreeTests, activeWindowsLastUntilTheNextWordButNotBeforeTheirEnd)
{
    const auto windows =
        OverlayLayerBuilder::activeWindows({word("a", 0, 0.4), word("b", 0.3, 0.9), word("c", 1.2, 1.5)}, 2);
    EXPECT_EQ(windows, (std::vector<TimeSpan>{{0, 0.4}, {0.3, 1.2}, {1.2, 2}}));
}

TEST(OverlayTreeTests, captionLineIsPlacedKeptInsideTheRenderAndSuperWordsGrow)
{
    OverlayLayerBuilder builder;
    const std::vector<TimelineWord> words{word("Hello", 0, 0.5), word("there", 0.5, 1)};
    auto captions = captionsWith(plainLook());
    const auto centred = builder.captionLayer(words, 0, captions, 0, 1, kTreeRender, 5);
    ASSERT_TRUE(centred);
    const RasterizedCaption& raster = builder.rasters.begin()->second;
    EXPECT_NEAR(centred->frame.x() + raster.textBlock.center().x(), 270, 1e-9);
    EXPECT_NEAR(centred->frame.y() + raster.textBlock.center().y(), 0.7 * 960, 1e-9);

    captions.x = 0; // pushed right until the text block starts at the left edge
    const auto left = builder.captionLayer(words, 0, captions, 0, 1, kTreeRender, 5);
    EXPECT_NEAR(left->frame.x() + raster.textBlock.left(), 0, 1e-9);

    // A word's own place wins over the captions' anchor.
    std::vector<TimelineWord> placed = words;
    placed[0].word.place = YDVideoEditModel::CaptionPlace(0.5, 0.2);
    const auto moved = builder.captionLayer(placed, 0, captions, 0, 1, kTreeRender, 5);
    EXPECT_NEAR(moved->frame.y() + raster.textBlock.center().y(), 0.2 * 960, 1e-9);

    // Wider than the render: centred on the anchor, overflowing both sides.
    captions.x = 0.5;
    captions.size = 4;
    captions.width = 4;
    const auto wide = builder.captionLayer({word("Enormously", 0, 1), word("wide", 1, 2)}, 0, captions, 0, 2, kTreeRender, 5);
    ASSERT_TRUE(wide);
    EXPECT_LT(wide->frame.x(), 0);

    // One super word is drawn 1.6 times the size.
    captions = captionsWith(plainLook());
    EditWord super;
    super.emphasis = YDVideoEditModel::WordEmphasis::super;
    OverlayLayerBuilder fresh;
    const auto normal = fresh.captionLayer({word("Big", 0, 1)}, 0, captions, 0, 1, kTreeRender, 5);
    const auto big = fresh.captionLayer({word("Big", 0, 1, super)}, 0, captions, 0, 1, kTreeRender, 5);
    ASSERT_TRUE(normal && big);
    const auto heightOf = [](const layers::Layer& line) { return wordsOf(line).sublayers().front()->frame.height(); };
    EXPECT_NEAR(heightOf(*big) / heightOf(*normal), 1.6, 0.08);
}

TEST(OverlayTreeTests, activeStylesAndTypewriterTiming)
{
    const std::vector<TimelineWord> words{word("one", 1, 1.4), word("two", 1.5, 2), word("three", 2.2, 2.6)};
    CaptionLook look = plainLook();
    look.animation = CaptionAnimation::typewriter;
    OverlayLayerBuilder builder;
    const auto typed = builder.captionLayer(words, 0, captionsWith(look), 1, 3, kTreeRender, 10);
    ASSERT_TRUE(typed);
    const auto& typedWords = wordsOf(*typed).sublayers();
    ASSERT_EQ(typedWords.size(), 3u);
    EXPECT_NEAR(firstShown(*typedWords[0]), 0.999, 1e-9);
    EXPECT_NEAR(firstShown(*typedWords[2]), 2.199, 1e-9);
    EXPECT_TRUE(activeOf(*typed).sublayers().empty());

    look.animation = CaptionAnimation::pop;
    look.active = YDVideoEditModel::CaptionActive(CaptionActiveMode::scale, "#FFD23F", "#F0457A", 1.0);
    const auto unscaled = builder.captionLayer(words, 0, captionsWith(look), 1, 3, kTreeRender, 10);
    EXPECT_TRUE(activeOf(*unscaled).sublayers().empty());
    ASSERT_TRUE(unscaled->sublayers().front()->animation("pop"));

    look.active.scale = 1.2;
    const auto scaled = builder.captionLayer(words, 0, captionsWith(look), 1, 3, kTreeRender, 10);
    ASSERT_EQ(activeOf(*scaled).sublayers().size(), 3u);
    const layers::KeyframeAnimation* grow = activeOf(*scaled).sublayers()[1]->animation("active");
    ASSERT_TRUE(grow);
    EXPECT_EQ(grow->keyPath, "transform.scale");
    EXPECT_EQ(grow->values, (std::vector<double>{1, 1, 1.2, 1.2}));

    look.active.mode = CaptionActiveMode::color;
    const auto coloured = builder.captionLayer(words, 0, captionsWith(look), 1, 3, kTreeRender, 10);
    ASSERT_EQ(activeOf(*coloured).sublayers().size(), 3u);
    EXPECT_EQ(activeOf(*coloured).sublayers()[0]->frame, wordsOf(*coloured).sublayers()[0]->frame);

    look.active.mode = CaptionActiveMode::plate;
    const auto plated = builder.captionLayer(words, 0, captionsWith(look), 1, 3, kTreeRender, 10);
    EXPECT_EQ(group(*plated, 2).sublayers().size(), 3u);

    look.active.mode = CaptionActiveMode::underline;
    const auto underlined = builder.captionLayer(words, 0, captionsWith(look), 1, 3, kTreeRender, 10);
    ASSERT_EQ(activeOf(*underlined).sublayers().size(), 3u);
    const QRectF line = activeOf(*underlined).sublayers()[0]->frame;
    EXPECT_NEAR(line.height(), std::max(540 * 0.065 * 0.09, 2.0), 1e-9);
    // Just under the baseline: inside the word's box, in its lower part.
    QRectF box;
    for (const auto& [key, raster] : builder.rasters)
        if (key.words.size() == 3)
            box = raster.words[0].box;
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GT(line.top(), box.center().y());
    EXPECT_LT(line.top(), box.bottom());
    EXPECT_NEAR(line.width(), box.width(), 1e-9);
}

TEST(OverlayTreeTests, treeNamesCaptionLinesByIndexAndSweepsItsCaches)
{
    YDVideoEditModel::EditProject project;
    const QUuid source = QUuid::createUuid();
    project.clips = {YDVideoEditModel::EditClip{.id = QUuid::createUuid(), .source = source, .inPoint = 0,
                                                .outPoint = 4}};
    OverlayLayerBuilder builder;
    EXPECT_TRUE(builder.build(YDVideoEditModel::EditProject(), {}, kTreeRender)->sublayers().empty());

    CaptionLook look = plainLook();
    look.hidePunctuation = true;
    look.pacing = YDVideoEditModel::CaptionPacing(YDVideoEditModel::CaptionPacingMode::word, 1, 60, 1);
    project.captions = captionsWith(look);
    project.transcripts.set(source, YDVideoEditModel::TranscriptWords{EditWord("...", 0, 1), EditWord("Hi", 1, 2),
                                                                      EditWord("you", 2, 3)});
    const auto root = builder.build(project, {}, kTreeRender);
    EXPECT_EQ(root->frame, QRectF(QPointF(0, 0), kTreeRender));
    EXPECT_TRUE(root->masksToBounds);
    ASSERT_EQ(root->sublayers().size(), 2u);
    EXPECT_EQ(root->sublayers()[0]->name, "caption-1"); // line 0 draws nothing
    EXPECT_EQ(root->sublayers()[1]->name, "caption-2");
    EXPECT_EQ(builder.rasters.size(), 2u);

    // A partial tree at a time without captions leaves the caches; a full build without
    // the last line drops its picture.
    builder.overlayTree(project, {}, 3.5, false, kTreeRender);
    EXPECT_EQ(builder.rasters.size(), 2u);
    project.transcripts.set(source, YDVideoEditModel::TranscriptWords{EditWord("Hi", 1, 2)});
    builder.build(project, {}, kTreeRender);
    EXPECT_EQ(builder.rasters.size(), 1u);
    project.captions.enabled = false;
    EXPECT_TRUE(builder.build(project, {}, kTreeRender)->sublayers().empty());
}

// A line held by its frame alone is placed where its picture would put it, whatever the
// look, the words or where they break; it draws nothing, and says what to draw.
TEST(OverlayTreeTests, aFramedLineHasItsPicturesFrameAndNothingDrawn)
{
    CaptionLook outlined = CaptionLook::standard();
    CaptionLook boxed = plainLook();
    boxed.box = YDVideoEditModel::CaptionBox();
    boxed.textCase = YDVideoEditModel::CaptionCase::upper;
    CaptionLook glowing = plainLook();
    glowing.glow = YDVideoEditModel::CaptionGlow();
    glowing.letterSpacing = 0.1;
    CaptionLook wordBoxes = plainLook();
    wordBoxes.box = YDVideoEditModel::CaptionBox(QStringLiteral("#202020"), 1, 0.4, 0.5,
                                                 YDVideoEditModel::CaptionBoxScope::word);
    wordBoxes.active.mode = CaptionActiveMode::plate;
    CaptionLook emoji = plainLook();
    emoji.emoji = CaptionEmojiAmount::lots;
    EditWord fire;
    fire.emoji = QStringLiteral("\U0001F525");
    EditWord super;
    super.emphasis = YDVideoEditModel::WordEmphasis::super;
    EditWord placed;
    placed.place = YDVideoEditModel::CaptionPlace(0.1, 0.15);
    struct Case {
        const char* name;
        CaptionLook look;
        std::vector<TimelineWord> words;
        double size = 1;
        bool breaks = false;
    };
    const std::vector<Case> cases{
        {"outline and shadow", outlined, {word("and", 0, 0.3), word("then", 0.3, 0.6), word("we", 0.6, 1)}},
        {"a box, upper case", boxed, {word("Hello", 0, 0.5), word("there", 0.5, 1)}},
        {"glow, spaced letters", glowing, {word("gl\u00F6w", 0, 1)}},
        {"boxes per word, plates", wordBoxes, {word("one", 0, 0.5), word("two", 0.5, 1)}},
        {"emoji", emoji, {word("Hot", 0, 0.5, fire), word("take", 0.5, 1)}},
        {"a super word", outlined, {word("Big", 0, 1, super)}},
        {"placed, broken over lines", outlined,
         {word("a", 0, 0.2, placed), word("caption", 0.2, 0.4), word("that", 0.4, 0.6), word("breaks", 0.6, 0.8),
          word("over", 0.8, 0.9), word("lines", 0.9, 1)},
         2.4,
         true},
        {"right to left", plainLook(), {word("\u05E9\u05DC\u05D5\u05DD", 0, 0.5), word("\u05E2\u05D5\u05DC\u05DD", 0.5, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto captions = captionsWith(c.look);
        captions.size = c.size;
        const YDVideoEditModel::CaptionLine line{c.words, 0, 1};
        OverlayLayerBuilder drawing;
        const auto drawn = drawing.captionLineLayer(line, 3, captions, kTreeRender, 5);
        OverlayLayerBuilder framing;
        framing.framedLines = {3};
        const auto framed = framing.captionLineLayer(line, 3, captions, kTreeRender, 5);
        ASSERT_TRUE(drawn && framed);
        EXPECT_EQ(framed->frame, drawn->frame);
        EXPECT_EQ(framed->name, drawn->name);
        EXPECT_EQ(firstShown(*framed), firstShown(*drawn));
        EXPECT_TRUE(framed->sublayers().empty());
        EXPECT_TRUE(framing.rasters.empty() && framing.shapes.empty()) << "nothing drawn";
        ASSERT_EQ(framing.framedOnly.size(), 1u);
        EXPECT_EQ(framing.framedOnly[0].index, 3);
        EXPECT_EQ(framing.framedOnly[0].line, line);
        ASSERT_EQ(drawing.rasters.size(), 1u);
        EXPECT_EQ(framing.framedOnly[0].key, drawing.rasters.begin()->first) << "the picture the drawn line shows";
        // Its words' geometry is the drawn caption's, pictures aside.
        const auto& key = framing.framedOnly[0].key;
        const auto measured = CaptionRasterizer::measure(key.words, key.drawing, key.maximumWidth, key.padding);
        const RasterizedCaption& raster = drawing.rasters.begin()->second;
        EXPECT_EQ(raster.lines.size() > 1, c.breaks);
        ASSERT_TRUE(measured);
        EXPECT_EQ(measured->size, raster.size);
        EXPECT_EQ(measured->lines, raster.lines);
        EXPECT_EQ(measured->textBlock, raster.textBlock);
        ASSERT_EQ(measured->words.size(), raster.words.size());
        for (std::size_t i = 0; i < raster.words.size(); ++i) {
            EXPECT_EQ(measured->words[i].box, raster.words[i].box);
            EXPECT_EQ(measured->words[i].frame, raster.words[i].frame);
            EXPECT_FALSE(measured->words[i].image || measured->words[i].highlight);
        }
        // Kept already, the picture is used: the line is drawn, not framed.
        OverlayLayerBuilder kept;
        kept.framedLines = {3};
        kept.pictures = std::make_shared<CaptionPictureCache>();
        kept.pictures->keep(drawing.rasters.begin()->first, raster);
        const auto whole = kept.captionLineLayer(line, 3, captions, kTreeRender, 5);
        ASSERT_TRUE(whole);
        EXPECT_EQ(layers::flatten(*whole).size(), layers::flatten(*drawn).size());
        EXPECT_TRUE(kept.framedOnly.empty());
        // Another line is drawn as ever.
        EXPECT_EQ(layers::flatten(*framing.captionLineLayer(line, 4, captions, kTreeRender, 5)).size(),
                  layers::flatten(*drawn).size());
    }
}

TEST(OverlayTreeTests, samplesLastAndRestByTheirWordCount)
{
    const auto two = CaptionSample::build(plainLook(), CaptionPreset::pop, "Hello world", 40, 360, 640, 0.64);
    ASSERT_TRUE(two);
    EXPECT_DOUBLE_EQ(two->duration, 1.7);
    EXPECT_DOUBLE_EQ(two->restTime, 0.675);
    EXPECT_EQ(two->layer->frame, QRectF(0, 0, 360, 640));
    ASSERT_EQ(two->layer->sublayers().size(), 1u);
    const auto one = CaptionSample::build(plainLook(), CaptionPreset::pop, "  Hello ", 40, 360, 640, 0.64);
    ASSERT_TRUE(one);
    EXPECT_DOUBLE_EQ(one->duration, 1.25);
    EXPECT_DOUBLE_EQ(one->restTime, 0.225);
    EXPECT_TRUE(OverlayLayerBuilder::snapshot(*one->layer, one->restTime));
    EXPECT_FALSE(CaptionSample::build(plainLook(), CaptionPreset::pop, "   ", 40, 360, 640, 0.64));
    EXPECT_FALSE(CaptionSample::build(plainLook(), CaptionPreset::pop, "Hi", 0, 360, 640, 0.64));
}

} // namespace
} // namespace YDVideoEditorCore
