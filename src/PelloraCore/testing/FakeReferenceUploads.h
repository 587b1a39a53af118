#pragma once
// The reference upload queue of a test. It publishes the upload list and the finished
// references the test sends (`list`, `done`), uploads nothing itself, and writes each
// video handed to it, retry and removal into `calls` ("add <name> <id>", "retry <id>",
// "remove <id>").
//
//   auto uploads = std::make_shared<PelloraCore::testing::FakeReferenceUploads>();
//   ... the code under test adds a video ...
//   EXPECT_EQ(uploads->calls, QStringList{"add one.mov new-1"});
//
// Main thread only, as the interface.

#include "PelloraCore/footage/ReferenceUploads.h"
#include "platform/runtime/Subject.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace PelloraCore::testing {

class FakeReferenceUploads final : public ReferenceUploadsProtocol {
public:
    runtime::Publisher<std::vector<ReferenceUpload>> uploads() const override { return list.publisher(); }
    runtime::Publisher<ReferencesAPIProtocol::Reference> finished() const override { return done.publisher(); }
    void start() override {}
    void add(std::shared_ptr<DAVuvuvoziz::PickedVideo> video, const QString& id) override
    {
        calls << QStringLiteral("add %1 %2").arg(video->name(), id);
    }
    void retry(const QString& id) override { calls << QStringLiteral("retry ") + id; }
    void remove(const QString& id) override { calls << QStringLiteral("remove ") + id; }
    void pause() override {}
    void resume() override {}
    void wipe() override {}

    runtime::CurrentValueSubject<std::vector<ReferenceUpload>> list{std::vector<ReferenceUpload>{}};
    runtime::PassthroughSubject<ReferencesAPIProtocol::Reference> done;

    // What the calls left.
    QStringList calls;
};

} // namespace PelloraCore::testing
