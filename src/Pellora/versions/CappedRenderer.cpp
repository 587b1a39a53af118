/*
 * Works out the sources a project uses, picks the export settings from them, then hands project,
 * settings, target and progress to the wrapped renderer and awaits its report.
 */
#include "Pellora/versions/CappedRenderer.h"

#include "YDAutoEdits/models/EditProjectLoader.h"

namespace Pellora {

CappedRenderer::CappedRenderer(std::shared_ptr<YDExports::EditRendering> renderer,
                               PelloraCore::CloudCopies cloudCopies)
    : renderer_(std::move(renderer))
    , cloudCopies_(std::move(cloudCopies))
{
}

YDVideoEditModel::ExportSettings CappedRenderer::capped(const YDVideoEditModel::EditProject& project,
                                                        YDVideoEditModel::ExportSettings settings) const
{
    const QSet<QString> used = YDAutoEdits::sourceIdStrings(project);
    const std::set<QString> sources(used.begin(), used.end());
    // One such source among many is enough, and only the resolution is overwritten; the other
    // settings stay as asked.
    if (!cloudCopies_.withoutOriginals(sources).empty())
        settings.resolution = YDVideoEditModel::ExportSettings::Resolution::p720;
    return settings;
}

// The arguments come by value, so the coroutine owns them across its suspensions.
runtime::Task<YDVideoEditorCore::ExportReport> CappedRenderer::render(YDVideoEditModel::EditProject project,
                                                                      YDVideoEditModel::ExportSettings settings,
                                                                      QUrl to, Progress progress)
{
    co_await runtime::resumeOnMain();
    // Must come before the next line, which moves the project away.
    const auto settingsToUse = capped(project, settings);
    co_return co_await renderer_->render(std::move(project), settingsToUse, std::move(to), std::move(progress));
}

} // namespace Pellora
