#pragma once

namespace brindlet {

class AppCore;
class MainWindow;
class SendController;

/// Puts the screens of the restored program into the main window: the work area with the
/// request editor and the response viewer, the sidebar's panels, and the window actions and
/// buttons that open the dialogs acting on them.
void installScreens(MainWindow& window, AppCore& core, SendController& sends);

} // namespace brindlet
