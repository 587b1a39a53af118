/*
 * Finds the takes that could open an edit, keeps the user's pick and sends the changed project off
 * as a copy. read() fills `project_` and a HookChoice, select() moves the pick within that choice,
 * and make() turns the two into a duplicate request. The phase in `subject_` decides which calls
 * have an effect, and one that does not fit the phase is dropped without an error. The router
 * hears of a finished copy, a failed one and a document that does not hold an EditProject.
 */
#include "YDAutoEdits/models/NewHookViewModel.h"

#include "YDAutoEdits/EditNames.h"
#include "edit-model/YDVideoEditModel/edits/LineCuts.h"
#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"

#include <QStringList>

namespace YDAutoEdits {

using YDVideoEditModel::EditProject;
using YDVideoEditModel::ProjectLine;

// Subtracting one after each division makes this a count without a zero digit: 27 gives B (27 % 26
// = 1), then 27 / 26 - 1 = 0 gives A, so "AB". A negative number skips the loop and returns an
// empty string.
QString hookLetters(long long number)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString letters;
    for (long long n = number; n >= 0; n = n / 26 - 1)
        letters.prepend(alphabet.at(static_cast<qsizetype>(n % 26)));
    return letters;
}

QString HookChoice::letter() const
{
    long long position = 0;
    for (std::size_t index = 0; index < others.size(); ++index)
        if (others[index].id == selected) {
            position = static_cast<long long>(index);
            break;
        }
    // A is left for the take that opens the edit now, so the third of `others`, at position 2,
    // gets D. An id not found among them keeps position 0 and gets B.
    return hookLetters(position + 1);
}

std::optional<HookChoice> HookChoice::from(const EditProject& project)
{
    const std::optional<ProjectLine> opening = YDVideoEditModel::openingLine(project);
    if (!opening)
        return std::nullopt;
    const std::vector<ProjectLine> takes = YDVideoEditModel::otherTakes(*opening, project);
    if (takes.empty())
        return std::nullopt;

    QSet<QUuid> wanted{opening->id};
    for (const ProjectLine& take : takes)
        wanted.insert(take.id);
    QHash<QUuid, int> numbers;
    int next = 0;
    for (const ProjectLine& line : project.lines)
        if (wanted.contains(line.id)) {
            // Counts before the check, so a repeated id keeps its first number yet uses up
            // another: lines X, X, Y give X 1 and Y 3.
            ++next;
            if (!numbers.contains(line.id))
                numbers.insert(line.id, next);
        }
    // When a line has several script rows the first one supplies its quote; a line with no row
    // ends up with an empty quote.
    QHash<QUuid, QString> quotes;
    for (const auto& row : YDVideoEditModel::scriptRows(project)) {
        if (quotes.contains(row.line.id))
            continue;
        QStringList words;
        for (const auto& word : row.words)
            words.push_back(word.text);
        quotes.insert(row.line.id, words.join(QLatin1Char(' ')));
    }
    const auto take = [&](const ProjectLine& line) {
        return HookTake{line.id, line.source.toString(QUuid::WithoutBraces).toLower(), numbers.value(line.id, 1),
                        quotes.value(line.id)};
    };
    HookChoice choice;
    choice.current = take(*opening);
    for (const ProjectLine& line : takes)
        choice.others.push_back(take(line));
    choice.selected = choice.others.front().id;
    return choice;
}

std::optional<QString> NewHookViewModel::State::copyName() const
{
    const auto choice = phase.currentChoice();
    if (!choice)
        return std::nullopt;
    return hookCopyName(name, choice->letter());
}

std::shared_ptr<NewHookViewModel> NewHookViewModel::create(QString editId, std::shared_ptr<EditsClientProtocol> edits,
                                                           std::function<QString(std::exception_ptr)> describe,
                                                           std::shared_ptr<NewHookRouting> router)
{
    // The constructor is private, which rules out std::make_shared. The model has to be owned by a
    // shared_ptr, because read() and make() call weak_from_this().
    return std::shared_ptr<NewHookViewModel>(
        new NewHookViewModel(std::move(editId), std::move(edits), std::move(describe), std::move(router)));
}

NewHookViewModel::NewHookViewModel(QString editId, std::shared_ptr<EditsClientProtocol> edits,
                                   std::function<QString(std::exception_ptr)> describe,
                                   std::shared_ptr<NewHookRouting> router)
    : editId_(std::move(editId))
    , edits_(std::move(edits))
    , describe_(std::move(describe))
    , router_(std::move(router))
{
}

