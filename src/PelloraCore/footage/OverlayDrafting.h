#pragma once
// What the create-overlay sheet asks the service about AI overlay drafts: the image
// models on offer, one picture drawn from a description (a draft), a batch of pictures
// from one description over several models, and reading drafts and batches back while
// they are drawn. Ids are chosen on this device and sent with the create requests.
// Following a draft until it is ready is the caller's business.
//
//   std::shared_ptr<OverlayBatchDrafting> drafts = std::make_shared<LiveOverlayDrafts>(client);
//   const auto draft = co_await drafts->createDraft(QUuid::createUuid(), words, menu.models[0].key);
//
// Called on the main thread; fails with APIFailure only. Calls may overlap.

#include "platform/runtime/Task.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

namespace PelloraCore {

struct OverlayModelChoice {
    QString key; // what the create requests send as their model
    QString name;
    QString line;
    std::int64_t seconds = 0;

    bool operator==(const OverlayModelChoice&) const = default;
};

struct OverlayModelMenu {
    std::vector<OverlayModelChoice> models;

    bool operator==(const OverlayModelMenu&) const = default;
};

struct OverlayDraft {
    enum class State { waiting, generating, ready, failed };

    QUuid id;
    QString words;
    QString model;
    State state = State::waiting;
    std::optional<QUrl> url;
    QDateTime createdAt;

    bool operator==(const OverlayDraft&) const = default;
};

struct OverlayDraftBatch {
    QUuid id;
    QString words;
    QDateTime createdAt;
    std::vector<OverlayDraft> drafts;

    bool operator==(const OverlayDraftBatch&) const = default;
};

// One model's share of a batch, with the ids its drafts get.
struct OverlayBatchRun {
    QString model;
    std::vector<QUuid> ids;
};

class OverlayDrafting {
public:
    virtual ~OverlayDrafting() = default;

    virtual runtime::Task<OverlayModelMenu> models() = 0;
    virtual runtime::Task<OverlayDraft> createDraft(QUuid id, QString words, QString model) = 0;
    virtual runtime::Task<OverlayDraft> draft(QUuid id) = 0;
    virtual runtime::Task<std::vector<OverlayDraft>> recentDrafts() = 0;
};

class OverlayBatchDrafting : public OverlayDrafting {
public:
    virtual runtime::Task<OverlayDraftBatch> createBatch(QUuid id, QString words, std::vector<OverlayBatchRun> runs) = 0;
    virtual runtime::Task<OverlayDraftBatch> batch(QUuid id) = 0;
};

} // namespace PelloraCore
