#pragma once
// The export pack of one edit: the edit in 9:16, 4:5 and 1:1, each with and without its
// captions. The model reads the edit, keeps which of the six videos the user wants,
// tells the quality model the cloud-copy count and the videos to come, and on export
// queues one job per chosen video in the export center, each a copy of the edit's
// project with only its shape and captions switch changed.
//
//   auto model = ExportPackViewModel::create({.editId = id, .edits = edits, ...});
//   co_await model->load();
//   model->toggle(ExportPackVideo{EditAspect::ratio1x1, false});
//   co_await model->exportPack();
//
// Main thread only. `load` and `exportPack` suspend only while the document is read and
// while the destination prepares; one export at a time (isExporting is set first).

#include "Pellora/versions/ExportQualityModel.h"
#include "PelloraCore/footage/CloudCopies.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "YDAutoEdits/EditsRouting.h"
#include "YDExports/ExportCenter.h"
#include "YDExports/ExportDestination.h"

#include <set>

namespace Pellora {

struct ExportPackVideo {
    YDVideoEditModel::EditAspect aspect = YDVideoEditModel::EditAspect::ratio9x16;
    bool hasCaptions = true;

    // The six videos, in the order of the tiles and of the jobs.
    static const std::vector<ExportPackVideo>& all();
    // "Trip · 4:5", "Trip · 4:5 · no captions".
    QString title(const QString& editName) const;

    bool operator==(const ExportPackVideo&) const = default;
    auto operator<=>(const ExportPackVideo&) const = default;
};

class ExportPackRouting {
public:
    virtual ~ExportPackRouting() = default;
    virtual void close() = 0;
    // Closes the sheet, then shows the text through the opener.
    virtual void finish(QString text, YDAutoEdits::EditorNoticeTone tone) = 0;
    virtual void showNewerEdit() = 0;
};

class ExportPackViewModel : public std::enable_shared_from_this<ExportPackViewModel> {
public:
    struct Phase {
        enum class Kind { loading, ready, failed };
        Kind kind = Kind::loading;
        QString message; // failed

        static Phase loading() { return {}; }
        static Phase ready() { return {Kind::ready, {}}; }
        static Phase failed(QString message) { return {Kind::failed, std::move(message)}; }
        bool operator==(const Phase&) const = default;
    };

    struct State {
        Phase phase;
        QString name;
        std::set<ExportPackVideo> chosen;
        bool isExporting = false;

        bool operator==(const State&) const = default;
    };

    struct Dependencies {
        QString editId;
        std::shared_ptr<YDAutoEdits::EditDocumentStoring> edits;
        std::shared_ptr<YDExports::ExportCenterProtocol> exports;
        std::shared_ptr<YDExports::ExportDestination> destination;
        std::shared_ptr<ExportQualityModel> quality;
        PelloraCore::CloudCopies cloudCopies;
        std::shared_ptr<ExportPackRouting> router;
        std::function<QString(std::exception_ptr)> describe;
        QString appName;
    };

    static std::shared_ptr<ExportPackViewModel> create(Dependencies dependencies);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    const Dependencies& dependencies() const { return dependencies_; }

    runtime::Task<void> load();
    void toggle(const ExportPackVideo& video);
    // The chosen videos in pack order.
    std::vector<ExportPackVideo> chosenInOrder() const;
    runtime::Task<void> exportPack();

    // "Saving to Videos in the background." or "Saving 6 videos to Videos, one after another."
    static QString savingText(int count, const QString& placeName);

private:
    explicit ExportPackViewModel(Dependencies dependencies);
    void refreshVideos();
    void update(const std::function<void(State&)>& change);

    Dependencies dependencies_;
    runtime::CurrentValueSubject<State> state_;
    std::optional<YDVideoEditModel::EditProject> project_;
};

} // namespace Pellora
