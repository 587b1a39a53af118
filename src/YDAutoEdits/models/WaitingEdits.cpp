/*
 * Holds new edits until their clips have uploaded, then asks the service to create them, one batch
 * at a time. Every change of the upload queue, every add and every finished batch leads to
 * startReadyEdits(), which settles the uploads and picks the next batch; finishCreating() then
 * removes, splits or keeps it. A running batch, a pending retry and a pause each hold back new
 * sends. The list in `waitingSubject_` is mirrored to a file together with `sending_`, and start()
 * should come before add(), because a save writes only what is in memory.
 */
#include "YDAutoEdits/models/WaitingEdits.h"

#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "RUZadedaDUR/APIFailure.h"
#include "YDAutoEdits/models/TakenIds.h"
#include "platform/runtime/Sleep.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace YDAutoEdits {

using DAVuvuvoziz::UploadPhase;
using RUZadedaDUR::APIFailure;

namespace {

using Store = DAVuvuvoziz::StoredJSON<std::vector<WaitingEdit>>;

// Strict on purpose of the format: one item that is not a string fails the whole list instead of
// being skipped.
std::vector<QString> stringsFrom(const json::Json& value)
{
    if (!value.is_array())
        json::throwExpected("array", value);
    std::vector<QString> strings;
    for (const auto& item : value) {
        if (!item.is_string())
            json::throwExpected("string", item);
        strings.push_back(QString::fromStdString(item.get_ref<const std::string&>()));
    }
    return strings;
}

// A final failure drops the batch; a passing one keeps it for a retry.
bool dropsEdits(const APIFailure& failure)
{
    switch (failure.verdict()) {
    case APIFailure::Verdict::renewLink:
    case APIFailure::Verdict::gone:
    case APIFailure::Verdict::refused:
        return true;
    case APIFailure::Verdict::waitForAccess:
        // Of the failures that wait for access only a 401 from the service is final; the others
        // keep the batch.
        return failure.kind() == APIFailure::Kind::server && failure.status() == 401;
    case APIFailure::Verdict::retrySoon:
        return false;
    }
    return false;
}

// Ends a background-work hold when the last copy goes, however the run ends.
class WorkHold {
public:
    explicit WorkHold(std::shared_ptr<DAVuvuvoziz::BackgroundWork> work) : background(std::move(work)), token(background->begin())
    {
    }
    // Not copyable, so each token is ended once; shared use goes through a shared_ptr.
    WorkHold(const WorkHold&) = delete;
    WorkHold& operator=(const WorkHold&) = delete;
    ~WorkHold()
    {
        background->end(token);
    }

private:
    // Must stay declared before `token`: members are set up in this order, and `token` comes from
    // calling begin() on this one.
    std::shared_ptr<DAVuvuvoziz::BackgroundWork> background;
    QUuid token;
};

} // namespace

WaitingEdit WaitingEdit::fromJson(const json::Json& value)
{
    if (!value.is_object())
        json::throwExpected("object", value);
    const auto edit = value.find("edit");
    const auto uploading = value.find("uploading");
    // A missing "uploading" is an error and is not read as an empty list, which would mean the
    // edit is ready to send.
    if (edit == value.end() || uploading == value.end())
        throw json::DecodingError("a waiting edit needs \"edit\" and \"uploading\"");
    return WaitingEdit{newEditFromJson(*edit), stringsFrom(*uploading)};
}

json::Json WaitingEdit::toJson() const
{
    // Starts as an explicit array, so an edit with nothing left to upload is written as [], which
    // stringsFrom() accepts.
    json::Json list = json::Json::array();
    for (const QString& id : uploading)
        list.push_back(id.toStdString());
    json::Json object = json::Json::object();
    object["edit"] = newEditJson(edit);
    object["uploading"] = std::move(list);
    return object;
}

std::shared_ptr<WaitingEdits> WaitingEdits::create(Dependencies dependencies)
{
    if (!dependencies.clock)
        dependencies.clock = runtime::continuousClock();
    return std::shared_ptr<WaitingEdits>(new WaitingEdits(std::move(dependencies)));
}

WaitingEdits::WaitingEdits(Dependencies dependencies) : deps_(std::move(dependencies)) {}

WaitingEdits::~WaitingEdits()
{
    cancelRetry();
}

void WaitingEdits::start()
{
    // The saved list is in place before the subscription starts, so the first queue state is
    // checked against it.
    waitingSubject_.send(Store(deps_.file).load().value_or(std::vector<WaitingEdit>{}));
    std::weak_ptr<WaitingEdits> weak = weak_from_this();
    subscription_ = deps_.uploads->statePublisher().receiveOnMain().sink([weak](const DAVuvuvoziz::UploadQueueState&) {
        if (auto self = weak.lock())
            self->startReadyEdits();
    });
}

