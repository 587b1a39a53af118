#pragma once
// The take search's fakes: a table of clips the test holds, and a search the test answers.

#include "Pellora/search/SearchViewModel.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <set>
#include <vector>

namespace Pellora::testing {

class ClipTable final : public PelloraCore::ClipsStoreProtocol {
public:
    PelloraCore::ClipPagesTable pages() const override { return table.value(); }
    runtime::Publisher<PelloraCore::ClipPagesTable> pagesPublisher() const override { return table.publisher(); }
    runtime::Task<void> read(PelloraCore::ClipScope) override { co_return; }
    std::function<void(const SearchViewModel::Clip&)> clipKeeper() override { return {}; }
    runtime::Task<void> takeBackUpload(QString) override { co_return; }
    runtime::Task<void> renameClip(QString, QString) override { co_return; }
    runtime::Task<void> moveClips(std::vector<QString>, std::optional<QString>) override { co_return; }
    runtime::Task<void> deleteClips(std::vector<QString>) override { co_return; }
    runtime::Task<void> setTags(std::vector<QString>, std::set<QString>, std::set<QString>) override { co_return; }

    void hold(std::vector<SearchViewModel::Clip> clips, PelloraCore::ClipPages::Phase phase = PelloraCore::ClipPages::Phase::loaded())
    {
        table.send({{PelloraCore::ClipScope::all(), PelloraCore::ClipPages{.clips = std::move(clips), .phase = phase}}});
    }

    runtime::CurrentValueSubject<PelloraCore::ClipPagesTable> table{PelloraCore::ClipPagesTable{}};
};

class ScriptedSearch final : public PelloraCore::SearchAPIProtocol {
public:
    runtime::Task<std::vector<SearchViewModel::Hit>> search(PelloraCore::SearchQuery query) override
    {
        queries.push_back(query);
        co_return co_await answer(query);
    }
    std::vector<PelloraCore::SearchQuery> queries;
    std::function<runtime::Task<std::vector<SearchViewModel::Hit>>(PelloraCore::SearchQuery)> answer;
};

} // namespace Pellora::testing
