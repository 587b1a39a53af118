/*
 * Builds the texts of the earnings area: fixed ones through a macro that defines one cached
 * accessor per line, and ones with values through functions that fill numbered places in a
 * translated template. The functions lean on a few private helpers for lookup, plain digits,
 * counted nouns and strict day parsing. Optional inputs choose between whole sentences, so a
 * missing value never leaves a gap in a template. Amounts in cents go through `money`; amounts and
 * days that arrive as text are inserted as given.
 */
#include "Pellora/earnings/model/EarningsWording.h"

#include "PelloraUI/tokens/PelloraInflect.h"
#include "platform/format/Dates.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QTimeZone>

namespace Pellora::EarningsWording {

namespace {

// The English text is the lookup key, so rewording a string here also detaches it from
// translations filed under the old wording.
QString tr(const char* text) { return QCoreApplication::translate("EarningsWording", text); }

// Whole numbers inside texts: plain digits, no grouping, whatever the locale.
QString digits(std::int64_t value) { return QString::number(value); }

// The count and its English noun, plural unless the count is one; plain digits.
QString counted(std::int64_t count, const char* noun)
{
    // The noun must be plain Latin-1 text, since `fromLatin1` reads one character per byte.
    return PelloraUI::inflected(count, QString::fromLatin1(noun), QLocale::c());
}

// A calendar day of the service: exactly four, two and two digits joined by hyphens.
std::optional<QDate> serviceDay(const QString& text)
{
    // Compiled once and reused. The shape is checked apart from the date so that the digit counts
    // are exact: "2025-3-7" stops here.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // Catches text of the right shape that names no real day, such as "2025-02-30".
    if (!day.isValid())
        return std::nullopt;
    return day;
}

} // namespace

// Each constant is looked up once, on first use (a function-local static), and kept.
#define EARNINGS_TEXT(name, english)                                                                                   \
    const QString& name()                                                                                              \
    {                                                                                                                  \
        static const QString text = tr(english);                                                                       \
        return text;                                                                                                   \
    }

// Each line below defines one accessor. Its text is fixed by the first call, so a translator must
// be installed before that; one installed later changes the texts with values but not these. The
// accessors return references to statics, which stay valid until the process shuts down its
// statics.
EARNINGS_TEXT(earningsTitle, "Earnings")

EARNINGS_TEXT(yourCodeTitle, "Your code")
EARNINGS_TEXT(pickCodeTitle, "Pick your code")
EARNINGS_TEXT(pickCodeDetail, "People type it when they sign up. You earn from everyone who subscribes with it.")
EARNINGS_TEXT(codePlaceholder, "YOURNAME")
EARNINGS_TEXT(codeRules, "3 to 20 letters or numbers. It’s yours for good, so pick one you’ll share.")
EARNINGS_TEXT(codeInvalidProblem, "Use 3 to 20 letters or numbers.")
EARNINGS_TEXT(claimCodeAction, "Claim my code")

EARNINGS_TEXT(yourLinkTitle, "Your link")
EARNINGS_TEXT(noLinkPageNotice, "No link here: this copy of Tovo AI names no web site.")
EARNINGS_TEXT(codeNotALinkNotice, "Your code can’t be made into a link.")
EARNINGS_TEXT(copyLinkAction, "Copy link")
EARNINGS_TEXT(qrCardAction, "QR card")
EARNINGS_TEXT(openQRCardLabel, "Open your QR card")
EARNINGS_TEXT(qrCardHeadline, "Tovo like me.")
EARNINGS_TEXT(useCodeLabel, "Use code")
EARNINGS_TEXT(yourQRCardTitle, "Your QR card")
EARNINGS_TEXT(shareAction, "Share")
EARNINGS_TEXT(closeAction, "Close")
EARNINGS_TEXT(saveToPhotosAction, "Save to Photos")
EARNINGS_TEXT(savedToPhotosNotice, "Saved to Photos")
EARNINGS_TEXT(settingsAction, "Settings")
EARNINGS_TEXT(photosFailedNotice, "Photos didn’t take the card. Try again.")
EARNINGS_TEXT(shareToStoriesAction, "Share to Instagram Stories")
EARNINGS_TEXT(instagramFailedNotice, "Couldn’t open Instagram.")

EARNINGS_TEXT(bankFactTime, "Takes about 3 minutes on Stripe")
EARNINGS_TEXT(bankFactDetails, "Have your bank details and SSN or tax ID ready")
EARNINGS_TEXT(bankFactLater, "Your earnings wait for you if you do it later")
EARNINGS_TEXT(addBankAction, "Add my bank")
EARNINGS_TEXT(notNowAction, "Not now")
EARNINGS_TEXT(bankLinkFailedNotice, "Stripe’s page didn’t open. Try again.")
EARNINGS_TEXT(bankLinkExpiredNotice, "That Stripe link expired. Tap Add my bank to pick up where you left off.")
EARNINGS_TEXT(bankVerifyingNotice, "Stripe is checking your details. Payouts start once it’s done.")
EARNINGS_TEXT(bankReadyNotice, "Your bank is set up for payouts.")

EARNINGS_TEXT(waitlistTitle, "On your waitlist")
EARNINGS_TEXT(waitlistDetail, "When Tovo launches, they sign up with your code.")
EARNINGS_TEXT(noSignupsTitle, "No one has used your code yet")
EARNINGS_TEXT(tryPrefix, "Try:")
EARNINGS_TEXT(earnedSoFarLabel, "Earned so far")
EARNINGS_TEXT(readyLabel, "Ready")
EARNINGS_TEXT(holdingLabel, "Holding")
EARNINGS_TEXT(refundWindowLabel, "Refund window")
EARNINGS_TEXT(signupsLabel, "Signups")
EARNINGS_TEXT(subscribedLabel, "Subscribed")
EARNINGS_TEXT(subscribeRateLabel, "Subscribe rate")
EARNINGS_TEXT(latestTitle, "Latest")
EARNINGS_TEXT(seeAllAction, "See all")

EARNINGS_TEXT(paidLabel, "Paid")
EARNINGS_TEXT(newSubscriberTitle, "New subscriber")
EARNINGS_TEXT(renewalTitle, "Renewal")
EARNINGS_TEXT(refundTakenBackTitle, "Refund taken back")
EARNINGS_TEXT(refundedLabel, "Refunded")
EARNINGS_TEXT(allEarningsTitle, "All earnings")
EARNINGS_TEXT(sendingLabel, "Sending")
EARNINGS_TEXT(noHoldingTitle, "No payments holding")
EARNINGS_TEXT(noHoldingDetail, "New payments wait here before they're ready.")
EARNINGS_TEXT(noReadyTitle, "Nothing ready yet")
EARNINGS_TEXT(noReadyDetail, "Payments show up here once their hold ends.")
EARNINGS_TEXT(noPayoutsTitle, "No payouts yet")
EARNINGS_TEXT(noPayoutsDetail, "Payouts show up here once they’re sent.")
EARNINGS_TEXT(loadingTitle, "Getting your earnings")
EARNINGS_TEXT(loadFailedTitle, "Couldn't get your earnings")
EARNINGS_TEXT(tryAgainAction, "Try Again")
EARNINGS_TEXT(todayWord, "today")
EARNINGS_TEXT(yesterdayWord, "yesterday")

EARNINGS_TEXT(scriptsToRecordTitle, "Scripts to record")
EARNINGS_TEXT(weeksPickLabel, "This week’s pick")
EARNINGS_TEXT(readItAction, "Read it")
EARNINGS_TEXT(recordItAction, "Record it")
EARNINGS_TEXT(noRecordingTitle, "No recording here")
EARNINGS_TEXT(noRecordingMessage,
              "Scripts are not filmed from here. To film this one on this computer, open a video and choose Record; "
              "or film it with your camera or phone, then add the video to Tovo AI.")
EARNINGS_TEXT(okAction, "OK")
EARNINGS_TEXT(scriptsTitle, "Scripts")
EARNINGS_TEXT(allCategory, "All")
EARNINGS_TEXT(newPill, "New")
EARNINGS_TEXT(recordedLabel, "You recorded this")
EARNINGS_TEXT(copyScriptAction, "Copy script")
EARNINGS_TEXT(scriptCopiedNotice, "Script copied")
EARNINGS_TEXT(yourCityFallback, "your city")

EARNINGS_TEXT(yourCityLabel, "Your city")
EARNINGS_TEXT(changeAction, "Change")
EARNINGS_TEXT(addAction, "Add")
EARNINGS_TEXT(changeCityLabel, "Change your city")
EARNINGS_TEXT(addCityLabel, "Add your city")
EARNINGS_TEXT(cityQuestionTitle, "Where do you post from?")
EARNINGS_TEXT(cityPlaceholder, "Austin, TX")
EARNINGS_TEXT(firstLineLabel, "Your first line")
EARNINGS_TEXT(useCityAction, "Use this city")
EARNINGS_TEXT(cityQuestionDetail,
              "People near you are the ones most likely to tap. Your city goes in the script, and it stays on this "
              "Mac.")

#undef EARNINGS_TEXT

QString bankPromptTitle(std::int64_t earnedCents, const QLocale& locale)
{
    // Zero and negative totals take this branch; a single cent is enough for the other one.
    if (earnedCents < 1)
        return tr("Add your bank so you get paid.");
    return tr("You made %1. Where should it go?").arg(money(earnedCents, locale));
}

std::optional<QString> payoutDay(const QString& dayText, const QLocale& locale)
{
    // Parsing comes first, so malformed text gives no day at all and callers can fall back to a
    // sentence without one.
    const auto day = serviceDay(dayText);
    if (!day)
        return std::nullopt;
    // Read and written in UTC: the service's calendar day, wherever this computer is.
    const QDateTime midnight(*day, QTime(0, 0), QTimeZone::utc());
    // The zone here has to match the one `midnight` was built in. Midnight UTC on 2025-03-07 is
    // still the evening of March 6 in New York, so formatting in local time there would name the
    // day before.
    return format::fullWeekdayMonthDay(midnight, {.locale = locale, .timeZone = QTimeZone::utc()});
}

QString bankPromptDetail(const std::optional<QString>& nextPayoutDate, const QLocale& locale)
{
    // Two cases reach the sentence without a date: no date was given, or `payoutDay` could not
    // read it. The raw service text is never shown.
    if (nextPayoutDate)
        if (const auto day = payoutDay(*nextPayoutDate, locale))
            return tr("Add a bank account once and we send what you’ve earned on %1.").arg(*day);
    return tr("Add a bank account once and we send what you’ve earned with the next payout.");
}

QString cityAccessibilityLabel(const std::optional<QString>& city)
{
    // Only presence is tested, so a caller with no city must pass an empty optional rather than an
    // empty string.
    if (city)
        return tr("Your city, %1").arg(*city);
    return tr("Your city, not added yet");
}

QString dayOneShareLine(const QString& code)
{
    // Both values go into one `arg` call, which fills the places in a single pass. Chained calls
    // would scan the inserted product name again, and a "%2" inside it would be taken for a place.
    return tr("I edit all my videos in %1. Use code %2 when you sign up.").arg(productName, code);
}

QString signupsShowUpLine(const QString& code)
{
    return tr("Signups show up here the moment someone types %1.").arg(code);
}

QString minimumPayoutLine(std::int64_t cents, const QLocale& locale)
{
    return tr("Pays out once you reach %1.").arg(money(cents, locale));
}

std::optional<QString> bankLabel(const std::optional<QString>& name, const std::optional<QString>& last4)
{
    // The fullest label is tried first, then the digits alone. What is left is the name alone or
    // nothing, and returning `name` covers both. The digits are not checked for length or content.
    if (name && last4)
        return *name + QStringLiteral(" ••") + *last4;
    if (last4)
        return QStringLiteral("••") + *last4;
    return name;
}

QString holdingNote(const QString& amount, std::int64_t holdingDays)
{
    // The day count brings its own noun, so 1 reads "waits 1 day" and 14 reads "waits 14 days";
    // the template must not add one.
    return tr("%1 holding. Each payment waits %2 in case the subscriber asks for a refund.")
        .arg(amount, counted(holdingDays, "day"));
}

QString goesToLine(const QString& bank, const std::optional<QString>& day)
{
    // `day` is expected in its final wording, such as the result of `payoutDay`; a raw
    // "2025-03-07" would appear unchanged.
    if (day)
        return tr("Goes to %1 on %2.").arg(bank, *day);
    return tr("Goes to %1 with the next payout.").arg(bank);
}

QString readyNote(const QString& amount, const std::optional<QString>& minimum, const std::optional<QString>& extra)
{
    // The minimum is tested first and wins: when both optionals are set, `extra` is dropped.
    if (minimum)
        return tr("%1 ready. It pays out once it reaches %2.").arg(amount, *minimum);
    const QString ready = tr("%1 ready.").arg(amount);
    // The extra sentence is joined after translation, so it must already be a finished sentence in
    // the user's language.
    return extra ? ready + u' ' + *extra : ready;
}

std::optional<QString> planName(const QString& storeProductId)
{
    // No store sells the product's plans on this computer, so no identifier names one
    // and every row is worded without a plan.
    (void)storeProductId;
    return std::nullopt;
}

QString friendsBonusLine(std::int64_t percent)
{
    // Only "%1" is a place; the percent sign after it has no digit behind it and stays as text, so
    // 20 gives "20% more". Unlike the QR texts, this one has no separate wording below 1 percent.
    return tr("Friends get %1% more credits their first month.").arg(digits(percent));
}

QString qrBonusLine(std::int64_t percent)
{
    // Zero and negative percents count as no bonus, and the line names the product instead of
    // offering "+0% credits."
    if (percent < 1)
        return tr("Made with %1.").arg(productName);
    return tr("+%1% credits.").arg(digits(percent));
}

QString qrCaption(std::int64_t percent)
{
    // The same threshold as in `qrBonusLine`, so the card and its caption agree on whether there
    // is a bonus. Change the two together.
    if (percent < 1)
        return tr("I edit all my videos in %1.").arg(productName);
    return tr("Join with my code for %1% more credits your first month.").arg(digits(percent));
}

QString qrAccessibilityLabel(std::int64_t percent, const QString& code, const QString& link)
{
    // The headline and the bonus line end with their own full stops, so the template puts only
    // spaces around them. Reusing `qrBonusLine` keeps the spoken label equal to the card's text,
    // including its wording without a bonus.
    return tr("QR card: %1 %2 Code %3. Scans open %4.").arg(qrCardHeadline(), qrBonusLine(percent), code, link);
}

// Zero takes the plural: "0 signups".
QString signupsCount(std::int64_t count) { return counted(count, "signup"); }

QString usedCodeLine(const QString& code, const QString& day) { return tr("Used %1 · %2").arg(code, day); }

QString readyOnLabel(const QString& day) { return tr("Ready %1").arg(day); }

QString sinceLine(const QString& day) { return tr("Since %1").arg(day); }

// The link is inserted as given; removing the scheme is the caller's part.
QString copiedLinkNotice(const QString& linkWithoutScheme) { return tr("Copied %1").arg(linkWithoutScheme); }

QString lengthTag(const QString& category, std::int64_t seconds)
{
    // Seconds are never turned into minutes: 90 gives "90 s".
    return tr("%1 · %2 s").arg(category, digits(seconds));
}

QString aboutLengthTag(const QString& category, std::int64_t seconds)
{
    return tr("%1 · about %2 s").arg(category, digits(seconds));
}

QString lengthSpoken(const QString& category, std::int64_t seconds)
{
    return tr("%1, about %2 seconds").arg(category, digits(seconds));
}

// No digit grouping, so 1200 reads "See all 1200" in every locale.
QString seeAllCount(std::int64_t count) { return tr("See all %1").arg(digits(count)); }

// The ordinal is shown as passed and so must count from one; a zero-based index would read "0 of
// 10" for the first item.
QString position(std::int64_t ordinal, std::int64_t total) { return tr("%1 of %2").arg(digits(ordinal), digits(total)); }

QString landsLine(const std::optional<QString>& day)
{
    if (day)
        return tr("Lands %1").arg(*day);
    // A short fragment without a full stop, unlike the sentences of `goesToLine`, which make the
    // same choice.
    return tr("With the next payout");
}

QString waitlistLine(std::int64_t count)
{
    // The space that ends the first template separates the two sentences. It is part of the
    // translation key, and a translation has to keep it. The second sentence comes from the cached
    // constant, so both places that show it stay the same.
    return tr("%1 on your waitlist. ").arg(counted(count, "person")) + waitlistDetail();
}

} // namespace Pellora::EarningsWording
