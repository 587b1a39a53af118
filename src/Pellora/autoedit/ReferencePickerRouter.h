#pragma once
// Where the "Edit Like a Video" sheet leads: the chosen reference back to the auto-edit
// sheet (closing this one), a removed reference forgotten there, the Photos and Files
// pickers through the import router, and closing.
//
//   auto router = std::make_shared<ReferencePickerRouter>(picked, forgot, importRouter);
//   router->sheet = navigation;
//
// Main thread only. The sheet is held weakly.

#include "Pellora/importing/ImportRouter.h"
#include "YDAutoEdits/AutoEditSetupValues.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace Pellora {

class ReferencePickerRouting {
public:
    virtual ~ReferencePickerRouting() = default;
    virtual void use(const YDAutoEdits::AutoEditReference& reference) = 0;
    virtual void forget(const QString& id) = 0;
    virtual void addFromPhotos(ImportRouter::Completion then) = 0;
    virtual void addFromFiles(ImportRouter::Completion then) = 0;
    virtual void close() = 0;
};

class ReferencePickerRouter final : public ReferencePickerRouting {
public:
    ReferencePickerRouter(std::function<void(YDAutoEdits::AutoEditReference)> picked, std::function<void(QString)> forgot,
                          std::shared_ptr<ImportRouter> videos)
        : picked(std::move(picked)), forgot(std::move(forgot)), videos(std::move(videos))
    {
    }

    void use(const YDAutoEdits::AutoEditReference& reference) override;
    void forget(const QString& id) override;
    void addFromPhotos(ImportRouter::Completion then) override;
    void addFromFiles(ImportRouter::Completion then) override;
    void close() override;

    const std::function<void(YDAutoEdits::AutoEditReference)> picked;
    const std::function<void(QString)> forgot;
    const std::shared_ptr<ImportRouter> videos;
    QPointer<ui::ViewController> sheet;
};

} // namespace Pellora
