#pragma once
// Every user text of the scripts feature that more than one place needs or that is
// built from values: fixed words, the labels of the creator profile's choices, the text
// of each notice, writing progress, and the texts built from counts, seconds, field
// values and names. Screens take their texts from here and never spell them out.
//
//   button->setTitle(ScriptsWords::useScript());
//   caption->setText(ScriptsWords::writing(ScriptCount::three));   // "Writing 3 scripts…"
//
// Each text is looked up as a translation in the context "ScriptsWords" with its English
// text as the key and the fallback; values fill Qt's numbered places ("%1"), so a
// translation may reorder them. Texts that come from the creator or the service (names,
// field values, the text of an `other` notice) are never looked up. The fixed words are
// looked up on first use and kept for the life of the process (a change of language
// reaches them after a restart), except `tryAgain` and `writeScripts`, looked up on
// every use; the functions build their texts anew on every call. Main thread.

#include "YDScripts/ScriptsNotice.h"
#include "YDScripts/model/ProductContext.h"
#include "YDScripts/model/ScriptFieldValue.h"
#include "YDScripts/model/ScriptSet.h"
#include "YDScripts/model/ScriptsContext.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace YDScripts::ScriptsWords {

// MARK: Fixed words

QString edit();             // "Edit"
QString addProduct();       // "Add Product"
QString chooseFrameworks(); // "Choose frameworks"
QString product();          // "Product"
QString cancel();           // "Cancel"
QString save();             // "Save"
QString add();              // "Add"
QString more();             // "More"
QString pasteBrief();       // "Paste a brief"
QString briefTitle();       // "Paste a Brief"
QString fill();             // "Fill"
QString use();              // "Use"
QString required();         // "Required"
QString aboutYou();         // "About You"
QString aboutYouHint();     // "Scripts sound like you."
QString age();              // "Age"
QString gender();           // "Gender"
QString skip();             // "Skip"
QString scripts();          // "Scripts"
QString done();             // "Done"
QString bestPick();         // "Best pick"
QString rewrite();          // "Rewrite"
QString remix();            // "Remix"
QString useScript();        // "Use Script"
QString undo();             // "Undo"
QString revisePlaceholder(); // "Anything to change? Optional"
QString replaceTitle();     // "Replace your script?"
QString replace();          // "Replace"
QString scriptSaved();      // "Script saved"
QString savedScripts();     // "Saved Scripts"
QString used();             // "Used"
QString frameworks();       // "Frameworks"
QString pickForMe();        // "Pick for Me"
QString editProduct();      // "Edit Product"
QString tooLong();          // "Too long"
QString paidPost();         // "Paid post? Mark it as an ad."
QString promiseExplanation(); // "A promise. Say what you saw."
QString healthExplanation();  // "A health claim. Say how it felt."
QString flaggedPromise();     // "Flagged: a promise"
QString flaggedHealth();      // "Flagged: a health claim"
QString tryAgain();         // "Try Again", looked up on every use
QString writeScripts();     // "Write Scripts", looked up on every use

// MARK: The creator profile's choices

// "Under 18", "18–22", ... "55+" (ranges with an en dash, no spaces).
QString ageLabel(ScriptAgeBand band);
// "Woman", "Man", "Non-binary", "Prefer not to say".
QString genderLabel(ScriptGender gender);

// MARK: Notices

// The fixed text of each case; an `other` notice's own text, as it is.
QString failure(const ScriptsNotice& notice);

// MARK: Writing and revising

// "Writing your script…", "Writing 2 scripts…", "Writing 3 scripts…".
QString writing(ScriptCount count);
// "1 script", "2 scripts", "3 scripts".
QString scriptCount(ScriptCount count);
// The revise sheet's title: "Rewrite" or "Remix" with no line picked, "Rewrite 1 line",
// "Remix 2 lines", ...
QString reviseLines(bool remix, qsizetype lines);

// MARK: Setup

// "Up to 3."
QString upTo(qint64 count);
// "For <brand>" with a brand that is not empty, else "Product".
QString forProduct(const std::optional<QString>& brand);
// "Add “Audience” and “Offer” to write scripts.": each name in typographic quotes, joined
// as the current locale lists things.
QString needs(const QStringList& names);
// "2 more saved".
QString moreSaved(qint64 count);

// MARK: Fields

// "From your brief", "From your link".
QString fillSource(ScriptFillSource source);
// A value as shown: a text as it is, list items joined by ", ", "On" or "Off", a number
// in the current locale's form (1,234.5 in English).
QString fieldValue(const ScriptFieldValue& value);
// "From your brief: “Skin care for runners”".
QString suggestion(const ScriptFieldProposal& proposal);

// MARK: Cards and lists

// When a set was written, as the saved list heads it: the current locale's medium date
// and short time in the local time zone ("Dec 27, 2026, 6:26 PM"). Not looked up.
QString setDate(const QDateTime& moment);
// A line's overlay cue as its button is read out: "Overlay cue, Tap the link".
QString overlayCue(const QString& overlay);
// Minutes and seconds, "1:05", from seconds rounded to the nearest whole second (halves
// away from zero); minutes are not wrapped into hours ("60:00"). Not looked up. A
// length that is not finite or is below 0 shows "0:00".
QString clock(double seconds);
// A card header's accessibility label, the parts joined by ", ": "Script 1 of 3", the
// name, "43 seconds" (rounded like `clock`; left out without seconds, or with seconds
// that are not finite or are below 0), "best pick" for the best one.
QString cardLabel(qsizetype index, qsizetype count, const QString& name, std::optional<double> seconds, bool best);

} // namespace YDScripts::ScriptsWords
