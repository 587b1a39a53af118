/*
 * Checks what the controls share: the text limit, the text field's insets, the system skin and
 * feedback, and the lookup of the resource bundle. No case shows a window; each calls the code
 * directly and compares results. The feedback case puts a recording engine in place of the system
 * one, and the bundle cases set temporary folders against the compiled-in resources.
 */
#include "YDControls/ControlSkin.h"
#include "YDControls/text/InsetTextField.h"
#include "YDControls/text/TextLimit.h"
#include "YDControls/YDControlsBundle.h"
#include "platform/haptics/testing/RecordingFeedbackEngine.h"
#include "platform/ui/parts/Bundle.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/json/Graphemes.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace YDControls;

TEST(TextLimitTest, JudgesTheResultingTextInUserPerceivedCharacters)
{
    struct Case {
        const char* name;
        QString text;
        // Location and length of the part of text that the replacement takes the place of; a
        // length of 0 inserts.
        ui::TextRange range;
        QString replacement;
        int limit;
        bool fits;
    };
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    // What counts is the length after the edit, even when the edit shortens the text: seven less
    // one is 6, over the limit of 5, so it is refused, while seven less three is 4 and fits. The
    // two ranges that leave the text are let through uncounted: inserting eight characters into
    // "abc" would make 11.
    for (const Case& c : std::initializer_list<Case>{
             {"a sixth letter", "abcde", {5, 0}, "f", 5, false},
             {"replacing the last", "abcde", {4, 1}, "x", 5, true},
             {"pasting over the last two", "abcde", {3, 2}, "xy", 5, true},
             {"a family emoji is one character", "abcd", {4, 0}, family, 5, true},
             {"deleting one of seven", "abcdefg", {6, 1}, "", 5, false},
             {"deleting three of seven", "abcdefg", {4, 3}, "", 5, true},
             {"a range past the end", "abc", {10, 0}, "abcdefgh", 5, true},
             {"a range running past the end", "abc", {2, 5}, "abcdefgh", 5, true},
         }) {
        EXPECT_EQ(TextLimit::fits(c.text, c.range, c.replacement, c.limit), c.fits) << c.name;
    }
    // The emoji row rests on this: 4 + 1 = 5 just fits.
    EXPECT_EQ(json::graphemeCount(family), 1);
}

TEST(TextLimitTest, AFieldCanBeCappedWithIt)
{
    ui::TextField field;
    field.setAutocapitalizationType(ui::TextAutocapitalization::none);
    field.shouldChangeCharacters = [](const QString& text, ui::TextRange range, const QString& replacement) {
        return TextLimit::fits(text, range, replacement, 3);
    };
    // The insertion is refused as a whole, not cut to its first three characters, so the field
    // stays empty.
    field.insertTextAsTyped("abcd");
    EXPECT_EQ(field.text(), "");
    field.insertTextAsTyped("abc");
    field.insertTextAsTyped("d");
    EXPECT_EQ(field.text(), "abc");
}

TEST(InsetTextFieldTest, LaysItsTextsInsideTheInsets)
{
    InsetTextField field;
    const QRectF bounds(0, 0, 200, 44);
    // The inset is 14 on the left and 10 on the other sides: 200 - 14 - 10 = 176 wide and 44 - 10
    // - 10 = 24 tall.
    EXPECT_EQ(field.textRect(bounds), QRectF(14, 10, 176, 24));
    EXPECT_EQ(field.editingRect(bounds), QRectF(14, 10, 176, 24));
    EXPECT_EQ(field.placeholderRect(bounds), QRectF(14, 10, 176, 24));
    field.resize(200, 44);
    const QMargins margins = field.textMargins();
    EXPECT_EQ(margins, QMargins(14, 10, 10, 10));
}

TEST(ControlSkinTest, SystemSkinUsesTheAccentForTheCheckAndNoTrackShadow)
{
    const ControlSkin skin = ControlSkin::system(QColor(Qt::blue), QColor(Qt::white));
    EXPECT_EQ(skin.check, ui::Color(QColor(Qt::blue)));
    EXPECT_EQ(skin.accent, ui::Color(QColor(Qt::blue)));
    EXPECT_EQ(skin.chosenText, ui::Color(QColor(Qt::white)));
    EXPECT_FALSE(skin.trackShadow);
    EXPECT_EQ(skin.trackHeight, 36);
    EXPECT_EQ(skin.trackRadius, 12);
    EXPECT_EQ(skin.thumbRadius, 9);
    EXPECT_NEAR(skin.knobShadow.color.qColor(ui::TraitCollection{}).alphaF(), 0.2, 0.01);
    ui::TraitCollection large;
    large.preferredContentSizeCategory = ui::ContentSizeCategory::accessibilityLarge;
    EXPECT_EQ(skin.font(ui::TraitCollection{}).pixelSize(), 14);
    EXPECT_EQ(skin.font(ui::TraitCollection{}).weight(), QFont::DemiBold);
    // A lower bound is enough to show that the font grows with the content size setting from its
    // default of 14.
    EXPECT_GT(skin.font(large).pixelSize(), 20);
}

TEST(ControlFeedbackTest, SystemFeedbackPlaysASelectionAndAMediumImpact)
{
    auto engine = std::make_shared<haptics::RecordingFeedbackEngine>();
    // Installed before the feedback is created and played, so that both calls land in this
    // recorder.
    haptics::installSystemFeedbackEngine(engine);
    const ControlFeedback feedback = ControlFeedback::system();
    feedback.selection();
    feedback.detent();
    std::vector<haptics::FeedbackEvent> played;
    // Keeps selections and impacts only, so other kinds of event in the recording do not upset the
    // exact comparison below.
    for (const haptics::FeedbackEvent& event : engine->events())
        if (event.kind == haptics::FeedbackEvent::Kind::selection || event.kind == haptics::FeedbackEvent::Kind::impact)
            played.push_back(event);
    using Kind = haptics::FeedbackEvent::Kind;
    using Generator = haptics::FeedbackEvent::Generator;
    EXPECT_EQ(played, (std::vector<haptics::FeedbackEvent>{
                          {.kind = Kind::selection, .generator = Generator::selection},
                          {.kind = Kind::impact, .generator = Generator::impact, .style = haptics::ImpactStyle::medium,
                           .intensity = 1.0},
                      }));
}

TEST(ResourceBundleTest, TakesTheFirstCandidateThatHoldsTheBundle)
{
    QTemporaryDir empty;
    // The missing candidate and the folder without a bundle are passed over, and ":" answers
    // before the last folder is reached.
    const auto found = findResourceBundle({std::nullopt, empty.path(), QStringLiteral(":"), empty.path()});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path(), ":/YDUI_YDControls.bundle");
    EXPECT_FALSE(findResourceBundle({empty.path(), std::nullopt}));

    QTemporaryDir main;
    // An empty folder with the right name is enough to be opened as the bundle.
    QDir(main.path()).mkpath("YDUI_YDControls.bundle");
    EXPECT_EQ(findResourceBundle({main.path(), QStringLiteral(":")})->path(), main.path() + "/YDUI_YDControls.bundle");
}

TEST(ResourceBundleTest, HoldsTheSegmentPositionString)
{
    // If the bundle cannot be found, resourceBundle() ends the whole test program here instead of
    // failing one check.
    const QString format = resourceBundle().localizedString("%lld of %lld");
    EXPECT_EQ(ui::formatLocalized(format, std::vector<std::int64_t>{1, 4}), "1 of 4");
    // A key without an entry comes back unchanged.
    EXPECT_EQ(resourceBundle().localizedString("no such key"), "no such key");
}

} // namespace
