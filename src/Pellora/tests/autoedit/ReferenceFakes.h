#pragma once
// The service's reference calls and the reference upload queue as a test drives them: the
// list pages answered in order (a missing page fails offline), deletions recorded and
// refused on demand, the upload list and finished references sent by the test.

#include "PelloraCore/ReferenceUploads.h"
#include "PelloraCore/ReferencesAPIProtocol.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Subject.h"

#include <QStringList>

#include <deque>

namespace Pellora::testing {

// Pages answered in order; an entry without a page fails with offline.
class PagedReferences final : public PelloraCore::ReferencesAPIProtocol {
public:
    runtime::Task<QString> startReference(QString, QString, double, std::int64_t) override { co_return QString(); }
    runtime::Task<void> uploadAudio(QByteArray, QString) override { co_return; }
    runtime::Task<void> uploadStrip(QByteArray, QString) override { co_return; }
    runtime::Task<void> uploadPoster(QByteArray, QString) override { co_return; }
    runtime::Task<void> uploadFrames(std::vector<PelloraCore::ReferenceFrame>, QString) override { co_return; }
    runtime::Task<Reference> completeReference(QString) override { throw RUZadedaDUR::APIFailure::invalidResponse(); }
    runtime::Task<ReferencePage> listReferences(std::optional<PageCursor> cursor) override
    {
        ++lists;
        cursors.push_back(cursor ? cursor->id : QStringLiteral("-"));
        if (pages.empty() || !pages.front()) {
            if (!pages.empty())
                pages.pop_front();
            throw RUZadedaDUR::APIFailure::offline();
        }
        auto page = *pages.front();
        pages.pop_front();
        co_return page;
    }
    runtime::Task<Reference> getReference(QString) override { throw RUZadedaDUR::APIFailure::invalidResponse(); }
    runtime::Task<std::vector<QString>> deleteReferences(std::vector<QString> ids) override
    {
        deletes.insert(deletes.end(), ids.begin(), ids.end());
        if (refuseDeletes)
            throw RUZadedaDUR::APIFailure::server(500);
        co_return ids;
    }

    static ReferencePage page(std::vector<Reference> references, std::optional<QString> next)
    {
        ReferencePage made;
        made.references = std::move(references);
        if (next) {
            PageCursor cursor;
            cursor.id = *next;
            made.next = cursor;
        }
        return made;
    }

    std::deque<std::optional<ReferencePage>> pages;
    int lists = 0;
    QStringList cursors;
    std::vector<QString> deletes;
    bool refuseDeletes = false;
};

class FakeReferenceUploads final : public PelloraCore::ReferenceUploadsProtocol {
public:
    runtime::Publisher<std::vector<PelloraCore::ReferenceUpload>> uploads() const override { return list.publisher(); }
    runtime::Publisher<PelloraCore::ReferencesAPIProtocol::Reference> finished() const override { return done.publisher(); }
    void start() override {}
    void add(std::shared_ptr<DAVuvuvoziz::PickedVideo>, const QString&) override {}
    void retry(const QString&) override {}
    void remove(const QString& id) override { removed << id; }
    void pause() override {}
    void resume() override {}
    void wipe() override {}

    runtime::CurrentValueSubject<std::vector<PelloraCore::ReferenceUpload>> list{std::vector<PelloraCore::ReferenceUpload>{}};
    runtime::PassthroughSubject<PelloraCore::ReferencesAPIProtocol::Reference> done;
    QStringList removed;
};

} // namespace Pellora::testing
