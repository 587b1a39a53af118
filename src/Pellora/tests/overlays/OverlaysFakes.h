/*
 * Stands in for the overlay screens' navigation without showing anything: a request appends its
 * arguments to a list and keeps its callback in a member, so a test can check what was asked and
 * then play the user by calling that callback. The lists grow with each call, while a callback
 * member holds the latest one and is empty until the first request.
 */
#pragma once
// The overlay library's fakes: a router that records what the model asks of it (the client
// whose state the test sends is Pellora_testing's).

#include "Pellora/overlays/OverlaysRouting.h"
#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <utility>
#include <vector>

namespace Pellora::testing {

class RecordingOverlaysRouter final : public OverlaysRouting {
public:
    void createOverlay(bool forVideo, std::optional<QString> suggestion, std::function<void(QString)> onAdded) override
    {
        created.emplace_back(forVideo, suggestion);
        // The member needs "this" because the parameter has the same name and hides it.
        this->onAdded = std::move(onAdded);
    }
    void respond(std::optional<QString> id) override { responses.push_back(std::move(id)); }
    // Goes through respond, so a cancel is recorded in responses as an answer of none and looks
    // the same as an explicit empty answer.
    void cancel() override { respond(std::nullopt); }
    void pickPhotos(int limit, std::function<void(PelloraCore::PreparedOverlay)> each) override
    {
        limits.push_back(limit);
        this->each = std::move(each);
    }
    void rename(QString name, std::function<void(QString)> completion) override
    {
        renamePrompts.push_back(name);
        submit = std::move(completion);
    }
    void confirmDelete(QString name, std::function<void()> confirm) override
    {
        deletePrompts.push_back(name);
        this->confirm = std::move(confirm);
    }
    void showChoices(QString title, std::vector<OverlayChoice> choices) override
    {
        choiceTitles.push_back(title);
        shownChoices = std::move(choices);
    }

    std::vector<std::pair<bool, std::optional<QString>>> created;
    std::function<void(QString)> onAdded;
    std::vector<std::optional<QString>> responses;
    std::vector<int> limits;
    std::function<void(PelloraCore::PreparedOverlay)> each;
    std::vector<QString> renamePrompts;
    std::function<void(QString)> submit;
    std::vector<QString> deletePrompts;
    std::function<void()> confirm;
    std::vector<QString> choiceTitles;
    std::vector<OverlayChoice> shownChoices;
};

} // namespace Pellora::testing
