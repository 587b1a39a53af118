/*
 * Records each request before deciding its answer, so refused uploads and failed edits can be
 * checked too. Requests leave the published state alone; it changes when the test sends one.
 */
#include "Pellora/testing/FakeOverlaysClient.h"

namespace Pellora::testing {

runtime::Task<void> FakeOverlaysClient::refresh()
{
    ++refreshes;
    co_return;
}

std::optional<QString> FakeOverlaysClient::upload(const PreparedOverlay& picture)
{
    uploads.push_back(picture);
    if (!signedIn)
        return std::nullopt;
    // Counts all uploads so far, under an id or not: after one refused upload, the next is
    // "new-2".
    return QStringLiteral("new-%1").arg(uploads.size());
}

bool FakeOverlaysClient::upload(const PreparedOverlay& picture, const QString& id)
{
    uploads.push_back(picture);
    uploadIds.push_back(id);
    // Runs before `signedIn` is read, so the callback can still change the answer.
    if (whileUploading)
        whileUploading();
    return signedIn;
}

runtime::Task<void> FakeOverlaysClient::rename(QString id, QString name)
{
    renamed.emplace_back(id, name);
    // The failure stays set, so edits keep throwing until the test clears it.
    if (editFailure)
        throw *editFailure;
    co_return;
}

runtime::Task<void> FakeOverlaysClient::delete_(QString id)
{
    deleted.push_back(id);
    if (editFailure)
        throw *editFailure;
    co_return;
}

runtime::Task<std::vector<Overlay>> FakeOverlaysClient::search(QString query, OverlaySearchMode mode)
{
    searches.emplace_back(query, mode);
    co_return co_await answer(query, mode);
}

void FakeOverlaysClient::settle(int count)
{
    // Starts from a fresh state, so earlier overlays are replaced; a count of 0 gives a loaded,
    // empty list.
    OverlaysState state;
    for (int n = 0; n < count; ++n) {
        Overlay overlay;
        overlay.id = QStringLiteral("overlay-%1").arg(n);
        state.overlays.push_back(overlay);
    }
    state.phase = OverlaysState::Phase::loaded();
    subject.send(state);
}

} // namespace Pellora::testing
