#pragma once
// The kept originals of a test: it keeps what `keep` is given (a clip's first file stays,
// as the real store keeps it) and answers `keptFile` from that, or as "/tmp/<clip>.mov"
// for the clips a test lists in `files`; `forget` drops the listed clips' files. Every
// call is recorded. With `fails` every keep throws, as with nobody signed in.
//
//   auto kept = std::make_shared<PelloraCore::testing::FakeKeptOriginals>();
//   kept->files = {"clip-1"};                   // clip-1's original is here
//   ... the code under test ...
//   EXPECT_EQ(kept->forgotten, (std::vector<QString>{"clip-1"}));
//
// A test that keeps one log of several parts hands it to the constructor: each call is
// written there as a line, "keep <file name> <clip>", "forget <clip>,<clip>" and
// "forget originals of <account>".
//
// Main thread only, as the interface.

#include "PelloraCore/values/KeptOriginalsProtocol.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <QSet>

namespace PelloraCore::testing {

class FakeKeptOriginals final : public KeptOriginalsProtocol {
public:
    FakeKeptOriginals() = default;
    explicit FakeKeptOriginals(std::function<void(const QString& line)> log);

    std::optional<QUrl> keptFile(const QString& clipId) override;
    void keep(const QUrl& file, const QString& clipId) override;
    void forget(const std::vector<QString>& clipIds) override;
    void forgetAccount(const QString& accountId) override;

    // Set by the test.
    QSet<QString> files;
    bool fails = false;

    // What the calls left.
    std::map<QString, QUrl> kept;                  // by clip: what keep kept and forget left
    std::vector<std::pair<QUrl, QString>> keeps;   // every keep that went through: file, clip
    std::vector<QString> forgotten;                // every clip forgotten, in order
    std::vector<std::vector<QString>> forgetCalls; // the clips of each forget
    std::vector<QString> erased;                   // the accounts forgotten

private:
    void write(const QString& line) const;

    std::function<void(const QString&)> log_;
};

} // namespace PelloraCore::testing
