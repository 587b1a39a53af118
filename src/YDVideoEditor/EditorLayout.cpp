#include "YDVideoEditor/EditorLayout.h"

namespace YDVideoEditor {

std::vector<EditorLayout::Constraint> EditorLayout::wideConstraints(WideViews) { return {}; }
EditorLayout::WideFrames EditorLayout::wideFrames(const std::vector<Constraint>&, const QRectF&, const QMarginsF&) { return {}; }
double EditorLayout::violation(const Constraint&, const WideFrames&, const QRectF&, const QMarginsF&) { return 0; }
QString debugName(EditorLayout::Item) { return {}; }

} // namespace YDVideoEditor
