#pragma once
// The poster links of a test: every asked id not `unlisted` is linked as
// "<scheme>://cdn.example/<id>", and every ask is recorded with its ids.
//
//   auto links = std::make_shared<PelloraCore::testing::FakePosterLinks>();
//   links->unlisted.insert(clipId);
//   ... the code under test asks for posters ...
//   EXPECT_EQ(links->calls.size(), 1u);
//
// Main thread only, as the interface.

#include "PelloraCore/library/ClipLinks.h"

#include <QSet>

#include <vector>

namespace PelloraCore::testing {

class FakePosterLinks final : public PosterLinksProtocol {
public:
    runtime::Task<QHash<QString, QUrl>> links(std::vector<QString> clipIds) override
    {
        calls.push_back(clipIds);
        QHash<QString, QUrl> answer;
        for (const auto& id : clipIds)
            if (!unlisted.contains(id))
                answer.insert(id, QUrl(scheme + QStringLiteral("://cdn.example/") + id));
        co_return answer;
    }
    void forgetAll() override {}

    // Set by the test.
    QSet<QString> unlisted;
    QString scheme = QStringLiteral("https");

    // What the calls left: the ids of each ask.
    std::vector<std::vector<QString>> calls;
};

} // namespace PelloraCore::testing
