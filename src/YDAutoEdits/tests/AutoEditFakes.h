#pragma once
// Doubles for the auto-edit tests: a background-work counter, an edits store whose
// creations wait for the test (the edits store is YDAutoEdits_testing's, the upload
// center DAVuvuvoziz_testing's), a clip catalog the test fills and a sheet router that
// records what it was told.

#include "DAVuvuvoziz/testing/FakeUploadCenter.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "YDAutoEdits/models/AutoEditViewModel.h"
#include "YDAutoEdits/testing/FakeEditsClient.h"
#include "platform/runtime/Subject.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDAutoEdits::test {

class FakeBackgroundWork final : public DAVuvuvoziz::BackgroundWork {
public:
    QUuid begin() override
    {
        const QUuid token = QUuid::createUuid();
        live.insert(token);
        ++begun;
        return token;
    }
    void end(const QUuid& token) override { live.remove(token); }

    QSet<QUuid> live;
    int begun = 0;
};

// The edits store of these tests: every create waits until the test answers it, the
// rest answers at once.
inline std::shared_ptr<FakeEditsClient> editsHoldingCreates()
{
    auto store = std::make_shared<FakeEditsClient>();
    store->holdsCreates = true;
    return store;
}

// Clips it knows by id (`clips`), each in the video `clipVideo` names, video titles by id.
class FakeCatalog final : public ClipCatalog {
public:
    bool loaded = true;
    QHash<QString, ClipInfo> clips;
    QHash<QString, QString> clipVideo;
    QHash<QString, QString> titles;
    runtime::PassthroughSubject<std::monostate> subject;

    bool isLoaded() const override { return loaded; }
    runtime::Publisher<std::monostate> changes() const override { return subject.publisher(); }
    std::optional<ClipInfo> clipInfo(const QString& id) const override
    {
        return clips.contains(id) ? std::optional<ClipInfo>(clips.value(id)) : std::nullopt;
    }
    std::optional<QString> groupId(const std::vector<QString>& ids) const override
    {
        std::optional<QString> group;
        for (const QString& id : ids) {
            if (!clipVideo.contains(id) || (group && *group != clipVideo.value(id)))
                return std::nullopt;
            group = clipVideo.value(id);
        }
        return group;
    }
    std::optional<QString> groupTitle(const QString& id) const override
    {
        return titles.contains(id) ? std::optional<QString>(titles.value(id)) : std::nullopt;
    }
};

// Every call by name in `calls` ("say: " and the text for `say`), the ids of the last
// start or re-cut, and a group choice kept for the test to answer.
class FakeRouter final : public AutoEditRouting {
public:
    std::vector<QString> calls;
    std::vector<QString> lastIds;
    bool lastWaiting = false;
    std::vector<QString> picks;
    std::function<void(std::optional<QString>)> pendingChoice;

    void chooseGroup(std::optional<QString>, std::function<void(std::optional<QString>)> chosen) override
    {
        pendingChoice = std::move(chosen);
    }
    runtime::Task<std::vector<QString>> pickClips(std::optional<QString>, QSet<QString>) override { co_return picks; }
    void showAdvanced(std::shared_ptr<AutoEditViewModel>) override { calls.push_back("advanced"); }
    void close() override { calls.push_back("close"); }
    void started(std::vector<QString> ids) override
    {
        calls.push_back("started");
        lastIds = ids;
    }
    void queued() override { calls.push_back("queued"); }
    void finishRecut(std::vector<QString> ids, bool waiting) override
    {
        calls.push_back("finishRecut");
        lastIds = ids;
        lastWaiting = waiting;
    }
    void say(QString text) override { calls.push_back("say: " + text); }
};

} // namespace YDAutoEdits::test
