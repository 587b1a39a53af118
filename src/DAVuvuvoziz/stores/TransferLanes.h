#pragma once
// Lane admission for the transfer service: at most 6 part uploads (`sending`) and 4
// original downloads (`fetching`) run at once; the rest wait in their lane's line,
// first come first served. Lanes are always visited in the order sending, fetching.
//
//   if (lanes.admit(task, TransferLane::sending)) task->resume();
//   ...
//   if (auto next = lanes.finish(task)) (*next)->resume();
//
// A plain value; its owner's thread.

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>
#include <vector>

namespace DAVuvuvoziz {

enum class TransferLane { sending, fetching };

inline constexpr TransferLane allTransferLanes[] = {TransferLane::sending, TransferLane::fetching};

inline int laneLimit(TransferLane lane) { return lane == TransferLane::sending ? 6 : 4; }

template <class Element>
struct TransferLanes {
    std::map<TransferLane, std::unordered_set<Element>> running;
    std::map<TransferLane, std::vector<Element>> line;

    // Runs the element when its lane has room (true), else puts it at the end of the line.
    bool admit(const Element& element, TransferLane lane)
    {
        auto& set = running[lane];
        if (static_cast<int>(set.size()) < laneLimit(lane)) {
            set.insert(element);
            return true;
        }
        line[lane].push_back(element);
        return false;
    }

    // The element leaves its line and its running place; gives the one to run next.
    std::optional<Element> finish(const Element& element)
    {
        for (TransferLane lane : allTransferLanes) {
            auto& waiting = line[lane];
            waiting.erase(std::remove(waiting.begin(), waiting.end(), element), waiting.end());
            if (running[lane].erase(element) == 0)
                continue;
            if (waiting.empty())
                return std::nullopt;
            Element next = waiting.front();
            waiting.erase(waiting.begin());
            running[lane].insert(next);
            return next;
        }
        return std::nullopt;
    }

    // The waiting elements: sending's line, then fetching's.
    std::vector<Element> queued() const
    {
        std::vector<Element> all;
        for (TransferLane lane : allTransferLanes)
            if (const auto found = line.find(lane); found != line.end())
                all.insert(all.end(), found->second.begin(), found->second.end());
        return all;
    }
};

} // namespace DAVuvuvoziz
