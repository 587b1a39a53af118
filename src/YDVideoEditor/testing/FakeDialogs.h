#pragma once
// Dialogs for tests of the editor: every alert asked for is recorded, and the controller
// handed back is a plain view controller that shows nothing. A test answers a dialog by
// performing one of the recorded alert's actions (answer()). Main thread.
//
//     auto dialogs = std::make_shared<FakeDialogs>();
//     ... the editor asks to close ...
//     dialogs->answer("editor.close.discard");

#include "YDPresentationUI/YDAlert.h"

#include <vector>

namespace YDVideoEditor::testing {

class FakeDialogs : public YDPresentationUI::YDDialogs {
public:
    ui::ViewController* controller(const YDPresentationUI::YDAlert& alert) const override;

    const std::vector<YDPresentationUI::YDAlert>& alerts() const { return alerts_; }
    // Performs the action with that accessibility identifier of the latest alert that has
    // one; false when none has.
    bool answer(const QString& actionIdentifier, const std::optional<QString>& text = std::nullopt) const;

private:
    mutable std::vector<YDPresentationUI::YDAlert> alerts_;
};

} // namespace YDVideoEditor::testing
