#pragma once
// The model behind the script deck and its revise sheet, for one opening of the deck:
// it writes a new set of one to three scripts and follows it while the service writes,
// or opens an existing set (at one of its scripts), and then shows one card per lineage
// of the set. On the cards the creator pages, picks lines, steps back to an earlier
// version, edits lines, asks for a rewrite or a remix (and the model follows the new
// script until it is written), and uses a script as the video's script.
//
//   auto deck = std::make_shared<ScriptSetViewModel>(ScriptSetViewModel::Dependencies{
//       .opening = opening, .api = api, .destination = destination, .overlays = route,
//       .describeFailure = describe, .router = route, .onEvent = onEvent, .now = now, .wait = wait});
//   deck->start();          // writes or reads; the phase goes to ready or failed
//   deck->togglePick(line);
//   deck->openRevise(ScriptSetViewModel::ReviseKind::rewrite);
//   deck->sendRevise();
//
// Timing, all on the injected `now` and `wait`: a set or new script still being written
// is read again after a 3-second pause each time, and given up 150 seconds after the
// following began; two failed reads in a row are borne when their verdict is to try
// again soon; a write, rewrite or remix that fails for a passing reason is sent once more
// after 3 seconds, under the same id. An answer "id_taken" to a write, rewrite or remix
// means the work under that id exists (an earlier send arrived though its answer did
// not): the set is read and followed, or the new script followed in its set. An answer
// "script_changed" to a rewrite, remix, line edit or use reads the script's set once and
// sends once more with the fresh revision.
//
// Main thread only; made with std::make_shared; nothing persists. Its requests hold it
// weakly and end without effect once it is gone (its destruction cancels them). At most
// one write runs; a new read replaces the one before. Operations whose precondition
// fails do nothing and report nothing: the screens keep their controls disabled through
// `canAct`, `canUse`, `canRemix` and `isBusy`.

#include "RUZadedaDUR/APIFailure.h"
#include "YDScripts/OverlayCreating.h"
#include "YDScripts/ScriptDeckRouting.h"
#include "YDScripts/ScriptDestination.h"
#include "YDScripts/ScriptsAPI.h"
#include "YDScripts/ScriptsDeckEvent.h"
#include "YDScripts/ScriptsNotice.h"
#include "YDScripts/ScriptsOpening.h"
#include "YDScripts/deck/ScriptSetCard.h"
#include "YDScripts/model/Script.h"
#include "YDScripts/model/ScriptSet.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace YDScripts {

class ScriptSetViewModel final : public std::enable_shared_from_this<ScriptSetViewModel> {
public:
    using Card = ScriptSetCard;

    struct Phase {
        enum class Kind {
            writing, // a set of `count` scripts is being written: that many placeholders
            failed,  // no deck could be shown: the notice, and the recovery's button
            opening, // an existing set is being read
            ready,   // the set and its cards show
        };
        Kind kind = Kind::opening;
        ScriptCount count = ScriptCount::three; // writing
        std::optional<ScriptsNotice> notice;    // failed

        static Phase writing(ScriptCount count) { return {Kind::writing, count, std::nullopt}; }
        static Phase failed(ScriptsNotice notice) { return {Kind::failed, ScriptCount::three, std::move(notice)}; }
        static Phase opening() { return {}; }
        static Phase ready() { return {Kind::ready, ScriptCount::three, std::nullopt}; }
        bool operator==(const Phase&) const = default;
    };

    // What the failure panel offers.
    enum class Recovery { tryAgain, editProduct };

    // A script a remix may mix in: another card's shown script, or (with one card) a
    // saved one.
    struct RemixSource {
        QUuid id;
        QString name; // "Remix" for a remixed script, else its framework's name
        QString hook; // its first line; empty without one
        bool operator==(const RemixSource&) const = default;
    };

    enum class ReviseKind { rewrite, remix };

    // The open revise sheet.
    struct Revise {
        ReviseKind kind = ReviseKind::rewrite;
        QString instructions;
        std::vector<RemixSource> sources; // empty for a rewrite
        std::vector<QUuid> ticked;        // the sources chosen, in the order of `sources`
        bool isSending = false;
        bool operator==(const Revise&) const = default;
    };

    struct State {
        ScriptsOpening::Start start;
        Phase phase;
        std::optional<ScriptSet> set;
        std::vector<Card> cards; // one per lineage with a ready script
        int page = 0;            // a valid index into `cards`, or 0 without cards
        // Lines of the shown script picked to be rewritten, in line order.
        QStringList picked;
        // Present exactly while lines are edited: one draft per line of the shown script.
        std::optional<std::map<QString, QString>> drafts;
        bool isSavingEdit = false;
        std::optional<Revise> revise;
        // The "Replace your script?" question is up.
        bool confirmsReplace = false;
        bool isUsing = false;
        // Rewrite, remix, edit and use problems, under the deck.
        std::optional<ScriptsNotice> notice;
        // The ready scripts of the video's sets handed over in the opening.
        std::vector<ScriptSummary> saved;

