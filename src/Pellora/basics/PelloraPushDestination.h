#pragma once
// Where a tapped notification or an opened app link leads: a video's page, an edit's
// editor window or the earnings page. A plain value; any thread.

#include <QString>
#include <QVariantMap>

#include <optional>

namespace Pellora {

struct PelloraPushDestination {
    enum class Kind { video, edit, earnings };
    Kind kind = Kind::earnings;
    QString id; // the lower-case project id of `video`, the lower-case edit id of `edit`

    static PelloraPushDestination video(QString projectId) { return {Kind::video, std::move(projectId)}; }
    static PelloraPushDestination edit(QString editId) { return {Kind::edit, std::move(editId)}; }
    static PelloraPushDestination earnings() { return {Kind::earnings, {}}; }

    // Where a remote notification's user info leads: its "vovuzu" dictionary's "route"
    // ("video" with "videoId", "edit" with "editId", or "earnings"), matched exactly.
    // The ids must be UUIDs (either case; kept in lower case). Nothing when the payload
    // does not fit.
    static std::optional<PelloraPushDestination> fromPayload(const QVariantMap& userInfo);

    // The word the link log lines name the destination by.
    QString kindWord() const
    {
        switch (kind) {
        case Kind::video:
            return QStringLiteral("video");
        case Kind::edit:
            return QStringLiteral("edit");
        case Kind::earnings:
            break;
        }
        return QStringLiteral("earnings");
    }

    bool operator==(const PelloraPushDestination&) const = default;
};

} // namespace Pellora
