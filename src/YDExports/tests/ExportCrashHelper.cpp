// Exports the rig's edit until the crash test kills it: `helper <work> <point> <fd>`.
//   "rendering": queues the edit, says "reached" once the render proper reports, and
//   goes on rendering until it is killed.

#include "YDExports/tests/ExportRig.h"

#include "platform/runtime/testing/CrashChild.h"

#include <QGuiApplication>

#include <cstdlib>
#include <string>

using namespace YDExports;
using namespace YDExports::test;

namespace {

// Says "reached" at the first stage of the render proper.
class Watching final : public EditRendering {
public:
    explicit Watching(std::shared_ptr<EditRendering> inner) : inner_(std::move(inner)) {}
    runtime::Task<YDVideoEditorCore::ExportReport> render(YDVideoEditModel::EditProject project,
                                                          YDVideoEditModel::ExportSettings settings, QUrl to,
                                                          Progress progress) override
    {
        co_return co_await inner_->render(std::move(project), settings, std::move(to), [progress](RenderStage stage) {
            static bool told = false;
            if (stage.kind == RenderStage::Kind::rendering && stage.fraction > 0 && !told) {
                told = true;
                runtime::test::tellParent("reached");
            }
            progress(stage);
        });
    }

private:
    std::shared_ptr<EditRendering> inner_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    runtime::test::setParentFd(std::atoi(argv[3]));
    ExportRig rig(QString::fromLocal8Bit(argv[1]));
    if (std::string(argv[2]) != "rendering")
        return 2;
    auto center = ExportCenter::make(rig.dependencies(std::make_shared<Watching>(rig.renderer())));
    center->start();
    center->resume();
    center->exportEdit("edit-1", "Three tips", rigProject(),
                       YDVideoEditModel::ExportSettings(YDVideoEditModel::ExportSettings::Resolution::p1080, 30));
    return application.exec();
}