        // The card at `page`; none when `page` is not valid.
        const Card* currentCard() const;
        bool isEditing() const { return drafts.has_value(); }
        bool hasPages() const { return cards.size() > 1; }
        // A revise is sending, a use runs or line edits are being sent.
        bool isBusy() const;
        // Ready, a valid page, not editing and not busy.
        bool canAct() const;
        bool canRemix() const;
        // `canAct` and the shown script has a text.
        bool canUse() const;
        // With two cards or more: each other card's shown script, in card order. With one
        // card: up to 3 ready saved scripts outside the card's lineage, in list order.
        std::vector<RemixSource> remixSources() const;
        // What the failed phase offers; none unless failed.
        std::optional<Recovery> recovery() const;
        // The most recently used of the set's scripts followed by the saved ones.
        std::optional<QUuid> usedScriptId() const;

        bool operator==(const State&) const = default;
    };

    struct Dependencies {
        ScriptsOpening opening;
        std::shared_ptr<ScriptsAPI> api;
        std::shared_ptr<ScriptDestination> destination;
        std::shared_ptr<OverlayCreating> overlays;
        std::function<QString(const RUZadedaDUR::APIFailure&)> describeFailure;
        std::shared_ptr<ScriptDeckRouting> router;
        // What the deck reports to its opener.
        std::function<void(ScriptsDeckEvent)> onEvent;
        // The clock of the follow limit.
        std::function<QDateTime()> now;
        // The pause between reads and before a resend; throws when its task is cancelled.
        std::function<runtime::Task<void>(std::chrono::milliseconds)> wait;
    };

    // Characters (user-perceived) of revise instructions and of one line draft; longer
    // input keeps its first characters.
    static constexpr qsizetype instructionsLimit = 300;
    static constexpr qsizetype lineLimit = 240;
    // Before every read while following, and before the one resend.
    static constexpr std::chrono::milliseconds pause{3000};
    // Following gives up once this long has passed since it began.
    static constexpr std::chrono::milliseconds followLimit{150000};

    explicit ScriptSetViewModel(Dependencies dependencies);
    ~ScriptSetViewModel();

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }

    // Once: writes the set, or reads it.
    void start();
    // Acts on `recovery`; nothing while a write runs.
    void recover();
    // Cancels the read, the write and the revise (reporting `changed` when a write or a
    // revise was running); a running edit or use goes on.
    void stop();
    // Not while using: `stop`, then the router's close.
    void close();

    // Not while editing: shows the card at `index`, dropping the picks and the notice.
    void setPage(int index);
    void togglePick(const QString& lineId);
    // Shows the shown script's parent on its card.
    void undo();
    void beginEditing();
    // The draft of a line becomes the first 240 characters of the text.
    void editLine(const QString& lineId, const QString& text);
    // Sends the changed lines (their drafts with white space collapsed); with none,
    // leaves edit mode.
    void finishEditing();

    void openRevise(ReviseKind kind);
    void setInstructions(const QString& text);
    void toggleSource(const QUuid& id);
    void sendRevise();
    void closeRevise();

    // Asks "Replace your script?" first when the video has one; else uses the shown
    // script.
    void use();
    void confirmReplace();
    void cancelReplace();

    // Opens overlay creation with the line's overlay cue.
    void createOverlay(const QString& lineId);

    const ScriptsOpening opening;

private:
    struct Request;

    void setState(State state) { state_.send(std::move(state)); }
    void report(ScriptsDeckEvent event);
    QString describe(const RUZadedaDUR::APIFailure& failure) const;

    void startWrite(QUuid setId, ScriptCount count, std::optional<std::vector<ScriptFrameworkPick>> frameworks);
    void startRead(QUuid setId, std::optional<QUuid> scriptId);
    void startUse();

    // The set's cards, at the first card or at the one holding `scriptId`; a set without
    // a ready script fails.
    void show(const ScriptSet& set, std::optional<QUuid> scriptId);
    // A set the service failed: the next Try Again writes under a new id.
    void fail(const ScriptSet& set);
    void failPhase(ScriptsNotice notice);
    // A changed set in place of the shown one: cards keep the versions in `keep` where
    // they can, and the deck stays on its card.
    void install(const ScriptSet& set, const QSet<QUuid>& keep);
    // A new rewritten or remixed script joins its card, which shows it.
    void adopt(const Script& script);
    // A newer copy of a script (after an edit or a use) takes its place.
    void replace(const Script& script);
    QSet<QUuid> shownIds() const;
    void takeRevised(const Script& script);
    void reviseNotice(ScriptsNotice notice);
    void failRevise(const RUZadedaDUR::APIFailure& failure);
    void failUse(const RUZadedaDUR::APIFailure& failure);

    runtime::CurrentValueSubject<State> state_;
    const std::shared_ptr<ScriptsAPI> api_;
    const std::shared_ptr<ScriptDestination> destination_;
    const std::shared_ptr<OverlayCreating> overlays_;
    const std::function<QString(const RUZadedaDUR::APIFailure&)> describeFailure_;
    const std::shared_ptr<ScriptDeckRouting> router_;
    const std::function<void(ScriptsDeckEvent)> onEvent_;
    const std::function<QDateTime()> now_;
    const std::function<runtime::Task<void>(std::chrono::milliseconds)> wait_;

    bool started_ = false;
    // The set id the next Try Again writes under.
    std::optional<QUuid> retrySetId_;
    std::optional<runtime::TaskHandle<void>> writing_;
    std::optional<runtime::TaskHandle<void>> revising_;
    std::optional<runtime::TaskHandle<void>> reading_;
};

} // namespace YDScripts
