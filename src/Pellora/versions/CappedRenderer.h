#pragma once
// The export center's renderer with the cloud-copy cap: an edit that uses any source
// without its original on this computer renders at 720p, whatever was asked; anything
// else passes through to the wrapped renderer unchanged, as does its result or failure.
//
//   auto capped = std::make_shared<CappedRenderer>(editRenderer, cloudCopies);
//   ExportCenter center(..., capped, ...);
//
// The check runs on the main thread; the wrapper keeps no state between renders.

#include "PelloraCore/footage/CloudCopies.h"
#include "YDExports/EditRendering.h"

#include <memory>

namespace Pellora {

class CappedRenderer final : public YDExports::EditRendering {
public:
    CappedRenderer(std::shared_ptr<YDExports::EditRendering> renderer, PelloraCore::CloudCopies cloudCopies);

    runtime::Task<YDVideoEditorCore::ExportReport> render(YDVideoEditModel::EditProject project,
                                                          YDVideoEditModel::ExportSettings settings, QUrl to,
                                                          Progress progress) override;

    // The settings a project renders at: `settings` with 720p when a source is a cloud copy.
    YDVideoEditModel::ExportSettings capped(const YDVideoEditModel::EditProject& project,
                                            YDVideoEditModel::ExportSettings settings) const;

private:
    std::shared_ptr<YDExports::EditRendering> renderer_;
    PelloraCore::CloudCopies cloudCopies_;
};

} // namespace Pellora