void WaitingEdits::add(std::vector<NewEdit> edits)
{
    // Only clips with an unfinished job are waited for. With a done, b uploading and c without a
    // job, `uploading` is just b. This differs from settleUploads(), where a clip already being
    // waited for that leaves the queue loses the edit.
    QSet<QString> notIn;
    for (const auto& job : deps_.uploads->state().jobs)
        if (job.phase.kind != UploadPhase::Kind::done)
            notIn.insert(job.id);
    auto list = waitingSubject_.value();
    for (NewEdit& edit : edits) {
        // An edit handed over from `sending_` must leave it, or save() would write it twice. This
        // has to run before the move below, as it reads the edit's id.
        std::erase_if(sending_, [&](const NewEdit& sent) { return sent.id == edit.id; });
        WaitingEdit waiting{std::move(edit), {}};
        for (const QString& clip : waiting.edit.clipIds)
            if (notIn.contains(clip))
                waiting.uploading.push_back(clip);
        list.push_back(std::move(waiting));
    }
    publishAndSave(std::move(list));
    startReadyEdits();
}

void WaitingEdits::retryNow()
{
    // startReadyEdits() sends nothing while `retry_` is set, so the wait has to be dropped first.
    cancelRetry();
    startReadyEdits();
}

// Keeps edits that are being sent elsewhere in the file only. They are not in the waiting list, so
// this run does not send them, but a later start loads them as ready ones.
void WaitingEdits::rememberSending(std::vector<NewEdit> edits)
{
    QSet<QString> ids;
    for (const NewEdit& edit : edits)
        ids.insert(edit.id);
    std::erase_if(sending_, [&](const NewEdit& sent) { return ids.contains(sent.id); });
    for (NewEdit& edit : edits)
        sending_.push_back(std::move(edit));
    save();
}

void WaitingEdits::forgetSending(const std::vector<QString>& ids)
{
    const QSet<QString> forgotten(ids.begin(), ids.end());
    if (std::erase_if(sending_, [&](const NewEdit& sent) { return forgotten.contains(sent.id); }) > 0)
        save();
}

void WaitingEdits::pause()
{
    // A batch already on its way is not cancelled; if it fails in a passing way while paused, no
    // retry is scheduled and resume() sends it again.
    isPaused_ = true;
    cancelRetry();
}

void WaitingEdits::resume()
{
    isPaused_ = false;
    cancelRetry();
    startReadyEdits();
}

void WaitingEdits::wipe()
{
    creating_.cancel();
    cancelRetry();
    // The settle callback skips finishCreating() when there is no result, so the flag is cleared
    // here; left set, it would block every later batch.
    isCreating_ = false;
    alone_.clear();
    sending_.clear();
    // A wipe replaces the list even when it could not be read at the start.
    waitingSubject_.send({});
    (void)Store(deps_.file).overwrite({});
}

void WaitingEdits::startReadyEdits()
{
    if (waitingSubject_.value().empty())
        return;
    // Comes before the checks below, so finished and lost uploads are recorded even while a batch
    // runs or sending is paused.
    settleUploads();
    if (isCreating_ || retry_ || isPaused_)
        return;
    std::vector<NewEdit> batch;
    for (const WaitingEdit& waiting : waitingSubject_.value()) {
        if (batch.size() == batchLimit)
            break;
        if (!waiting.uploading.empty())
            continue;
        // An edit of a batch refused for a taken id goes alone, so that the answer names it.
        if (alone_.contains(waiting.edit.id)) {
            // Replaces what was gathered so far: with A and B ready and X marked to go alone, the
            // batch is just X. A and B are still in the list and go in a later round.
            batch = {waiting.edit};
            break;
        }
        batch.push_back(waiting.edit);
    }
    if (!batch.empty())
        createBatch(std::move(batch));
}

void WaitingEdits::settleUploads()
{
    QHash<QString, UploadPhase::Kind> phases;
    for (const auto& job : deps_.uploads->state().jobs)
        phases.insert(job.id, job.phase.kind);

    const auto current = waitingSubject_.value();
    std::vector<WaitingEdit> kept;
    std::vector<QString> givenUp;
    for (WaitingEdit waiting : current) {
        // Finished clips go first, so the check for lost ones sees only clips still owed. With a
        // done and b failed but retryable, the edit stays and waits for b.
        std::erase_if(waiting.uploading, [&](const QString& clip) {
            const auto phase = phases.constFind(clip);
            return phase != phases.cend() && *phase == UploadPhase::Kind::done;
        });
        // A failed take may still go up (by itself at the next start, or by Retry): only
        // one gone from the queue, or that no retry can send any more, loses the edit.
        const bool lost = std::any_of(waiting.uploading.begin(), waiting.uploading.end(), [&](const QString& clip) {
            const auto phase = phases.constFind(clip);
            return phase == phases.cend() || (*phase == UploadPhase::Kind::failed && !deps_.uploads->canRetry(clip));
        });
        if (lost)
            givenUp.push_back(waiting.edit.name);
        else
            kept.push_back(std::move(waiting));
    }
    // Queue updates that change nothing here, such as one for an unrelated clip, cause no publish
    // and no write to the file.
    if (kept == current)
        return;
    publishAndSave(std::move(kept));
    for (const QString& name : givenUp)
        messageSubject_.send(QStringLiteral("A clip didn't upload, so \u201C") + name +
                             QStringLiteral("\u201D wasn't made."));
}