void NewHookViewModel::setPhase(State::Phase phase)
{
    // Changes a copy of the whole state, so the name read earlier survives every change of phase.
    State next = subject_.value();
    next.phase = std::move(phase);
    subject_.send(std::move(next));
}

void NewHookViewModel::start()
{
    read();
}

void NewHookViewModel::retry()
{
    const auto kind = state().phase.kind;
    if (kind != State::Phase::Kind::failed && kind != State::Phase::Kind::unfinished)
        return;
    // A default Phase is `loading`, so a second retry() during the new read fails the check above
    // and starts nothing.
    setPhase({});
    read();
}

void NewHookViewModel::read()
{
    std::weak_ptr<NewHookViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak]() -> runtime::Task<void> {
        auto self = weak.lock();
        if (!self)
            co_return;
        std::optional<Edit> edit;
        std::exception_ptr failure;
        try {
            edit = co_await self->edits_->document(self->editId_);
        } catch (const runtime::CancellationError&) {
            // A cancelled read is passed on, so it never turns into the failed phase.
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        using Kind = State::Phase::Kind;
        if (failure) {
            self->setPhase({Kind::failed, self->describe_ ? self->describe_(failure) : QString(), std::nullopt});
            co_return;
        }
        if (edit->state != EditState::ready || !edit->document) {
            self->setPhase({Kind::unfinished, {}, std::nullopt});
            co_return;
        }
        const auto* project = std::get_if<EditProject>(&edit->document->value);
        if (!project) {
            // The phase stays `loading` here; the router alone takes over.
            self->router_->showNewerEdit();
            co_return;
        }
        // Stored before the choosing phase goes out, since make() does nothing without a project.
        self->project_ = *project;
        auto choice = HookChoice::from(*project);
        // Name and phase go out in one send, so no subscriber sees a choice whose copyName() is
        // built from an empty name.
        State next = self->state();
        next.name = edit->name;
        next.phase = choice ? State::Phase{Kind::choosing, {}, std::move(choice)} : State::Phase{Kind::empty, {}, {}};
        self->subject_.send(std::move(next));
    });
}

void NewHookViewModel::cancel()
{
    // Leaves a copy that is already being made running.
    router_->close();
}

void NewHookViewModel::select(const QUuid& takeId)
{
    const State current = state();
    if (!current.phase.isChoosing())
        return;
    HookChoice choice = *current.phase.choice;
    // Refusing ids outside `others` keeps `selected` pointing at a real take, which letter()
    // relies on. Picking the selected take again sends no state.
    if (takeId == choice.selected ||
        std::none_of(choice.others.begin(), choice.others.end(), [&](const HookTake& take) { return take.id == takeId; }))
        return;
    choice.selected = takeId;
    setPhase({State::Phase::Kind::choosing, {}, std::move(choice)});
}

void NewHookViewModel::make()
{
    const State current = state();
    if (!current.phase.isChoosing() || !project_)
        return;
    const HookChoice choice = *current.phase.choice;
    const QString name = current.copyName().value_or(QString());
    // Leaving `choosing` before the task starts makes a second make() or a select() a no-op while
    // the copy is under way.
    setPhase({State::Phase::Kind::making, {}, choice});
    // Each take keeps one copy id for the life of the model. Trying again after a failure
    // therefore asks for the same copy, while another take gets an id of its own.
    QString copyId = copyIds_.value(choice.selected);
    if (copyId.isEmpty()) {
        copyId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        copyIds_.insert(choice.selected, copyId);
    }
    std::weak_ptr<NewHookViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, project = *project_, choice, edits = edits_, editId = editId_, copyId, name,
                          describe = describe_, router = router_]() -> runtime::Task<void> {
        std::exception_ptr failure;
        std::optional<Edit> copy;
        try {
            // Swapped inside the try, so a project that cannot be changed ends like a failed
            // request: back to choosing, with a message.
            const EditProject changed =
                YDVideoEditModel::swappingHook(project, choice.selected, [] { return QUuid::createUuid(); });
            copy = co_await edits->duplicate(editId, copyId, name, changed);
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            if (auto self = weak.lock())
                self->setPhase({State::Phase::Kind::choosing, {}, choice});
            // Locks again because a subscriber to the phase just sent may have let the model go;
            // without a model the router is not called.
            if (weak.lock())
                router->showFailure(describe ? describe(failure) : QString());
            co_return;
        }
        if (weak.lock())
            router->made(copy->id);
    });
}

} // namespace YDAutoEdits
