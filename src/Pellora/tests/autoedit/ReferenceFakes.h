#pragma once
// The reference upload queue as a test drives it: the upload list and finished references
// sent by the test; the service's reference calls are PelloraCore_testing's.

#include "PelloraCore/ReferenceUploads.h"
#include "PelloraCore/testing/FakeReferencesAPI.h"
#include "platform/runtime/Subject.h"

#include <QStringList>

namespace Pellora::testing {

using PelloraCore::testing::FakeReferencesAPI;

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
