#pragma once

namespace engine {
class World;
}

// The persistent UI layer: the two UI roots with the menus, the play overlay, the result pop-up
// and the dialogue panels, the UI camera and input dispatcher, and the components that drive
// them (ScenesManager, MenuController, DialogueManager). Everything in it survives scene loads.
void BuildUiLayer(engine::World& world);
