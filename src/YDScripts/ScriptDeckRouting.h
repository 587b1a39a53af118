#pragma once
// Where a script deck's model goes (implemented by the router's route of one open
// deck): closing the deck; closing it to edit the product (`ScriptsDeckEvent::editProduct`
// reaches the deck's opener once the deck is gone); closing it after a use (the notice
// "Script saved" shows over the screen the deck was opened from once it is gone).
//
//   router->closeAfterUse();
//
// Main thread only.

namespace YDScripts {

class ScriptDeckRouting {
public:
    virtual ~ScriptDeckRouting() = default;
    virtual void close() = 0;
    virtual void editProduct() = 0;
    virtual void closeAfterUse() = 0;
};

} // namespace YDScripts
