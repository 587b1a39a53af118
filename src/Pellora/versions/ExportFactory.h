#pragma once
// Builds the two export sheets, each with its models and its router, inside a navigation
// controller the caller presents: the Export sheet for one or several edits (medium and
// large detents) and the export pack of one edit (large only). The routers close the
// sheet and hand results to the opener only after it has gone.
//
//   ExportFactory factory{{.edits = edits, .exports = center, ...}};
//   caller->present(factory.makeExport(ids, sourceIds, [](ExportSettingsChoice c) { ... }), true);
//
// Main thread only. A sheet swiped away leaves routers whose operations do nothing.

#include "Pellora/versions/ExportPackViewModel.h"
#include "Pellora/versions/ExportViewController.h"
#include "PelloraCore/footage/CloudCopies.h"
#include "YDAutoEdits/EditsScope.h"

#include <QPointer>

namespace Pellora {

class ExportRouter final : public ExportRouting {
public:
    ExportRouter(PelloraUI::ComponentTheme theme, std::function<void(YDAutoEdits::ExportSettingsChoice)> onExport);

    void close() override;
    void exportWith(YDVideoEditModel::ExportSettings settings) override;

    QPointer<ui::ViewController> navigation;

private:
    PelloraUI::ComponentTheme theme_;
    std::function<void(YDAutoEdits::ExportSettingsChoice)> onExport_;
};

class ExportPackRouter final : public ExportPackRouting {
public:
    ExportPackRouter(PelloraUI::ComponentTheme theme, std::function<void()> update,
                     std::function<void(QString, YDAutoEdits::EditorNoticeTone)> say);

    void close() override;
    void finish(QString text, YDAutoEdits::EditorNoticeTone tone) override;
    void showNewerEdit() override;

    QPointer<ui::ViewController> navigation;

private:
    PelloraUI::ComponentTheme theme_;
    std::function<void()> update_;
    std::function<void(QString, YDAutoEdits::EditorNoticeTone)> say_;
};

struct ExportFactory {
    struct Dependencies {
        std::shared_ptr<YDAutoEdits::EditsClientProtocol> edits;
        std::shared_ptr<YDExports::ExportCenterProtocol> exports;
        std::shared_ptr<YDExports::ExportDestination> destination;
        PelloraCore::CloudCopies cloudCopies;
        std::shared_ptr<defaults::Store> defaults;
        std::function<void()> update; // only while the updater runs
        PelloraUI::ComponentTheme theme;
    };

    Dependencies dependencies;

    ui::ViewController* makeExport(std::vector<QString> editIds, std::set<QString> sourceIds,
                                   std::function<void(YDAutoEdits::ExportSettingsChoice)> onExport) const;
    ui::ViewController* makeExportPack(QString editId,
                                       std::function<void(QString, YDAutoEdits::EditorNoticeTone)> say) const;

    // The length and shape of each edit, in order; unreadable when any read fails.
    static runtime::Task<ExportVideos> loadVideos(std::shared_ptr<YDAutoEdits::EditDocumentStoring> edits,
                                                  std::vector<QString> editIds);
};

} // namespace Pellora
