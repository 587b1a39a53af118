#include "YDVideoEditor/SafeZonePreview.h"

namespace YDVideoEditor {

std::shared_ptr<SafeZonePreview> SafeZonePreview::make(const EditorContext&) { return nullptr; }

SafeZonePreview::SafeZonePreview(EditorContext context) : context_(std::move(context)) {}

void SafeZonePreview::refresh() {}
void SafeZonePreview::cycle() {}
void SafeZonePreview::announceChoice(std::optional<Platform>) {}

} // namespace YDVideoEditor
