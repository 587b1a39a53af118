// The sheet's words: overlay names from descriptions, the typed name handed over on
// saving, and every text that depends on a state.

#include "YDCreateOverlay/drafting/DescriptionWords.h"
#include "YDCreateOverlay/model/CreateOverlayWords.h"

#include <gtest/gtest.h>

namespace {

using namespace YDCreateOverlay;
namespace Words = CreateOverlayWords;

// Compares the results of the sheet's text functions with exact English strings, so a changed word
// or punctuation mark shows up here. The first two tests feed in text as a user might type it and
// check the trimmed or shortened result; the third goes through states and counts and checks the
// words for each. Most inputs sit in tables that a loop walks with EXPECT, so one failing row does
// not hide the rows after it. The tests share no state and can run in any order.
TEST(DescriptionWordsTest, OverlayNamesDropALeadingArticleAndStopBeforeTheWordThatDoesNotFit)
{
    // Exactly as long as a name may be, so the "zz" added to it in a case below makes a first word
    // of 62 characters that has to be cut.
    const QString sixty(60, QLatin1Char('x'));
    // A plain "e" followed by a combining accent: one character to the reader, two UTF-16 units to
    // QString. The cases built from it fail if the limit counts units.
    const QString accented = QString::fromUtf8("e\u0301");
    struct Case {
        QString description;
        QString name;
    };
    // An article goes only when a word follows it, so "The" alone stays, and the "a" in "on a
    // table" is kept. Runs of spaces, tabs and line breaks become one space. For the limit, "one
    // two" is 7 characters, and a space with 53 more makes 61, so the name stops there although
    // "z" alone would still fit; "aa" with 57 more makes exactly 60 and stays whole.
    const Case cases[] = {
        {"the red apple on a table", "Red apple on a table"},
        {"The", "The"},
        {"an", "An"},
        {"A  cup\tof\n\ntea ", "Cup of tea"},
        {"   ", ""},
        {"", ""},
        // Joined while the name stays within 60 characters; no later word is tried.
        {"one two " + QString(53, QLatin1Char('y')) + " z", "One two"},
        {"aa " + QString(57, QLatin1Char('b')) + " c", "Aa " + QString(57, QLatin1Char('b'))},
        {sixty + "zz more", sixty.left(1).toUpper() + sixty.mid(1)},
        // Characters are graphemes: 30 accented letters written as two code points each
        // and 29 more letters make 60 characters, though 90 code units.
        {accented.repeated(30) + " " + QString(29, QLatin1Char('k')),
         "E" + accented.mid(1) + accented.repeated(29) + " " + QString(29, QLatin1Char('k'))},
        // Upper-casing may give more than one character.
        {QString::fromUtf8("\u00dfig"), "SSig"},
    };
    // The description is streamed into the message because the names alone do not tell which row
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(overlayName(c.description), c.name) << c.description.toStdString();
    // A first word longer than 60 is cut, counting user-perceived characters.
    QString flags;
    // Each flag is two code points outside the basic plane, so 70 flags are 70 characters but 280
    // UTF-16 units, with no space to break at.
    for (int i = 0; i < 70; ++i)
        flags += QString::fromUtf8("\U0001F1EB\U0001F1F7");
    // QString::left counts UTF-16 units, hence 60 * 4 = 240. A cut at 60 units would leave only 15
    // flags.
    EXPECT_EQ(overlayName(flags), flags.left(60 * 4)); // a flag is four UTF-16 units
}

TEST(DescriptionWordsTest, TrimmedNamesAreNoneWhenNothingIsLeft)
{
    // Blank input gives no value rather than an empty string, so a caller can tell "no name typed"
    // from a name.
    EXPECT_EQ(trimmedOrNil(QStringLiteral("   \n")), std::nullopt);
    EXPECT_EQ(trimmedOrNil(QString()), std::nullopt);
    // Trimming touches the ends only; the space between the two words stays.
    EXPECT_EQ(trimmedOrNil(QStringLiteral("\t Mug shot \n")), QStringLiteral("Mug shot"));
}

TEST(CreateOverlayWordsTest, NoticesTitlesAndStatuses)
{
    using Notice = CreateOverlayNotice;
    using Primary = CreateOverlayPrimary;
    using Status = BatchRunStatus;
    // Both destinations are needed because the title of Primary::save differs between them; the
    // other titles are checked against one destination each.
    const auto video = CreateOverlayDestination::video;
    const auto library = CreateOverlayDestination::library;
    // Rows with a number probe the borders between wordings: couldntSave gives the singular text
    // for 0 as well as 1, and cardPill at 0 reads "Waiting" while working but "Didn't work"
    // afterwards. Ratings show at most one decimal: 5 stays "5", and 3.25 rounds up to "3.3".
    const std::pair<QString, QString> cases[] = {
        {Words::notice(Notice::imageFailed()), "Couldn't create the image. Try again."},
        {Words::notice(Notice::couldntSave(1)), "Couldn't save the overlay. Try again."},
        {Words::notice(Notice::couldntSave(0)), "Couldn't save the overlay. Try again."},
        {Words::notice(Notice::couldntSave(2)), "Couldn't save 2 overlays. Try again."},
        {Words::notice(Notice::other("Sign in again.")), "Sign in again."},
        {Words::notice(Notice::stillCreating()), "Still creating. It will show in Recent."},
        {Words::notice(Notice::blocked()), "This can't be made into an image. Change the words and try again."},
        {Words::notice(Notice::connection()), "Couldn't connect. Check your connection and try again."},
        {Words::notice(Notice::busy()), "That's a lot at once. Try again in a minute."},
        {Words::notice(Notice::modelsChanged()), "The models changed. Pick one and try again."},
        {Words::primaryTitle(Primary::create(), video), "Create"},
        {Words::primaryTitle(Primary::savePicked(2), video), "Save 2 to Overlays"},
        {Words::primaryTitle(Primary::creating(), video), QString::fromUtf8("Creating\u2026")},
        {Words::primaryTitle(Primary::opening(), video), QString::fromUtf8("Opening\u2026")},
        {Words::primaryTitle(Primary::choosePhoto(), video), "Choose Photo"},
        {Words::primaryTitle(Primary::cutting(), video), QString::fromUtf8("Cutting out\u2026")},
        {Words::primaryTitle(Primary::save(), video), "Add to Video"},
        {Words::primaryTitle(Primary::save(), library), "Save to Overlays"},
        {Words::primaryTitle(Primary::saving(), library), QString::fromUtf8("Saving\u2026")},
        {Words::batchCreateTitle(1), "Create"},
        {Words::batchCreateTitle(6), "Create 6"},
        {Words::cardPill({.count = 1, .isWorking = true}), "Creating"},
        {Words::cardPill({.count = 0, .isWorking = true}), "Waiting"},
        {Words::cardPill({.count = 1, .isWorking = false}), "1 image"},
        {Words::cardPill({.count = 3, .isWorking = false}), "3 images"},
        {Words::cardPill({.count = 0, .isWorking = false}), "Didn't work"},
        {Words::runProgress({.kind = Status::Kind::creating, .ready = 0, .total = 4}), "0 of 4"},
        {Words::runProgress({.kind = Status::Kind::waiting}), "Starts next"},
        {Words::runProgress({.kind = Status::Kind::ready}), "Ready"},
        {Words::runProgress({.kind = Status::Kind::selectable}), "Select All"},
        {Words::runProgress({.kind = Status::Kind::failed}), "Didn't work"},
        {Words::failedRunLine(1), "Couldn't create this image."},
        {Words::failedRunLine(3), "Couldn't create these 3 images."},
        {Words::tryAgain(), "Try Again"},
        {Words::modelsSectionTitle(true), "Models"},
        {Words::modelsSectionTitle(false), "Model"},
        {Words::modelDuration(12), "about 12 s"},
        {Words::deviceWording(true, Words::DeviceWords::mac), "Cut out on your Mac."},
        {Words::deviceWording(true, Words::DeviceWords::iPhone), "Cut out on your iPhone."},
        {Words::deviceWording(false, Words::DeviceWords::mac), "Made on your Mac."},
        {Words::deviceWording(false, Words::DeviceWords::iPhone), "Made on your iPhone."},
        {Words::photoIntro(Words::DeviceWords::mac),
         "Pick a product shot or something you hold up. Your Mac cuts out the subject."},
        {Words::photoIntro(Words::DeviceWords::iPhone),
         "Pick a product shot or something you hold up. Your iPhone cuts out the subject."},
        {Words::unreadablePhoto(), "This photo couldn't be read. Choose another."},
        {Words::textCardKindTitle(TextCardKind::priceTag), "Price Tag"},
        {Words::textCardKindTitle(TextCardKind::discountCode), "Discount Code"},
        {Words::textCardKindTitle(TextCardKind::linkInBio), "Link in Bio"},
        {Words::textCardKindTitle(TextCardKind::starRating), "Star Rating"},
        {Words::starsLabel(4.5), "4.5 stars"},
        {Words::starsLabel(5), "5 stars"},
        {Words::starsLabel(3.25), "3.3 stars"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(text, expected);

    using Titles = Words::FieldTitles;
    // Titles come as main field, then second field. A star card has no main field, which is
    // std::nullopt, while the link card's second title is an empty string.
    EXPECT_EQ(Words::textCardFieldTitles(TextCardKind::priceTag), (Titles{"Price", "Was"}));
    EXPECT_EQ(Words::textCardFieldTitles(TextCardKind::discountCode), (Titles{"Code", "Offer"}));
    EXPECT_EQ(Words::textCardFieldTitles(TextCardKind::linkInBio), (Titles{"Words", ""}));
    EXPECT_EQ(Words::textCardFieldTitles(TextCardKind::starRating), (Titles{std::nullopt, "Line"}));
}

} // namespace
