// The program's icon and the name of its desktop entry, so that title bars, task bars and window
// switchers show the same icon the application menu does.
#pragma once

class QIcon;
class QWidget;

namespace app {

// The installed SVG icon, drawn at build time at the sizes title bars and task bars ask for, 16 to
// 128 pixels.
QIcon ProgramIcon();

// Names the desktop entry "biquad-designer", which is how a Wayland compositor finds the entry,
// and its icon, for our windows. Needs the application object, and comes before the first window.
void InstallDesktopEntryName();

// Makes ProgramIcon the icon of every window. Given the main window, it first creates that
// window's native window (unmapped, as showing it would), so that the icon reaches it once before
// it is shown: a window created while an application icon is set is handed the icon twice on X11,
// by its platform window and by the widget, each time every size converted and sent.
void InstallProgramIcon(QWidget* mainWindow);

}  // namespace app
