#pragma once
// The signed-in home of the shell's tests: it records what it is asked to open, an edit's
// editor as that edit's destination.

#include "Pellora/shell/AppRoot.h"

#include <vector>

namespace Pellora::testing {

class RecordingHome final : public ui::ViewController, public SignedInHome {
public:
    ui::ViewController* controller() override { return this; }
    void open(const PelloraPushDestination& destination) override { opened.push_back(destination); }
    void presentEditor(const QString& editId) override { opened.push_back(PelloraPushDestination::edit(editId)); }
    std::vector<PelloraPushDestination> opened;
};

} // namespace Pellora::testing