void WaitingEdits::createBatch(std::vector<NewEdit> batch)
{
    isCreating_ = true;
    // The settle callback owns the hold, so background work lasts until that callback is
    // destroyed, whether or not a result came.
    auto hold = std::make_shared<WorkHold>(deps_.background);
    using Result = std::variant<std::vector<Edit>, std::exception_ptr>;
    std::weak_ptr<WaitingEdits> weak = weak_from_this();
    creating_.start(
        [edits = deps_.edits, batch]() -> runtime::Task<Result> {
            try {
                co_return Result(co_await edits->create(batch));
            } catch (const runtime::CancellationError&) {
                throw;
            } catch (...) {
                // Errors travel as values, which lets the callback tell a failed request from a
                // cancelled one, where the result is empty.
                co_return Result(std::current_exception());
            }
        },
        YDConcurrency::Settle([weak, batch, hold](std::optional<Result> result) {
            if (!result)
                return;
            if (auto self = weak.lock())
                self->finishCreating(batch, *result);
        }));
}

void WaitingEdits::finishCreating(const std::vector<NewEdit>& batch,
                                  const std::variant<std::vector<Edit>, std::exception_ptr>& result)
{
    // Cleared before anything else, because the startReadyEdits() calls below would otherwise stop
    // at the running-batch check.
    isCreating_ = false;
    QSet<QString> ids;
    for (const NewEdit& edit : batch)
        ids.insert(edit.id);
    if (const auto* created = std::get_if<std::vector<Edit>>(&result)) {
        // The whole batch leaves the list before the next round starts, or the same edits would be
        // picked and sent again.
        removeEdits(ids);
        std::vector<QString> madeIds;
        for (const Edit& edit : *created)
            madeIds.push_back(edit.id);
        madeSubject_.send(std::move(madeIds));
        startReadyEdits();
        return;
    }
    const std::exception_ptr error = std::get<std::exception_ptr>(result);
    const APIFailure failure = APIFailure::from(error);
    if (isTakenId(failure)) {
        if (batch.size() == 1) {
            // Made by the send whose answer was lost: not a failure to tell the user of.
            removeEdits(ids);
            madeSubject_.send({batch.front().id});
        } else {
            // Which of them the service holds it does not say: each goes again alone.
            alone_.unite(ids);
        }
        // A refused batch of three now goes out as three batches of one, each started when the one
        // before it has settled.
        startReadyEdits();
        return;
    }
    if (!dropsEdits(failure)) {
        // The edits stay in the list, so the retry, or resume() after a pause, picks them up
        // again.
        if (!isPaused_)
            scheduleRetry();
        return;
    }
    removeEdits(ids);
    const QString words = deps_.describe ? deps_.describe(error) : QString();
    if (batch.size() == 1)
        messageSubject_.send(QStringLiteral("Couldn't start \u201C") + batch.front().name +
                             QStringLiteral("\u201D. ") + words);
    else
        messageSubject_.send(QStringLiteral("Couldn't start ") + QString::number(batch.size()) +
                             QStringLiteral(" edits. ") + words);
    startReadyEdits();
}

void WaitingEdits::removeEdits(const QSet<QString>& ids)
{
    auto list = waitingSubject_.value();
    std::erase_if(list, [&](const WaitingEdit& waiting) { return ids.contains(waiting.edit.id); });
    // An edit that has left the list needs no mark to go alone.
    alone_.subtract(ids);
    publishAndSave(std::move(list));
}

void WaitingEdits::scheduleRetry()
{
    std::weak_ptr<WaitingEdits> weak = weak_from_this();
    retry_ = runtime::spawnOnMain([weak, clock = deps_.clock]() -> runtime::Task<void> {
        co_await runtime::sleepFor(retryDelay, clock);
        // A cancelled wait must stop here: `retry_` may already hold a newer task, which the reset
        // below would drop.
        runtime::checkCancellation();
        if (auto self = weak.lock()) {
            // Reset before the call, since startReadyEdits() does nothing while `retry_` is set.
            self->retry_.reset();
            self->startReadyEdits();
        }
    });
}

void WaitingEdits::cancelRetry()
{
    if (retry_)
        retry_->cancel();
    // Cancelling stops the task, but it is the empty handle that lets startReadyEdits() send
    // again.
    retry_.reset();
}

void WaitingEdits::publishAndSave(std::vector<WaitingEdit> list)
{
    // Sent first because save() reads the list back from the subject.
    waitingSubject_.send(std::move(list));
    save();
}

// Writes the waiting list followed by `sending_`; the copy made here leaves the published list as
// it is.
void WaitingEdits::save() const
{
    auto list = waitingSubject_.value();
    // Plain ready edits in the file: a later start sends them like any other.
    for (const NewEdit& edit : sending_)
        list.push_back(WaitingEdit{edit, {}});
    Store(deps_.file).save(list);
}

} // namespace YDAutoEdits
