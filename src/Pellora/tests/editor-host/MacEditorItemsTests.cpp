/*
 * Turns each list of Mac menu items into real QActions and compares what they carry with literal
 * tables of command text, title and shortcut. A template helper flattens any of the item lists
 * into plain comparable values, so one comparison covers them all. The tables are compared as
 * vectors, so order and count matter as well as content. The editor-only keys are also passed
 * through the editor's raw-value conversion and back, since an action's data is only text.
 */
#include "Pellora/editor-host/MacEditorItems.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>

namespace {

namespace Items = Pellora::MacEditorItems;
using YDVideoEditor::EditorCommand;

// The parts of a QAction under test, copied out so they can be compared after the action is gone.
struct Shown {
    QString data;
    QString title;
    QKeySequence keys;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Shown; a failed comparison then prints readable values.
void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << shown.data.toStdString() << " " << shown.title.toStdString() << " "
         << shown.keys.toString(QKeySequence::PortableText).toStdString();
}

// A template because the lists need not share an item type; Items::action only has to accept each
// one.
template <typename Item>
std::vector<Shown> shown(const std::vector<Item>& items)
{
    // Parent of every action made here, so they are all deleted on return. Only copied values may
    // leave the function.
    QObject owner;
    std::vector<Shown> result;
    for (const Item& item : items) {
        QAction* made = Items::action(item, &owner);
        result.push_back({made->data().toString(), made->text(), made->shortcut()});
    }
    return result;
}

TEST(MacEditorItems, carryTheCommandsTextAndTheirKeys)
{
    const std::vector<Shown> menu{
        {"export", "Export…", QKeySequence("Ctrl+E")}, {"playPause", "Play/Pause", QKeySequence("Space")},
        {"split", "Split", QKeySequence("Ctrl+B")},   {"zoomIn", "Zoom In", QKeySequence("Ctrl++")},
        {"zoomOut", "Zoom Out", QKeySequence("Ctrl+-")},
    };
    EXPECT_EQ(shown(Items::keyed()), menu);
    // Empty braces stand for an empty QKeySequence, so these items must have no shortcut at all.
    EXPECT_EQ(shown(Items::plain()),
              (std::vector<Shown>{{"recut", "Re-cut…", {}}, {"toggleShowCuts", "Show Cuts", {}}}));
    EXPECT_EQ(shown(Items::safeZones()), (std::vector<Shown>{{"safeZoneOff", "Off", {}},
                                                             {"safeZoneTikTok", "TikTok", {}},
                                                             {"safeZoneInstagram", "Instagram", {}}}));
    // zoomIn is here as well as in the keyed list: Ctrl++ there and Ctrl+= here, two keys for one
    // command.
    const std::vector<Shown> editorOnly{
        {"stepBackward", "Back One Frame", QKeySequence(Qt::Key_Left)},
        {"stepForward", "Forward One Frame", QKeySequence(Qt::Key_Right)},
        {"jumpBackward", "Back One Second", QKeySequence(Qt::SHIFT | Qt::Key_Left)},
        {"jumpForward", "Forward One Second", QKeySequence(Qt::SHIFT | Qt::Key_Right)},
        {"zoomIn", "Zoom In", QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {"closePanel", "Close Panel", QKeySequence(Qt::Key_Escape)},
        {"delete", "Delete", QKeySequence(Qt::Key_Delete)},
    };
    EXPECT_EQ(shown(Items::editorOnlyKeys()), editorOnly);
    // Every text names a command the editor reads back.
    for (const auto& item : Items::editorOnlyKeys())
        EXPECT_EQ(YDVideoEditor::editorCommandFromRawValue(YDVideoEditor::rawValue(item.command)), item.command);
}

} // namespace
