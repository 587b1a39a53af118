#pragma once
// Follows one export the editor started through the export center's job lists and
// turns each list into the editor's progress: the fraction and time left while it runs,
// then the saved file's name and details, or the failure.
//
//   ExportProgressFollower follower(jobId, title, settings, project.aspect, clock);
//   for each new job list: if (auto progress = follower.progress(jobs)) show(*progress);
//                          else the job is gone (the export was cancelled)
//
// The time left is a straight line from the first point at or above 5 % to the current
// one, estimated once at least 3 s have passed; an interruption starts a new line.
//
// Main thread.

#include "YDExports/ExportDestination.h"
#include "YDExports/ExportJob.h"
#include "YDVideoEditor/host/EditorHostTypes.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace YDAutoEdits {

class ExportProgressFollower {
public:
    ExportProgressFollower(QString jobId, QString title, YDVideoEditModel::ExportSettings settings,
                           YDVideoEditModel::EditAspect aspect, std::function<QDateTime()> now);

    const QString& jobId() const { return jobId_; }

    // None when the list holds no job with the followed id.
    std::optional<YDVideoEditor::EditorExportProgress> progress(const std::vector<YDExports::ExportJob>& jobs);

private:
    struct Point {
        QDateTime date;
        double fraction = 0;
    };

    std::optional<int> secondsLeft(double fraction);
    QString runningFileName() const;
    QString runningDetail() const;
    QString savedDetail(const YDExports::ExportJob& job) const;

    QString jobId_;
    QString title_;
    YDVideoEditModel::ExportSettings settings_;
    YDVideoEditModel::EditAspect aspect_;
    std::function<QDateTime()> now_;
    std::optional<Point> lineFrom_;
};

// The folder name exports are saved in when the destination keeps them as files (the
// Videos folder); none for a library that takes them in (Photos).
std::optional<QString> fileFolderName(const YDExports::ExportDestination& destination);

} // namespace YDAutoEdits
