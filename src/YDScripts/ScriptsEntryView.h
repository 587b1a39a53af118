#pragma once
// The scripts entry card of a video: what the entry model's state says about writing
// scripts for it, drawn in the feature's style. It holds the model and draws its states;
// until the feature's screens arrive it takes no room.
//
//   auto* entry = new ScriptsEntryView(scripts->viewModel, scripts->style);
//
// Main thread only.

#include "YDScripts/ScriptsEntryViewModel.h"
#include "YDScripts/ScriptsStyle.h"
#include "platform/ui/View.h"

#include <memory>

namespace YDScripts {

class ScriptsEntryView final : public ui::View {
public:
    ScriptsEntryView(std::shared_ptr<ScriptsEntryViewModel> viewModel, ScriptsStyle style);

    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), 0); }

    const std::shared_ptr<ScriptsEntryViewModel> viewModel;
    const ScriptsStyle style;
};

} // namespace YDScripts
