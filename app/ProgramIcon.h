// The program's icon and the name of its desktop entry, so that title bars, task bars and window
// switchers show the same icon the application menu does.
#pragma once

class QIcon;

namespace app {

// The installed SVG icon, drawn at build time at the sizes title bars and task bars ask for, 16 to
// 128 pixels.
QIcon ProgramIcon();

// Makes ProgramIcon the icon of every window and names the desktop entry "biquad-designer", which
// is how a Wayland compositor finds the entry, and its icon, for our windows. Needs the
// application object.
void InstallProgramIdentity();

}  // namespace app
