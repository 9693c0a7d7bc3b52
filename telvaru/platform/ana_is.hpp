// macOS: running a task on the main thread, inside the application loop (the main dispatch
// queue). The window layer posts its jobs through it and the menu-bar item builds, switches and
// removes itself through it (ekran_mac.mm).
#pragma once

#include <functional>

namespace telvaru::platform {

// Runs `is` on the main thread after what was posted before it; callable from any thread.
// A failure of `is` is caught there and dropped.
void ana_is_parcaciginda(std::function<void()> is);

}  // namespace telvaru::platform
