// The command loop's step until the menus' commands are built: the main
// menu stays open and the edit panel gets its turn.
#include "app/EditPanel.h"
#include "app/MMControl.h"
#include "ui/interaction/Dialog.h"

void MMControl::ProcessCommands() {
    if (mainMenu && !mainMenu->IsOpen()) {
        mainMenu->Open();
        mainMenu->DrawButtons();
    }
    if (selected) ProcessEditPanel(*this);
}
