#pragma once
// The groups of the transfers list, in display order: uploads still moving, saves still
// moving, and everything finished. A row's group follows only its kind and its tone: a
// failed or waiting transfer stays with the running ones.
//
//   for (const auto& group : TransfersSections::groups(model->state())) draw(group.section, group.rows);
//
// Pure values; any thread.

#include "YDExports/TransfersViewModel.h"

#include <vector>

namespace Pellora {

enum class TransfersSection { uploading, saving, done };

struct TransfersGroup {
    TransfersSection section = TransfersSection::uploading;
    std::vector<YDExports::TransferRowModel> rows;
};

namespace TransfersSections {
// The non-empty groups in the order uploading, saving, done. Row ids are unique across
// the list: a second row with an id already listed is left out and logged.
std::vector<TransfersGroup> groups(const YDExports::TransfersViewModel::State& state);
} // namespace TransfersSections

} // namespace Pellora
