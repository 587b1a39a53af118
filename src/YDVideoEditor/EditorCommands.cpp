#include "YDVideoEditor/EditorCommands.h"

#include <QKeyEvent>

namespace YDVideoEditor {

EditorCommands::EditorCommands(EditorContext context, QPointer<EditorToolbar> toolsBar,
                               std::shared_ptr<Transport> transport, std::shared_ptr<EditorCommandParts> parts,
                               std::weak_ptr<EditorCommandsHost> host)
    : context_(std::move(context)), toolsBar_(toolsBar), transport_(std::move(transport)), parts_(std::move(parts)),
      host_(std::move(host))
{
}

EditorCommands::~EditorCommands() = default;

const std::vector<QAction*>& EditorCommands::keyCommands()
{
    if (!keyCommands_)
        keyCommands_.emplace();
    return *keyCommands_;
}

bool EditorCommands::canPerform(EditorCommand) const { return false; }
void EditorCommands::perform(EditorCommand) {}
std::optional<EditorCommands::State> EditorCommands::state(EditorCommand) const { return std::nullopt; }
bool EditorCommands::acceptsKeys() const { return false; }
bool EditorCommands::canSelectAll() const { return false; }
void EditorCommands::selectAll() {}
bool EditorCommands::textInputHasFocus() const { return false; }
bool EditorCommands::takesShortcutOverride(const QKeyEvent&) { return false; }
QKeySequence EditorCommands::keySequence(const EditorKeyCommand&) { return {}; }
void EditorCommands::step(double) {}
bool EditorCommands::hostIsUsable() const { return false; }

} // namespace YDVideoEditor
