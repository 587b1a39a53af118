#include "YDVideoEditor/features/EditorFeature.h"

#include "YDVideoEditor/preview/SafeZonePreview.h"

namespace YDVideoEditor {

// Each loop walks a copy: a plug-in reacting to an event may not change who hears it.
void EditorFeatureList::refresh() const
{
    for (const auto& feature : std::vector(features_))
        feature->refresh();
}

void EditorFeatureList::projectChanged(bool interactive) const
{
    for (const auto& feature : std::vector(features_))
        feature->projectChanged(interactive);
}

void EditorFeatureList::selectionChanged() const
{
    for (const auto& feature : std::vector(features_))
        feature->selectionChanged();
}

void EditorFeatureList::playingChanged(bool playing) const
{
    for (const auto& feature : std::vector(features_))
        feature->playingChanged(playing);
}

void EditorFeatureList::panelsChanged(bool covered) const
{
    for (const auto& feature : std::vector(features_))
        feature->panelsChanged(covered);
}

void SafeZoneFeature::projectChanged(bool /*interactive*/)
{
    if (preview_)
        preview_->refresh();
}

} // namespace YDVideoEditor
