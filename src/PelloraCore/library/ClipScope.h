#pragma once
// The filter (project, tag) under which the library's clips are grouped and read; the
// clips store keeps one ClipPages per scope. An absent field differs from every present
// one; `all` (both absent) matches every clip.
//
//   ClipScope scope{.projectId = projectId};
//   if (scope.matches(clip)) ...
//
// A plain value: any thread.

#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include <cstddef>
#include <optional>

#include <QString>

namespace PelloraCore {

struct ClipScope {
    std::optional<QString> projectId;
    std::optional<QString> tagId;

    static ClipScope all() { return {}; }

    // The scope names no project or the clip's project is it (a clip without a project
    // never matches a project), and names no tag or the clip carries it. Exact texts.
    bool matches(const PelloraAPIContract::Components::Schemas::Clip& clip) const;

    bool operator==(const ClipScope&) const = default;

    struct Hash {
        std::size_t operator()(const ClipScope& scope) const noexcept;
    };
};

} // namespace PelloraCore
