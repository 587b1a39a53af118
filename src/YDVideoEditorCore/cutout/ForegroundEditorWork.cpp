#include "YDVideoEditorCore/cutout/EditorBackgroundWork.h"

namespace YDVideoEditorCore {

namespace {

// Keeps nothing: the expiry action is dropped, as a foreground run never expires.
class ForegroundEditorRun : public EditorBackgroundRun {
public:
    void report(const QString&, double) override {}
    void setExpiryHandler(std::function<void()>) override {}
    void finish(bool) override {}
};

} // namespace

std::shared_ptr<EditorBackgroundRun> ForegroundEditorWork::begin(const QString&, const QString&) {
    return std::make_shared<ForegroundEditorRun>();
}

} // namespace YDVideoEditorCore
