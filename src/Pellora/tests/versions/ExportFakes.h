/*
 * Stands in for the network, the export queue and the save folder, so a test can set an answer
 * beforehand and read afterwards what was asked. The edit store answers a read from its map or
 * with a set failure, and can hold or fail a copy to put a test in the middle of one. The export
 * center keeps the arguments of an export and starts nothing. The destination answers whether it
 * can be used from a flag and counts how often it was asked. Their knobs and counters are plain
 * public fields, read at the moment of the call, so a test can change them between steps.
 */
#pragma once
// Small stand-ins for the export screens' tests: an edit store holding documents by id,
// an export center that records what is queued, and a destination that answers as told.

#include "YDAutoEdits/EditsClientProtocol.h"
#include "YDExports/ExportCenter.h"
#include "YDExports/ExportDestination.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Sleep.h"

#include <map>

namespace Pellora::testing {

// Pads the number with zeros to the twelve decimal digits of the last group, so testUuid(901) ends
// in 000000000901. Equal numbers give equal ids, which lets a test name a clip's source again
// without keeping it.
inline QUuid testUuid(int n)
{
    return QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}
// Drops the braces that toString adds by default. Ids compared as text must all be written this
// way, or the same id would not match.
inline QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

class DocumentsByEdit : public YDAutoEdits::EditsClientProtocol {
public:
    std::map<QString, YDAutoEdits::Edit> edits;
    // Goes before the map: while it is set every read throws it, even for an id that is there. It
    // stays until the test resets it.
    std::optional<RUZadedaDUR::APIFailure> failure;
    int reads = 0;
    // Copies: each one asked for, and how many of the next ones fail.
    std::vector<std::pair<QString, YDVideoEditModel::EditProject>> copies;
    int failingCopies = 0;
    bool holdsCopies = false; // a copy waits while this is true

    runtime::Task<YDAutoEdits::Edit> document(QString editId) override
    {
        // Counted before the checks below, so failed reads count too.
        ++reads;
        if (failure)
            throw *failure;
        const auto found = edits.find(editId);
        if (found == edits.end())
            throw RUZadedaDUR::APIFailure::server(404, QStringLiteral("not_found"));
        co_return found->second;
    }
    runtime::Task<YDAutoEdits::EditSaveResult> save(QString, std::int64_t, std::optional<QString>,
                                                    YDVideoEditModel::EditProject) override
    {
        // With no co_await or co_return here this is a plain function, so the failure is thrown at
        // the call itself, before there is a task to await.
        throw RUZadedaDUR::APIFailure::offline();
    }
    runtime::Task<std::optional<YDAutoEdits::Edit>> rename(QString, QString) override { co_return std::nullopt; }

    YDAutoEdits::EditsState state() const override { return state_.value(); }
    runtime::Publisher<YDAutoEdits::EditsState> statePublisher() const override { return state_.publisher(); }
    runtime::Publisher<YDAutoEdits::EditsProblem> problems() const override { return problems_.publisher(); }
    runtime::Publisher<std::vector<YDAutoEdits::Edit>> finished() const override { return finished_.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override { co_return; }
    void loadMore() override {}
    void setSort(YDAutoEdits::EditsSortOption) override {}
    void reset() override {}
    runtime::Task<std::vector<YDAutoEdits::Edit>> create(std::vector<YDAutoEdits::NewEdit>) override
    {
        co_return std::vector<YDAutoEdits::Edit>{};
    }
    runtime::Task<bool> redo(QString, YDAutoEdits::EditOptions, std::optional<QString>,
                             std::vector<YDAutoEdits::ReferencePart>) override
    {
        co_return false;
    }
    void deleteEdits(std::vector<QString>) override {}
    runtime::Task<std::vector<YDAutoEdits::Edit>> groupEdits(QString) override
    {
        co_return std::vector<YDAutoEdits::Edit>{};
    }
    // The copy is noted first, then held, then failed or answered. The edit it answers with is not
    // put into the map, so reading the new id afterwards gives the 404.
    runtime::Task<YDAutoEdits::Edit> duplicate(QString, QString newId, QString name,
                                               YDVideoEditModel::EditProject project) override
    {
        copies.emplace_back(newId, project);
        // Looks at the flag again every 5 ms. A test must clear it for the copy to end.
        while (holdsCopies)
            co_await runtime::sleepFor(std::chrono::milliseconds(5));
        // Checked after the wait, so a test can decide on a failure while the copy is held. With 2
        // here the next two copies throw and the third succeeds; the failed ones are in the copies
        // list as well.
        if (failingCopies > 0) {
            --failingCopies;
            throw RUZadedaDUR::APIFailure::offline();
        }
        co_return YDAutoEdits::Edit{.id = newId, .name = name};
    }

private:
    // Both the state and its publisher come from this one subject, so they cannot disagree.
    runtime::CurrentValueSubject<YDAutoEdits::EditsState> state_{YDAutoEdits::EditsState{}};
    runtime::PassthroughSubject<YDAutoEdits::EditsProblem> problems_;
    runtime::PassthroughSubject<std::vector<YDAutoEdits::Edit>> finished_;
};

class RecordingExports final : public YDExports::ExportCenterProtocol {
public:
    struct Queued {
        QString editId;
        QString title;
        // Kept apart from an empty project: nullopt means the caller handed over no project at
        // all.
        std::optional<YDVideoEditModel::EditProject> project;
        YDVideoEditModel::ExportSettings settings;
    };
    std::vector<Queued> queued;

    std::vector<YDExports::ExportJob> jobs() const override { return {}; }
    // Starts with an empty list, in step with jobs(). Queueing an export publishes nothing here.
    runtime::Publisher<std::vector<YDExports::ExportJob>> jobsPublisher() const override { return list_.publisher(); }
    void start() override {}
    void exportClips(std::vector<DAVuvuvoziz::OriginalSpec>) override {}
    QString exportEdit(QString editId, QString title, std::optional<YDVideoEditModel::EditProject> project,
                       YDVideoEditModel::ExportSettings settings) override
    {
        queued.push_back({editId, title, std::move(project), settings});
        // Read after the push, so the first job is "job-1" and the ids stay distinct as long as
        // the test does not shorten the list.
        return QStringLiteral("job-%1").arg(queued.size());
    }
    void retry(const QString&) override {}
    void cancel(const QString&) override {}
    void clearFinished() override {}
    void resumeInterrupted() override {}
    void pause() override {}
    void resume() override {}
    void wipe() override {}

private:
    runtime::CurrentValueSubject<std::vector<YDExports::ExportJob>> list_{{}};
};

class AnsweringDestination final : public YDExports::ExportDestination {
public:
    bool usable = true;
    // Goes up on a refusal too, so it tells whether the destination was asked, not whether it
    // agreed.
    int prepared = 0;
    QString placeName() const override { return QStringLiteral("Videos"); }
    QString footnote() const override { return QStringLiteral("Videos you saved to the Videos folder stay there."); }
    bool keepsFiles() const override { return true; }
    runtime::Task<bool> prepare() override
    {
        ++prepared;
        co_return usable;
    }
    QString refusalText(const QString& appName) const override
    {
        return QStringLiteral("Couldn’t make the ") + appName + QStringLiteral(" folder in Videos.");
    }
    runtime::Task<YDExports::SavedExport> save(QUrl, QString) override { co_return YDExports::SavedExport{}; }
};

} // namespace Pellora::testing
