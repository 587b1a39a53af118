#pragma once
// Stand-ins for what the export center runs on, for its tests: a renderer that reports
// scripted stages and waits at a gate the test opens, a folder destination, a project
// loader and background work that counts its tokens (the store of originals and the
// background time are DAVuvuvoziz_testing's).

#include "DAVuvuvoziz/testing/FakeBackgroundTime.h"
#include "DAVuvuvoziz/testing/FakeOriginalsStore.h"
#include "YDExports/ExportCenter.h"
#include "YDExports/ForegroundProcessing.h"

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Sleep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <chrono>
#include <exception>
#include <map>
#include <vector>

namespace YDExports::test {

using namespace std::chrono_literals;

// Work that waits until the test opens it; a cancelled waiter ends at once.
class Gate {
public:
    runtime::Task<void> wait()
    {
        if (!open_)
            co_await runtime::sleepFor(1s, clock_);
    }
    // Lets every waiter through, and every later one.
    void open()
    {
        open_ = true;
        clock_->advance(1s);
    }
    // Lets the present waiters through; later ones wait again.
    void pass() { clock_->advance(1s); }
    std::size_t waiting() const { return clock_->pendingCount(); }

private:
    std::shared_ptr<runtime::ManualClock> clock_ = std::make_shared<runtime::ManualClock>();
    bool open_ = false;
};

class FakeRenderer final : public EditRendering {
public:
    std::vector<RenderStage> stages = {RenderStage::gathering(0), RenderStage::rendering(0.5)};
    std::exception_ptr failure;
    YDVideoEditorCore::ExportReport report;
    Gate gate;
    bool waits = false;
    std::vector<YDVideoEditModel::EditProject> projects;
    std::vector<QUrl> outputs;

    runtime::Task<YDVideoEditorCore::ExportReport> render(YDVideoEditModel::EditProject project,
                                                          YDVideoEditModel::ExportSettings, QUrl to,
                                                          Progress progress) override
    {
        projects.push_back(project);
        outputs.push_back(to);
        for (const auto& stage : stages)
            progress(stage);
        if (waits)
            co_await gate.wait();
        if (failure)
            std::rethrow_exception(failure);
        QFile file(to.toLocalFile());
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the render");
        file.write("movie");
        co_return report;
    }
};

// Moves what it is given into its own folder under the file's own name.
class FakeDestination final : public ExportDestination {
public:
    explicit FakeDestination(QString folder) : folder_(std::move(folder)) { QDir().mkpath(folder_); }

    std::vector<QString> savedNames;
    std::exception_ptr failure;

    QString placeName() const override { return QStringLiteral("Movies"); }
    QString footnote() const override { return QStringLiteral("Videos you saved to Movies stay there."); }
    bool keepsFiles() const override { return true; }
    runtime::Task<bool> prepare() override { co_return true; }
    QString refusalText(const QString&) const override { return {}; }
    runtime::Task<SavedExport> save(QUrl file, QString) override
    {
        if (failure)
            std::rethrow_exception(failure);
        const QString name = QFileInfo(file.toLocalFile()).fileName();
        savedNames.push_back(name);
        const QString target = QDir(folder_).filePath(name);
        QFile::remove(target);
        if (!QFile::rename(file.toLocalFile(), target))
            throw std::runtime_error("cannot move the export");
        co_return SavedExport::file(QUrl::fromLocalFile(target));
    }

private:
    QString folder_;
};

class FakeProjects final : public ProjectLoading {
public:
    YDVideoEditModel::EditProject project;
    std::exception_ptr failure;
    std::vector<QString> loaded;

    runtime::Task<YDVideoEditModel::EditProject> load(QString editId) override
    {
        loaded.push_back(editId);
        if (failure)
            std::rethrow_exception(failure);
        co_return project;
    }
};

class FakeBackgroundWork final : public DAVuvuvoziz::BackgroundWork {
public:
    int begun = 0;
    int ended = 0;
    QUuid begin() override
    {
        ++begun;
        return QUuid::createUuid();
    }
    void end(const QUuid&) override { ++ended; }
};

// The center over these fakes in a scratch folder.
struct CenterFixture {
    QTemporaryDir folder;
    std::shared_ptr<FakeRenderer> renderer = std::make_shared<FakeRenderer>();
    std::shared_ptr<FakeDestination> destination = std::make_shared<FakeDestination>(folder.filePath("Movies"));
    std::shared_ptr<DAVuvuvoziz::test::FakeOriginalsStore> originals = std::make_shared<DAVuvuvoziz::test::FakeOriginalsStore>();
    std::shared_ptr<FakeProjects> projects = std::make_shared<FakeProjects>();
    std::shared_ptr<DAVuvuvoziz::test::FakeBackgroundTime> backgroundTime = std::make_shared<DAVuvuvoziz::test::FakeBackgroundTime>();
    std::shared_ptr<FakeBackgroundWork> background = std::make_shared<FakeBackgroundWork>();
    QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T09:30:00Z"), Qt::ISODate);
    bool waitsForConnection = true;

    QString jobsFolder() const { return folder.filePath("Exports"); }
    QString jobsFile() const { return folder.filePath("exports.json"); }

    ExportCenter::Dependencies dependencies()
    {
        return {.originals = originals,
                .destination = destination,
                .projects = projects,
                .renderer = renderer,
                .scheduler = std::make_shared<ForegroundProcessing>(),
                .backgroundTime = backgroundTime,
                .background = background,
                .store = ExportJobsFile(jobsFile()),
                .directory = jobsFolder(),
                .now = [this] { return now; },
                .describe =
                    [](std::exception_ptr error) {
                        try {
                            std::rethrow_exception(error);
                        } catch (const RUZadedaDUR::APIFailure& failure) {
                            return failure.kind() == RUZadedaDUR::APIFailure::Kind::offline
                                ? QStringLiteral("You're offline.")
                                : QStringLiteral("The service said no.");
                        } catch (...) {
                            return QStringLiteral("Something went wrong.");
                        }
                    },
                .waitsForConnection = waitsForConnection};
    }

    std::shared_ptr<ExportCenter> makeCenter()
    {
        auto center = ExportCenter::make(dependencies());
        center->start();
        center->resume();
        return center;
    }

    // A local file standing in for a clip's original.
    QUrl original(const QString& clipId, const QString& name)
    {
        const QString path = folder.filePath("cache/" + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("original");
        const QUrl url = QUrl::fromLocalFile(path);
        originals->files.insert(clipId, url);
        return url;
    }
};

} // namespace YDExports::test
