#pragma once
// The frame uploads of a test: it records the files and originals added, and, for a test
// that keeps one log of several parts, writes each call there as a line: "file <file
// name> <clip>", "original <file name> <clip>", "remove <clip>", "signed out" (pause) and
// "wipe". Nothing is sampled or sent.
//
//   auto frames = std::make_shared<PelloraCore::testing::FakeFrameUploads>();
//   ... the code under test adds a clip's file ...
//   EXPECT_EQ(frames->added.size(), 1u);
//
// Main thread only, as the interface.

#include "PelloraCore/footage/FrameUploads.h"

#include <functional>
#include <utility>
#include <vector>

namespace PelloraCore::testing {

class FakeFrameUploads final : public FrameUploadsProtocol {
public:
    FakeFrameUploads() = default;
    explicit FakeFrameUploads(std::function<void(const QString& line)> log);

    void start() override {}
    void addFile(const QUrl& file, const QString& clipId) override;
    void addOriginal(const QUrl& file, const QString& clipId) override;
    void remove(const QString& clipId) override;
    void refresh() override {}
    void pause() override;
    void resume() override {}
    void wipe() override;

    // What the calls left: file and clip of each, in order.
    std::vector<std::pair<QUrl, QString>> added;
    std::vector<std::pair<QUrl, QString>> originals;

private:
    void write(const QString& line) const;

    std::function<void(const QString&)> log_;
};

} // namespace PelloraCore::testing
