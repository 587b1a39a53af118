#pragma once
// EarningsWording: every user-facing text of the earnings area, in one place. The screens,
// cards, rows and models of the area spell none of their own: they read a constant here or
// call one of the functions that build a text from money, dates, counts, codes and names.
// The two that screens of other families show, `earnWithTitle` (the settings entry) and
// `money` (the unpaid earnings of account deletion), with the product's name they use, are
// in common/EarningsEntryWording.h, which this includes.
//
// Every text is looked up through Qt's translation with its English text as the key
// (context "EarningsWording"); without a translation the English text shows. A constant
// is looked up once per process on first use (thread-safe), a text with values on every
// call. Whole numbers inserted into texts are plain digits; counted nouns are English
// ("1 day", "3 days", "2 people"). Money is whole cents shown as US dollars in the given
// locale; day texts from the service ("yyyy-MM-dd") are calendar days in UTC.
//
//   label->setText(EarningsWording::waitlistTitle());
//   row.trailing = Trailing::makeAmount(EarningsWording::money(1250, clock.locale));   // "$12.50"
//   EarningsWording::payoutDay(QStringLiteral("2025-03-07"), QLocale("en_US"));      // "Friday, Mar 7"
//
// Constants may be read from any thread; the functions are pure and reentrant.

#include "Pellora/facts/EarningsEntryWording.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

