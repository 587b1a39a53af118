#pragma once
// The export center of a test. It publishes the jobs the test sends (`list`, `show`),
// queues nothing itself and records what it is asked: each edit export (answered
// "job-<n>", counted from 1), and each retry, cancel and clear, in fields and as lines in
// `calls` ("retry <id>", "cancel <id>", "clear").
//
//   auto exports = std::make_shared<YDExports::test::FakeExportCenter>();
//   exports->show({job});                      // the list the code under test reads
//   ... the code under test cancels ...
//   EXPECT_EQ(exports->cancelled, std::vector<QString>{job.id});
//
// Main thread only, as the interface.

#include "YDExports/ExportCenter.h"
#include "platform/runtime/Subject.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace YDExports::test {

class FakeExportCenter final : public ExportCenterProtocol {
public:
    std::vector<ExportJob> jobs() const override { return list.value(); }
    runtime::Publisher<std::vector<ExportJob>> jobsPublisher() const override { return list.publisher(); }
    void start() override {}
    void exportClips(std::vector<DAVuvuvoziz::OriginalSpec>) override {}
    QString exportEdit(QString editId, QString title, std::optional<YDVideoEditModel::EditProject> project,
                       YDVideoEditModel::ExportSettings settings) override;
    void retry(const QString& id) override;
    void cancel(const QString& id) override;
    void clearFinished() override;
    void resumeInterrupted() override {}
    void pause() override {}
    void resume() override {}
    void wipe() override {}

    // Sends the jobs to the subscribers.
    void show(std::vector<ExportJob> jobs) { list.send(std::move(jobs)); }
    // The title of every edit export, in order.
    QStringList titles() const;

    runtime::CurrentValueSubject<std::vector<ExportJob>> list{std::vector<ExportJob>{}};

    // What the calls left.
    struct Queued {
        QString editId;
        QString title;
        std::optional<YDVideoEditModel::EditProject> project;
        YDVideoEditModel::ExportSettings settings;
        bool operator==(const Queued&) const = default;
    };
    std::vector<Queued> queued;
    std::vector<QString> retried;
    std::vector<QString> cancelled;
    int cleared = 0;
    QStringList calls;
};

} // namespace YDExports::test
