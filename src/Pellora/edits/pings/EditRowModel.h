#pragma once
// One version as a row shows it: its title, status line, kind and cut stage, and the words
// every screen that shows a version uses (the versions list, the home screen's newest
// version, the editor window's failed cut, the edit pings): the time and status texts, the
// waiting line and the failure text.
//
//   const EditRowModel row = EditRowModel::finished(edit, now, calendar);
//   label->setText(EditRowModel::finishedStatus(edit, now, calendar));   // "0:42 · 5 min ago"
//
// Pure values and functions; main thread.

#include "PelloraCore/library/ClipPages.h"
#include "PelloraUI/tiles/PelloraCutting.h"
#include "YDAutoEdits/EditsState.h"
#include "platform/format/Calendar.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTimeZone>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

// Where an unfinished cut stands.
struct CutStage {
    enum class Kind { uploads, words, cut };
    Kind kind = Kind::cut;
    qint64 done = 0;
    qint64 total = 0;

    static CutStage uploads(qint64 done, qint64 total) { return {Kind::uploads, done, total}; }
    static CutStage words(qint64 done, qint64 total) { return {Kind::words, done, total}; }
    static CutStage cut() { return {}; }

    // The step's index: 0 uploads, 1 words, 2 cut.
    int index() const { return int(kind); }
    // (index + fraction of the step) / 3; the cut step counts as half done.
    double progress() const;
    // "Uploads", "Words", "Cut", each done before `current`, now at it, next after it.
    static std::vector<PelloraUI::PelloraCutting::Step> steps(int current);

    bool operator==(const CutStage& other) const
    {
        return kind == other.kind && (kind == Kind::cut || (done == other.done && total == other.total));
    }
};

// Whether a failed edit failed for want of sound: the service found no speech, and every
// take of it came in without a sound track, so no second cut can find any. Empty: never.
using SoundlessTakes = std::function<bool(const YDAutoEdits::Edit&)>;
// That check over the clips the library holds: a clip it does not know counts as having
// sound, so the edit keeps the service's own reason and its Try Again.
SoundlessTakes soundlessTakes(std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips);

class RowTimeTexts;

struct EditRowModel {
    struct Kind {
        enum class Case { failed, waiting, working, finished };
        Case kase = Case::working;
        bool canRedo = false; // failed only

        static Kind failed(bool canRedo) { return {Case::failed, canRedo}; }
        static Kind waiting() { return {Case::waiting, false}; }
        static Kind working() { return {Case::working, false}; }
        static Kind finished() { return {Case::finished, false}; }
        bool operator==(const Kind&) const = default;
    };

    QString id;
    QString title;
    QString status;
    Kind kind;
    std::optional<QString> posterClipId;
    bool canDuplicateAsHook = false;
    std::optional<CutStage> stage;

    bool operator==(const EditRowModel&) const = default;

    static EditRowModel finished(const YDAutoEdits::Edit& edit, const QDateTime& now, const format::Calendar& calendar);
    // The same against the time texts of one pass over many rows; `heldFromMs` and
    // `heldUntilMs`, when given, get the moments (ms since the epoch) between which the
    // row's status reads the same.
    static EditRowModel finished(const YDAutoEdits::Edit& edit, RowTimeTexts& times,
                                 qint64* heldFromMs = nullptr, qint64* heldUntilMs = nullptr);
    // The length and the time text, joined by " · ", each left out when unknown.
    static QString finishedStatus(const YDAutoEdits::Edit& edit, const QDateTime& now, const format::Calendar& calendar);
    // "Just now", "5 min ago", "2 h ago", "Yesterday", "Mar 5".
    static QString timeText(const QDateTime& date, const QDateTime& now, const format::Calendar& calendar);
    // "Waiting for 2 uploads", or "Waiting to start".
    static QString waitingStatus(qint64 uploading);
    // "Couldn’t cut: …" and why; for an edit that failed for want of sound, that its take
    // (its takes) has no sound.
    static QString failureText(const YDAutoEdits::Edit& edit, bool soundless = false);
    // failureText with `soundless` asked of the check.
    static std::function<QString(const YDAutoEdits::Edit&)> failureWords(SoundlessTakes soundless);
};

// The time texts of many rows against one `now`, as EditRowModel::timeText writes them:
// the day of `now` and the day before are worked out once, and each day's "Mar 5" once.
// The calendar's zone says where days begin; its locale gives the month names.
class RowTimeTexts {
public:
    // A time text and the moments, in ms since the epoch, between which it reads the same
    // (from included, until not): a minute for "5 min ago", an hour for "2 h ago", the rest
    // of the day for "Yesterday" and "Mar 5"; never past the end of `now`'s day.
    struct Held {
        QString text;
        qint64 fromMs = 0;
        qint64 untilMs = 0;
    };

    explicit RowTimeTexts(QDateTime now, format::Calendar calendar = {});
    QString text(const QDateTime& date) { return held(date).text; }
    Held held(const QDateTime& date);
    const QDateTime& now() const { return now_; }
    const format::Calendar& calendar() const { return calendar_; }
    // The first moment after `now` at which a text given out so far reads otherwise;
    // none before any was given.
    std::optional<qint64> nextChangeMs() const;

private:
    Held heldText(const QDateTime& date);

    QDateTime now_;
    format::Calendar calendar_;
    QDate today_;
    QDate yesterday_;
    qint64 nowMs_;
    qint64 todayStartMs_;
    qint64 tomorrowStartMs_;
    qint64 nextChangeMs_ = std::numeric_limits<qint64>::max();
    QHash<QDate, QString> days_;
};

// The row's flag: the edits list model's rule for a new hook copy.
bool canDuplicateAsHook(const YDAutoEdits::Edit& edit);

} // namespace Pellora
