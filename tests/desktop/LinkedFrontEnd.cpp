// The window tests link the desktop front end in and drive its classes directly, so sessions
// take that same front end instead of loading a second copy from the module.
#include "platform/backends/WindowModule.h"
#include "platform/backends/desktop/DesktopModule.h"

namespace {
const bool kLinked = [] {
    Platform::WindowModule::UseLinked(tb_window_front_end());
    return true;
}();
}  // namespace
