#pragma once
// The export tool: picks the resolution and frame rate, shows the length and an
// estimated size, refuses an edit without clips, hands the export to the host and, with
// an export destination, follows its progress, result, failure and cancellation in a
// dialog (else the sheet closes and a toast says it started). Main thread.

#include "YDVideoEditor/host/EditorHostTypes.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/host/ExportProgressViews.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/panels/PanelSettingRows.h"
#include "platform/runtime/Task.h"

#include <QSet>
#include <memory>

namespace YDVideoEditor {

class ExportHost {
public:
    virtual ~ExportHost() = default;
    virtual QSet<QUuid> cloudCopySources() const = 0;
    virtual const VideoEditorConfiguration& configuration() const = 0;
    // Hands the export to the host; false when no one took it (no delegate).
    virtual bool startExport(const YDVideoEditModel::EditProject& project,
                             const YDVideoEditModel::ExportSettings& settings) = 0;
    virtual void cancelExport() = 0;
    virtual void showExportedFile() = 0;
    virtual void findOriginals(EditorOriginalsMoment moment) = 0;
};

class ExportController : public std::enable_shared_from_this<ExportController> {
public:
    using Resolution = YDVideoEditModel::ExportSettings::Resolution;

    // `captionsStillComing` tells whether a new take's captions are still on their way.
    ExportController(EditorContext context, EditorSheetHost* sheets, std::function<bool()> captionsStillComing);
    // Stops a measure of the picture under way.
    ~ExportController();
    std::weak_ptr<ExportHost> host;

    YDVideoEditModel::ExportSettings wanted = YDVideoEditModel::ExportSettings::standard;
    const std::optional<EditorExportProgress>& running() const { return running_; }
    EditorPanelController* dialog() const { return dialog_; }

    void open();
    void progressChanged(const EditorExportProgress& progress);
    YDVideoEditModel::ExportSettings effectiveSettings() const;
    std::optional<std::pair<EditorCloudCopies, int>> activeCloudCopies() const;
    EditorPanelController* makePanel();
    EditorPanelController* makeDialog();
    void start();
    void cancel(EditorPanelController* panel);
    void showExportedFile();
    // The size text: "—" below a byte, else "~" and the file size.
    static QString sizeText(std::int64_t bytes);
    // The expected size of an export of the edit: its picture as measured for these
    // settings once the sheet has measured it (a few windows of it encoded as the export
    // encodes them, a matter of seconds), else as its clips' sources suggest; its
    // captions for as long as they show; its sound.
    std::int64_t estimatedBytes(const YDVideoEditModel::EditProject& project,
                                const YDVideoEditModel::ExportSettings& settings) const;
    static QString resolutionText(Resolution resolution);

    // The rows of the last export sheet built.
    struct SheetRows;
    const std::shared_ptr<SheetRows>& sheetRows() const { return rows_; }

private:
    struct DialogRows;
    std::vector<QWidget*> settingsRows(const std::optional<QString>& message);
    void refreshRows(const std::shared_ptr<SheetRows>& rows, EditorPanelController* panel);
    void refreshDialog(const std::shared_ptr<DialogRows>& rows);
    void startInDialog();
    void showState(const std::optional<EditorExportProgress>& state, EditorPanelController* dialog);
    void dialogDismissed(EditorPanelController* panel);
    void findOriginalsFromNote();
    bool canFindOriginals() const;
    void refit(EditorPanelController* panel);
    static void dismissPanel(EditorPanelController* panel);
    // Measures the picture of `project` at `settings` off the main thread, unless it is
    // measured or being measured; `measured` runs once it is (the newest call's).
    void measurePicture(const YDVideoEditModel::EditProject& project, const YDVideoEditModel::ExportSettings& settings,
                        std::function<void()> measured);
    void stopMeasuring();

    EditorContext context_;
    EditorSheetHost* sheets_;
    std::function<bool()> captionsStillComing_;
    std::shared_ptr<SheetRows> rows_;
    std::optional<EditorExportProgress> running_;
    QPointer<EditorPanelController> dialog_;
    struct MeasuredPicture {
        YDVideoEditModel::EditProject project;
        YDVideoEditModel::ExportSettings settings;
        std::int64_t bytes = 0;
    };
    std::optional<MeasuredPicture> measured_;
    std::optional<std::pair<YDVideoEditModel::EditProject, YDVideoEditModel::ExportSettings>> measuring_;
    std::optional<runtime::TaskHandle<void>> measuringTask_;
    std::function<void()> remeasured_;
};

struct ExportController::SheetRows {
    enum class Setting { resolution, frameRate };
    std::function<void()> onToggle;
    bool picksResolution = true;
    PanelValueRow* resolution;
    PanelChoicesRow* resolutions;
    PanelValueRow* frameRate;
    PanelChoicesRow* frameRates;
    PanelValueRow* length;
    PanelValueRow* size;
    std::optional<Setting> open;

    SheetRows(const EditorTheme& theme, bool picksResolution);
    void update(const YDVideoEditModel::ExportSettings& settings, std::int64_t estimate, double duration);
};

} // namespace YDVideoEditor
