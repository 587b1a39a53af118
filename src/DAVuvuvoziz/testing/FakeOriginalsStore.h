#pragma once
// The store of originals of a test. A fetch reports half way, then (while `holdsFetches`)
// waits until the test releases it, then throws `failure` when set, else finds each
// asked clip in `files`, or as "<everyOriginalIn>/<clip>.mov" when that folder is set and
// the clip is not `missing`. An adoption throws no_space_on_device while `refusesAdoption`;
// with a folder given at construction it moves the file there as "<clip>.mov" (io_error
// when it cannot), without one it answers the file as it is. Nothing is ever stored or
// discarded; every fetch's specs and every adopted clip are recorded.
//
//   auto originals = std::make_shared<DAVuvuvoziz::test::FakeOriginalsStore>(folder);
//   originals->files.insert("clip-1", QUrl::fromLocalFile("/cache/clip-1.mov"));
//   ... the code under test fetches and adopts ...
//   EXPECT_EQ(originals->asked.size(), 1u);
//
// Main thread only, as the interface.

#include "DAVuvuvoziz/stores/OriginalsStore.h"
#include "platform/runtime/Clock.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

namespace DAVuvuvoziz::test {

class FakeOriginalsStore final : public OriginalsStoreProtocol {
public:
    FakeOriginalsStore() = default;
    // Adopted files move into `folder`, made if missing.
    explicit FakeOriginalsStore(QString folder);

    void start() override {}
    runtime::Task<QHash<QString, QUrl>> originals(std::vector<OriginalSpec> specs,
                                                  std::function<void(double)> progress) override;
    QUrl adopt(const QUrl& file, const QString& clipId) override;
    std::optional<QUrl> storedOriginal(const QString&) override { return std::nullopt; }
    std::optional<QUrl> adoptedOriginal(const QString&) override { return std::nullopt; }
    void discard(const std::vector<QString>&) override {}
    void pause() override {}
    void resume() override {}
    void wipe() override {}

    // The fetches waiting to be released; `release` lets them and every later one through.
    std::size_t heldFetches() const;
    void release();

    // Where adopted files go; empty when they stay where they are.
    const QString folder;

    // Set by the test.
    QHash<QString, QUrl> files; // clip id to its original
    QString everyOriginalIn;
    QSet<QString> missing;
    std::exception_ptr failure;
    bool holdsFetches = false;
    bool refusesAdoption = false;

    // What the calls left.
    std::vector<std::vector<OriginalSpec>> asked; // the specs of every fetch
    std::vector<QString> adopted;                 // every clip adopted, in order

private:
    std::shared_ptr<runtime::ManualClock> gate_ = std::make_shared<runtime::ManualClock>();
};

} // namespace DAVuvuvoziz::test
