#pragma once

// Registers the module's screens under their storyboard names.
namespace News_Notice_Screens {
void registerAll();
}
