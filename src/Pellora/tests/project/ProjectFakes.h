/*
 * Records where the project screen's model asks to go, so a test can check navigation without any
 * other screen being opened. Each request adds one line of text to a shared log, in the order of
 * the calls. Callbacks that come with a request are stored and not run, so the test plays the
 * user's part by calling them later. A stored callback is replaced by the next request of the same
 * kind.
 */
#pragma once
// Doubles for the project screen's model: a router that records (the plain-version maker
// whose answers the test gives is Pellora_testing's; the first lines, the play links and
// the kept originals are PelloraCore_testing's).

#include "Pellora/project/ProjectViewModel.h"
#include "Pellora/testing/FakeVersions.h"
#include "PelloraCore/testing/FakeFirstLines.h"
#include "PelloraCore/testing/FakeFootageAPI.h"
#include "PelloraCore/testing/FakeKeptOriginals.h"
#include "platform/runtime/Continuation.h"

#include <QStringList>

namespace Pellora::testing {

class RecordingProjectRouter final : public ProjectRouting {
public:
    void editScript(Project video) override { log << QStringLiteral("editScript %1").arg(video.id); }
    void preview(std::vector<PreviewItem> items, int index, Links links,
                 std::function<std::optional<bool>(QString)> isPicked, std::function<void(QString)> pickTake) override
    {
        previewed = std::move(items);
        previewIndex = index;
        // The parameters have the same names as the fields, so this-> is needed to reach the
        // fields.
        this->links = std::move(links);
        this->isPicked = std::move(isPicked);
        this->pickTake = std::move(pickTake);
        log << QStringLiteral("preview");
    }
    void editTags(std::vector<QString> clipIds) override { log << QStringLiteral("editTags ") + join(clipIds); }
    void moveTakes(std::vector<QString> clipIds, std::optional<QString> from, std::function<void(MovedTakes)> moved) override
    {
        // A dash stands for no video, as in "moveTakes c01,c02 from -".
        log << QStringLiteral("moveTakes %1 from %2").arg(join(clipIds), from.value_or("-"));
        this->moved = std::move(moved);
    }
    void askName(QString title, QString name, std::function<void(QString)> done) override
    {
        log << QStringLiteral("askName %1 %2").arg(title, name);
        named = std::move(done);
    }
    void autoEdit(std::vector<QString> clipIds, std::optional<QString> projectId) override
    {
        log << QStringLiteral("autoEdit %1 in %2").arg(join(clipIds), projectId.value_or("-"));
    }
    void confirmStopUpload(QString name, std::function<void()> stop) override
    {
        log << QStringLiteral("confirmStopUpload ") + name;
        // Stopping an upload and deleting takes share this one slot, so it holds the answer to the
        // question asked last. Check the log to know which one that was.
        confirmed = std::move(stop);
    }
    void confirmDelete(QString title, QString message, std::function<void()> deleteClips) override
    {
        log << QStringLiteral("confirmDelete %1|%2").arg(title, message);
        confirmed = std::move(deleteClips);
    }
    void openEditor(QString editId) override { log << QStringLiteral("openEditor ") + editId; }
    void importFootage(std::optional<QString> projectId) override
    {
        log << QStringLiteral("importFootage ") + projectId.value_or("-");
    }
    void record(std::optional<Project> video) override
    {
        // Without a video the line is the bare word, not a dash as in the other requests.
        log << (video ? QStringLiteral("record %1").arg(video->id) : QStringLiteral("record"));
    }

    static QString join(const std::vector<QString>& ids) { return QStringList(ids.begin(), ids.end()).join(','); }

    QStringList log;
    std::vector<PreviewItem> previewed;
    // Stays -1 until a preview is asked for, so index 0 can be told from no preview at all.
    int previewIndex = -1;
    Links links;
    std::function<std::optional<bool>(QString)> isPicked;
    std::function<void(QString)> pickTake;
    std::function<void(MovedTakes)> moved;
    std::function<void(QString)> named;
    std::function<void()> confirmed;
};

} // namespace Pellora::testing