namespace Pellora::EarningsWording {

// MARK: Entry and titles
const QString& earningsTitle();

// MARK: Code claim
const QString& yourCodeTitle();
const QString& pickCodeTitle();
const QString& pickCodeDetail();
const QString& codePlaceholder();
const QString& codeRules();
const QString& codeInvalidProblem();
const QString& claimCodeAction();

// MARK: Link card, QR card and QR sheet
const QString& yourLinkTitle();
// In the link's place: the build names no web site, or the code is not in its normal form.
const QString& noLinkPageNotice();
const QString& codeNotALinkNotice();
const QString& copyLinkAction();
const QString& qrCardAction();
const QString& openQRCardLabel();
const QString& qrCardHeadline();
const QString& useCodeLabel();
const QString& yourQRCardTitle();
const QString& shareAction();
const QString& closeAction();
const QString& saveToPhotosAction();
const QString& savedToPhotosNotice();
const QString& settingsAction();
const QString& photosFailedNotice();
const QString& shareToStoriesAction();
const QString& instagramFailedNotice();

// MARK: Payout bank
const QString& bankFactTime();
const QString& bankFactDetails();
const QString& bankFactLater();
const QString& addBankAction();
const QString& notNowAction();
const QString& bankLinkFailedNotice();
const QString& bankLinkExpiredNotice();
const QString& bankVerifyingNotice();
const QString& bankReadyNotice();

// MARK: Earnings screen cards and figures
const QString& waitlistTitle();
const QString& waitlistDetail();
const QString& noSignupsTitle();
const QString& tryPrefix();
const QString& earnedSoFarLabel();
const QString& readyLabel();
const QString& holdingLabel();
const QString& refundWindowLabel();
const QString& signupsLabel();
const QString& subscribedLabel();
const QString& subscribeRateLabel();
const QString& latestTitle();
const QString& seeAllAction();

// MARK: Earnings rows and history
const QString& paidLabel();
const QString& newSubscriberTitle();
const QString& renewalTitle();
const QString& refundTakenBackTitle();
const QString& refundedLabel();
const QString& allEarningsTitle();
const QString& sendingLabel();
const QString& noHoldingTitle();
const QString& noHoldingDetail();
const QString& noReadyTitle();
const QString& noReadyDetail();
const QString& noPayoutsTitle();
const QString& noPayoutsDetail();
const QString& loadingTitle();
const QString& loadFailedTitle();
const QString& tryAgainAction();
const QString& todayWord();
const QString& yesterdayWord();

// MARK: Promo scripts
// "Record it" on this computer, which films no takes for a script: what the user is told.
const QString& noRecordingTitle();
const QString& noRecordingMessage();
const QString& okAction();
const QString& scriptsToRecordTitle();
const QString& weeksPickLabel();
const QString& readItAction();
const QString& recordItAction();
const QString& scriptsTitle();
const QString& allCategory();
const QString& newPill();
const QString& recordedLabel();
const QString& copyScriptAction();
const QString& scriptCopiedNotice();
const QString& yourCityFallback();

// MARK: City
const QString& yourCityLabel();
const QString& changeAction();
const QString& addAction();
const QString& changeCityLabel();
const QString& addCityLabel();
const QString& cityQuestionTitle();
const QString& cityPlaceholder();
const QString& firstLineLabel();
const QString& useCityAction();
// The city sheet's explanation (this computer keeps the city).
const QString& cityQuestionDetail();

// MARK: Texts with values

// "Add your bank so you get paid." below 1 cent; else "You made $12. Where should it go?".
QString bankPromptTitle(std::int64_t earnedCents, const QLocale& locale);
// The wide weekday, abbreviated month and day of a "yyyy-MM-dd" text, read and written in
// UTC ("Friday, Mar 7"); none for any other text.
std::optional<QString> payoutDay(const QString& dayText, const QLocale& locale);
// "… what you’ve earned on Friday, Mar 7." with a readable day, else "… with the next payout."
QString bankPromptDetail(const std::optional<QString>& nextPayoutDate, const QLocale& locale);
// "Your city, Porto" or "Your city, not added yet".
QString cityAccessibilityLabel(const std::optional<QString>& city);
// "I edit all my videos in Tovo AI. Use code MAYA when you sign up."
QString dayOneShareLine(const QString& code);
// "Signups show up here the moment someone types MAYA."
QString signupsShowUpLine(const QString& code);
// "Pays out once you reach $50."
QString minimumPayoutLine(std::int64_t cents, const QLocale& locale);
// "Chase ••1234", "••1234", "Chase", or none.
std::optional<QString> bankLabel(const std::optional<QString>& name, const std::optional<QString>& last4);
// "$40 holding. Each payment waits 14 days in case the subscriber asks for a refund."
QString holdingNote(const QString& amount, std::int64_t holdingDays);
// "Goes to Chase ••1234 on Friday, Mar 7." or "Goes to Chase ••1234 with the next payout."
QString goesToLine(const QString& bank, const std::optional<QString>& day);
// "$4 ready. It pays out once it reaches $50." with a minimum (the extra sentence unused);
// otherwise "$60 ready." and the extra sentence after a space when there is one.
QString readyNote(const QString& amount, const std::optional<QString>& minimum, const std::optional<QString>& extra);
// The display name of the subscription plan a store product names; none for any other.
std::optional<QString> planName(const QString& storeProductId);
// "Friends get 20% more credits their first month."
QString friendsBonusLine(std::int64_t percent);
// "Made with Tovo AI." below 1 percent; else "+20% credits."
QString qrBonusLine(std::int64_t percent);
// "I edit all my videos in Tovo AI." below 1 percent; else "Join with my code for 20% more
// credits your first month."
QString qrCaption(std::int64_t percent);
// "QR card: Tovo like me. +20% credits. Code MAYA. Scans open tovo.ai/r/MAYA."
QString qrAccessibilityLabel(std::int64_t percent, const QString& code, const QString& link);
// "1 signup", "4 signups".
QString signupsCount(std::int64_t count);
// "Used MAYA · yesterday".
QString usedCodeLine(const QString& code, const QString& day);
// "Ready Mar 14": a held payment's status; "Ready " alone when the day is empty.
QString readyOnLabel(const QString& day);
// "Since Mar 4".
QString sinceLine(const QString& day);
// "Copied tovo.ai/r/MAYA".
QString copiedLinkNotice(const QString& linkWithoutScheme);
// "Hook · 30 s".
QString lengthTag(const QString& category, std::int64_t seconds);
// "Hook · about 30 s".
QString aboutLengthTag(const QString& category, std::int64_t seconds);
// "Hook, about 30 seconds".
QString lengthSpoken(const QString& category, std::int64_t seconds);
// "See all 12".
QString seeAllCount(std::int64_t count);
// "3 of 10".
QString position(std::int64_t ordinal, std::int64_t total);
// "Lands Friday, Mar 14", or "With the next payout" without a day.
QString landsLine(const std::optional<QString>& day);
// "1 person on your waitlist. When Tovo launches, they sign up with your code."
QString waitlistLine(std::int64_t count);

} // namespace Pellora::EarningsWording
