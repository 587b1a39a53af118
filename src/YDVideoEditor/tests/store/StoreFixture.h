/*
 * Supplies a project with fixed ids, its sources, ready-made steps and a store that writes down
 * its notices as short names. Steps such as volumeOf() go into the store, and take() then gives
 * the notices they caused. Because the ids are fixed, projects from separate smallEdit() calls
 * compare equal.
 */
#pragma once
// A small edit for the store's tests: three clips of three sources (2 s each, from
// 1 s into their source), a text over the first second, and a recorder of notices.

#include "YDVideoEditor/store/EditorStore.h"

#include <QStringList>
#include <memory>

namespace YDVideoEditor::test {

using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditText;
using YDVideoEditModel::VideoEditorFeatures;

// Writes n in decimal, padded to twelve digits: uuid(21) ends in 000000000021.
inline QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Clips use 1 to 3, sources 11 to 13 and the text 21, which leaves other numbers free for ids the
// project doesn't have.
inline const QUuid clipA = uuid(1), clipB = uuid(2), clipC = uuid(3);
inline const QUuid sourceA = uuid(11), sourceB = uuid(12), sourceC = uuid(13);
inline const QUuid textT = uuid(21);

inline EditProject smallEdit()
{
    EditProject project;
    project.clips = {EditClip{.id = clipA, .source = sourceA, .inPoint = 1, .outPoint = 3},
                     EditClip{.id = clipB, .source = sourceB, .inPoint = 1, .outPoint = 3},
                     EditClip{.id = clipC, .source = sourceC, .inPoint = 1, .outPoint = 3}};
    EditText text;
    text.id = textT;
    text.text = QStringLiteral("Hi");
    text.end = 1;
    project.texts = {text};
    return project;
}

// Each source lasts 10 s, well past the 3 s out point of its clip, and has no words yet.
inline std::vector<YDVideoEditModel::EditorSource> smallSources()
{
    return {{sourceA, QStringLiteral("A"), 10, {}}, {sourceB, QStringLiteral("B"), 10, {}},
            {sourceC, QStringLiteral("C"), 10, {}}};
}

// Only a project change shows whether it was interactive; that tells a drag's steps from its
// commit.
inline QString name(const EditorStoreChange& change)
{
    switch (change.kind) {
    case EditorStoreChange::Kind::project:
        return change.interactive ? QStringLiteral("project(interactive)") : QStringLiteral("project");
    case EditorStoreChange::Kind::selection:
        return QStringLiteral("selection");
    case EditorStoreChange::Kind::history:
        return QStringLiteral("history");
    case EditorStoreChange::Kind::restored:
        return QStringLiteral("restored");
    }
    return {};
}

// A store over `project` whose notices land in `notices`.
struct RecordedStore {
    std::shared_ptr<EditorStore> store;
    QStringList notices;

    explicit RecordedStore(EditProject project = smallEdit(),
                           VideoEditorFeatures features = VideoEditorFeatures::all)
        : store(std::make_shared<EditorStore>(std::move(project), smallSources(), features))
    {
        // The listener keeps `this`, so a RecordedStore has to stay where it was built. Notices
        // sent while the store is being constructed are not recorded.
        store->onChange = [this](const EditorStoreChange& change) { notices << name(change); };
    }

    // Empties the list as it returns it, so the next call gives only newer notices.
    QStringList take() { return std::exchange(notices, {}); }
};

inline EditorStore::Step volumeOf(const QUuid& clip, double volume)
{
    // Captures by value, because a held step runs at the commit, after the arguments may be gone.
    return [=](const EditProject& project) { return project.setVolume({clip}, volume); };
}

inline double volume(const EditProject& project, const QUuid& clip)
{
    for (const auto& item : project.clips) {
        if (item.id == clip)
            return item.volume;
    }
    // A missing clip gives -1, which matches none of the volumes the tests expect.
    return -1;
}

} // namespace YDVideoEditor::test
