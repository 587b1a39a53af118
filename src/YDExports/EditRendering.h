#pragma once
// The render interface of exports: an edit project into a movie file, with the stages
// it goes through reported on the main thread. EditRenderer is the implementation; the
// application wraps it in its resolution cap.
//
//   ExportReport report = co_await renderer->render(project, settings, output,
//       [](RenderStage stage) { job.apply(stage); });
//
// Stages: gathering from 0 upward, then removingBackgrounds from 0 upward only when
// backgrounds are removed, then rendering with the video renderer's fractions. A stage
// may arrive after the render returned. RenderInterrupted: the render failed while the
// application was in the background and is worth running again once it is in front.

#include "YDVideoEditorCore/report/ExportReport.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "platform/runtime/Task.h"

#include <exception>
#include <functional>

#include <QUrl>

namespace YDExports {

struct RenderStage {
    enum class Kind { gathering, removingBackgrounds, rendering };
    Kind kind = Kind::gathering;
    double fraction = 0; // 0...1

    static RenderStage gathering(double fraction) { return {Kind::gathering, fraction}; }
    static RenderStage removingBackgrounds(double fraction) { return {Kind::removingBackgrounds, fraction}; }
    static RenderStage rendering(double fraction) { return {Kind::rendering, fraction}; }

    friend bool operator==(const RenderStage&, const RenderStage&) = default;
};

class RenderInterrupted : public std::exception {
public:
    const char* what() const noexcept override { return "The render stopped while the app was in the background."; }
};

class EditRendering {
public:
    using Progress = std::function<void(RenderStage)>;

    virtual ~EditRendering() = default;
    // `to`: the movie to write; its folder exists. `progress` runs on the main thread.
    virtual runtime::Task<YDVideoEditorCore::ExportReport> render(YDVideoEditModel::EditProject project,
                                                                  YDVideoEditModel::ExportSettings settings, QUrl to,
                                                                  Progress progress) = 0;
};

} // namespace YDExports
