#pragma once
// Doubles for the auto-edit tests: a background-work counter and an edits store whose
// creations wait for the test (the edits store is YDAutoEdits_testing's, the upload
// center DAVuvuvoziz_testing's).

#include "DAVuvuvoziz/testing/FakeUploadCenter.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "YDAutoEdits/testing/FakeEditsClient.h"

#include <QSet>
#include <QUuid>

#include <memory>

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

} // namespace YDAutoEdits::test
