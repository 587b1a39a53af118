#pragma once
// The scripts screens' stack: a ui::StackView that arranges its views again whenever one
// of them asks (its text changed, it was shown or hidden, it grew) and then tells the
// view around it, so a change deep inside a form reaches the scroll view that holds it.
//
//   auto* column = ScriptsStack::vertical(18);
//   column->addArrangedSubview(editor);
//
// Main thread only.

#include "platform/ui/parts/StackView.h"

namespace YDScripts {

class ScriptsStack : public ui::StackView {
public:
    using ui::StackView::StackView;

    static ScriptsStack* vertical(double spacing);
    static ScriptsStack* horizontal(double spacing);

protected:
    bool event(QEvent* event) override;
};

} // namespace YDScripts
