#pragma once
// Inside the ui layer only: what a view's destructor tells the trait resolution, so the
// override it kept for the view is not handed to a later view that happens to get the
// same address.

class QWidget;

namespace ui::detail {

void forgetResolvedTraits(const QWidget* view);

} // namespace ui::detail
