#pragma once
// The overlay library's fakes: a client whose state the test sends and whose searches,
// refreshes and edits it answers and counts, and a router that records what the model
// asks of it.

#include "Pellora/overlays/OverlaysRouting.h"
#include "Pellora/synced/OverlaysClientProtocol.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <utility>
#include <vector>

namespace Pellora::testing {

class ScriptedOverlays final : public OverlaysClientProtocol {
public:
    OverlaysState state() const override { return subject.value(); }
    runtime::Publisher<OverlaysState> statePublisher() const override { return subject.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override
    {
        ++refreshes;
        co_return;
    }
    std::optional<QString> upload(const PreparedOverlay& picture) override
    {
        uploads.push_back(picture);
        if (!signedIn)
            return std::nullopt;
        return QStringLiteral("new-%1").arg(uploads.size());
    }
    bool upload(const PreparedOverlay& picture, const QString&) override
    {
        uploads.push_back(picture);
        return signedIn;
    }
    void retryUpload(const QString& id) override { retried.push_back(id); }
    runtime::Task<void> rename(QString id, QString name) override
    {
        renamed.emplace_back(id, name);
        if (editFailure)
            throw *editFailure;
        co_return;
    }
    runtime::Task<void> delete_(QString id) override
    {
        deleted.push_back(id);
        if (editFailure)
            throw *editFailure;
        co_return;
    }
    runtime::Task<std::vector<Overlay>> search(QString query, OverlaySearchMode mode) override
    {
        searches.emplace_back(query, mode);
        co_return co_await answer(query, mode);
    }

    void send(OverlaysState state) { subject.send(std::move(state)); }

    runtime::CurrentValueSubject<OverlaysState> subject{OverlaysState{}};
    std::function<runtime::Task<std::vector<Overlay>>(QString, OverlaySearchMode)> answer =
        [](QString, OverlaySearchMode) -> runtime::Task<std::vector<Overlay>> { co_return std::vector<Overlay>{}; };
    std::optional<RUZadedaDUR::APIFailure> editFailure;
    bool signedIn = true;
    int refreshes = 0;
    std::vector<PreparedOverlay> uploads;
    std::vector<QString> retried;
    std::vector<std::pair<QString, QString>> renamed;
    std::vector<QString> deleted;
    std::vector<std::pair<QString, OverlaySearchMode>> searches;
};

class RecordingOverlaysRouter final : public OverlaysRouting {
public:
    void createOverlay(bool forVideo, std::optional<QString> suggestion, std::function<void(QString)> onAdded) override
    {
        created.emplace_back(forVideo, suggestion);
        this->onAdded = std::move(onAdded);
    }
    void respond(std::optional<QString> id) override { responses.push_back(std::move(id)); }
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
