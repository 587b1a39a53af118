#pragma once
// What the editor asks the service about captions: which words of an edit's captions to
// emphasise, and with which emoji. The caller fills each word's source, index and text;
// the marks come back as the service sent them.
//
//   std::shared_ptr<CaptionsAPIProtocol> captions = std::make_shared<LiveCaptionsAPI>(client);
//   const auto marks = co_await captions->getCaptionEmphasis(editId, words);
//
// Called on the main thread; fails with APIFailure only.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"

#include <vector>

#include <QString>

namespace PelloraCore {

class CaptionsAPIProtocol {
public:
    virtual ~CaptionsAPIProtocol() = default;

    virtual runtime::Task<std::vector<PelloraAPIContract::Components::Schemas::EmphasisMark>> getCaptionEmphasis(
        QString editId, std::vector<PelloraAPIContract::Components::Schemas::EmphasisWord> words) = 0;
};

} // namespace PelloraCore
