#pragma once
// Fakes of the create-overlay sheet's ports for its tests: a scripted drafting service,
// pictures by link, a cutter that answers at once or when a test lets it, a photo
// picker and an overlay library that record what they were given.

#include "RUZadedaDUR/APIFailure.h"
#include "YDCreateOverlay/drafting/CreateOverlayRouting.h"
#include "YDCreateOverlay/drafting/OverlayAdding.h"
#include "YDCreateOverlay/drafting/OverlayDescribing.h"
#include "YDVideoEditorCore/cutout/segmenters/StillCutting.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Sleep.h"

#include <QDateTime>
#include <QHash>
#include <QPainter>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDCreateOverlay::testing {

// A picture of `size` with an opaque block in the middle on a plain ground.
QImage blockPicture(QSize size = QSize(200, 100), QColor ground = QColor(220, 220, 220));

// Time on a manual clock: `now` counts from a fixed date, `wait` sleeps on the clock.
struct ManualTime {
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();

    std::function<QDateTime()> now() const
    {
        return [clock = clock] {
            static const QDateTime start(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
            return start.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(clock->now()).count());
        };
    }
    std::function<runtime::Task<void>(std::chrono::nanoseconds)> wait() const
    {
        return [clock = clock](std::chrono::nanoseconds duration) { return runtime::sleepFor(duration, clock); };
    }
    std::int64_t seconds() const { return std::chrono::duration_cast<std::chrono::seconds>(clock->now()).count(); }
};

// Cuts out a fixed share of the picture (a new image object each time), or finds
// nothing; with `held`, each cut waits until the test lets it go, newest last.
class FakeCutter final : public YDVideoEditorCore::StillCutting {
public:
    bool findsSubject = true;
    bool held = false;
    int calls = 0;
    std::vector<QImage> pictures; // as asked, in order

    runtime::Task<std::optional<QImage>> cutout(QImage picture) override
    {
        ++calls;
        pictures.push_back(picture);
        if (held) {
            co_await runtime::withContinuation<void>(
                [this](runtime::Continuation<void> continuation) { waiting_.push_back(continuation); });
        }
        if (!findsSubject || picture.isNull())
            co_return std::nullopt;
        QImage cut = picture.convertToFormat(QImage::Format_ARGB32).copy();
        cut.setPixel(0, 0, qRgba(0, 0, 0, 0));
        co_return cut;
    }

    std::size_t waitingCount() const { return waiting_.size(); }
    // Lets the cut at `index` (0: the oldest still waiting) go on.
    void release(std::size_t index = 0)
    {
        auto continuation = waiting_.at(index);
        waiting_.erase(waiting_.begin() + std::ptrdiff_t(index));
        continuation.resume();
    }

private:
    std::vector<runtime::Continuation<void>> waiting_;
};

// Pictures by link; a link without a picture fails with the status given.
class FakeImages final : public OverlayImageLoading {
public:
    QHash<QUrl, QImage> pictures;
    std::vector<std::pair<QUrl, std::optional<int>>> asked;

    runtime::Task<QImage> image(QUrl url, std::optional<int> longestSide) override
    {
        asked.emplace_back(url, longestSide);
        const auto found = pictures.constFind(url);
        if (found == pictures.constEnd())
            throw RUZadedaDUR::APIFailure::server(404);
        co_return *found;
    }
};

class FakeAdder final : public OverlayAdding {
public:
    struct Added {
        QImage picture;
        QUuid id;
        std::optional<QString> name;
    };
    std::vector<Added> added;
    // The answers in order; true once they run out.
    std::deque<bool> answers;

    runtime::Task<bool> add(QImage picture, QUuid id, std::optional<QString> name) override
    {
        added.push_back({picture, id, name});
        if (answers.empty())
            co_return true;
        const bool answer = answers.front();
        answers.pop_front();
        co_return answer;
    }
};

class FakeRouter final : public CreateOverlayRouting {
public:
    std::optional<PickedPhoto> answer; // none: the picker stays open until `pick`
    int picks = 0;
    int closes = 0;
    std::vector<QUuid> addedIds;

    runtime::Task<PickedPhoto> pickPhoto() override
    {
        ++picks;
        if (answer)
            co_return *answer;
        co_return co_await runtime::withContinuation<PickedPhoto>(
            [this](runtime::Continuation<PickedPhoto> continuation) { open_.push_back(continuation); });
    }
    void close() override { ++closes; }
    void added(QUuid id) override { addedIds.push_back(id); }

    void pick(PickedPhoto photo)
    {
        auto continuation = open_.front();
        open_.pop_front();
        continuation.resume(photo);
    }

private:
    std::deque<runtime::Continuation<PickedPhoto>> open_;
};

// A drafting service that answers from a script: the menu, and a draft per id.
class ScriptedDrafting final : public OverlayBatchDrafting {
public:
    OverlayModelMenu menu;
    std::vector<OverlayDraft> recent;
    std::function<OverlayDraft(QUuid, QString, QString)> onCreate;
    std::function<OverlayDraftBatch(QUuid, QString, std::vector<OverlayBatchRun>)> onCreateBatch;
    std::vector<std::vector<OverlayBatchRun>> batchRuns; // as sent
    int menuReads = 0;

    runtime::Task<OverlayModelMenu> models() override
    {
        ++menuReads;
        co_return menu;
    }
    runtime::Task<OverlayDraft> createDraft(QUuid id, QString words, QString model) override
    {
        if (!onCreate)
            throw RUZadedaDUR::APIFailure::offline();
        co_return onCreate(id, words, model);
    }
    runtime::Task<OverlayDraft> draft(QUuid) override
    {
        throw RUZadedaDUR::APIFailure::offline();
        co_return OverlayDraft{};
    }
    runtime::Task<std::vector<OverlayDraft>> recentDrafts() override { co_return recent; }
    runtime::Task<OverlayDraftBatch> createBatch(QUuid id, QString words, std::vector<OverlayBatchRun> runs) override
    {
        batchRuns.push_back(runs);
        if (!onCreateBatch)
            throw RUZadedaDUR::APIFailure::offline();
        co_return onCreateBatch(id, words, runs);
    }
    runtime::Task<OverlayDraftBatch> batch(QUuid) override
    {
        throw RUZadedaDUR::APIFailure::offline();
        co_return OverlayDraftBatch{};
    }
};

inline OverlayModelChoice model(const char* key, std::int64_t seconds = 10)
{
    return OverlayModelChoice{QString::fromLatin1(key), QString::fromLatin1(key).toUpper(), QStringLiteral("line"), seconds};
}

} // namespace YDCreateOverlay::testing
