/*
 * Answers the edit operations from values the test sets, after noting each call as a line in
 * calls. Lists and redos can be held until releaseAll(), and their failures and answers are looked
 * up only after that wait. The writes share one failure, while lists and fetches have their own.
 * Writes answer with edits made on the spot and leave the lists that listEdits pages through
 * unchanged.
 */
#include "PelloraCore/testing/FakeEditsAPI.h"

#include <algorithm>

namespace PelloraCore::testing {

using RUZadedaDUR::APIFailure;

namespace {

Edit madeEdit(QString id, QString name, EditState state, std::int64_t version)
{
    Edit edit;
    edit.id = std::move(id);
    edit.name = std::move(name);
    edit.state = state;
    edit.version = version;
    return edit;
}

EditSaveResult saved(Edit edit)
{
    return {EditSaveResult::Kind::saved, std::move(edit)};
}

} // namespace

runtime::Task<EditsPage> FakeEditsAPI::listEdits(EditsSection section, std::optional<EditsCursor> cursor,
                                                 std::int64_t limit, std::optional<QString> groupId)
{
    const bool isProcessing = section == EditsSection::processing;
    // Without cursor or group this reads "list projects -"; a group is appended after a space. The
    // group is only recorded and does not filter the page.
    calls.push_back(QStringLiteral("list %1 %2%3")
                        .arg(isProcessing ? QStringLiteral("processing") : QStringLiteral("projects"),
                             cursor ? cursor->id : QStringLiteral("-"), groupId ? " " + *groupId : QString()));
    co_await holdIfAsked();
    if (listFailure)
        throw *listFailure;
    const auto& all = isProcessing ? processing : projects;
    // The cursor's id is a position in the list. With five edits and a limit of 2, the pages are 0
    // to 2 with next "2", 2 to 4 with next "4", then the last edit with no next. An id that is not
    // a number reads as 0, and a position past the end gives an empty last page.
    const std::size_t from = std::min(cursor ? std::size_t(cursor->id.toULongLong()) : 0, all.size());
    const std::size_t to = std::min(all.size(), from + std::size_t(std::max<std::int64_t>(limit, 0)));
    EditsPage page;
    page.edits.assign(all.begin() + std::ptrdiff_t(from), all.begin() + std::ptrdiff_t(to));
    if (to < all.size())
        page.next = EditsCursor{QStringLiteral("k"), QString::number(to)};
    co_return page;
}

runtime::Task<std::vector<Edit>> FakeEditsAPI::createEdits(std::vector<NewEdit> newEdits)
{
    calls.push_back(QStringLiteral("create"));
    failIfAsked();
    // Comes after the failure check, so created counts only the batches that were accepted.
    created.push_back(newEdits.size());
    std::vector<Edit> made;
    for (auto& request : newEdits) {
        made.push_back(madeEdit(std::move(request.id), std::move(request.name), EditState::transcribing, 1));
        made.back().groupId = std::move(request.groupId);
    }
    co_return made;
}

runtime::Task<Edit> FakeEditsAPI::getEdit(QString id)
{
    calls.push_back("get " + id);
    fetches.push_back(id);
    // A failure comes first, then the edit stored under exactly this id, then the general answer,
    // then a 404. writeFailure plays no part in fetches.
    if (fetchFailure)
        throw *fetchFailure;
    if (const auto found = fetched.constFind(id); found != fetched.cend())
        co_return *found;
    if (!fetchAnswer)
        throw APIFailure::server(404);
    Edit answer = *fetchAnswer;
    // One general answer serves any id, so it takes on the id that was asked for.
    answer.id = std::move(id);
    co_return answer;
}

runtime::Task<Edit> FakeEditsAPI::renameEdit(QString id, QString name)
{
    calls.push_back("rename " + name);
    failIfAsked();
    co_return madeEdit(std::move(id), std::move(name), EditState::ready, 1);
}

runtime::Task<EditSaveResult> FakeEditsAPI::saveEdit(QString id, std::int64_t, std::optional<QString>,
                                                     YDVideoEditModel::EditProject)
{
    calls.push_back(QStringLiteral("save"));
    failIfAsked();
    // Copied first because id is moved into the same call that needs the name, and the order in
    // which arguments are evaluated is not fixed.
    QString name = id;
    co_return saved(madeEdit(std::move(id), std::move(name), EditState::ready, 1));
}

runtime::Task<Edit> FakeEditsAPI::duplicateEdit(QString, QString newId, QString name, YDVideoEditModel::EditProject)
{
    calls.push_back(QStringLiteral("duplicate"));
    failIfAsked();
    co_return madeEdit(std::move(newId), std::move(name), EditState::ready, 1);
}

runtime::Task<EditSaveResult> FakeEditsAPI::redoEdit(QString id, std::int64_t version, EditOptions,
                                                     std::optional<QString>, std::vector<ReferencePart>)
{
    calls.push_back(QStringLiteral("redo %1 v%2").arg(id).arg(version));
    // Noted before the wait, so a test can see a redo that is still held.
    redone.emplace_back(id, version);
    co_await holdIfAsked();
    failIfAsked();
    // A scripted answer is returned as it is, but writeFailure goes before it. Otherwise redoing
    // version 4 answers with a cutting edit at version 5.
    if (redoAnswer)
        co_return *redoAnswer;
    QString name = id;
    co_return saved(madeEdit(std::move(id), std::move(name), EditState::cutting, version + 1));
}

runtime::Task<std::vector<QString>> FakeEditsAPI::deleteEdits(std::vector<QString> ids)
{
    calls.push_back(QStringLiteral("delete"));
    failIfAsked();
    co_return ids;
}

void FakeEditsAPI::releaseAll()
{
    // The waiting calls are moved out first, since resumed code may ask again and add to held
    // during the loop. Such new calls stay held until the next release.
    auto waiting = std::move(held);
    held.clear();
    for (auto& continuation : waiting)
        continuation.resume();
}

Edit FakeEditsAPI::readyEdit(QString name, std::int64_t version, YDVideoEditModel::EditProject project)
{
    // The id is left empty; getEdit fills it in when this edit serves as fetchAnswer.
    Edit edit = madeEdit(QString(), std::move(name), EditState::ready, version);
    edit.document = EditDocument{std::move(project)};
    return edit;
}

runtime::Task<void> FakeEditsAPI::holdIfAsked()
{
    // The flag is read when the call arrives, so turning it off does not resume calls already
    // held.
    if (holdsListsAndRedos)
        co_await runtime::withContinuation<void>([this](runtime::Continuation<void> c) { held.push_back(c); });
}

void FakeEditsAPI::failIfAsked() const
{
    // The failure is not used up by throwing, so later writes fail as well until the test clears
    // it.
    if (writeFailure)
        throw *writeFailure;
}

} // namespace PelloraCore::testing
