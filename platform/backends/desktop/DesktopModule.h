#pragma once

#include "platform/backends/WindowFrontEnd.h"

// The desktop front end's entry point, exported by its module (see Platform::WindowModule).
extern "C" __attribute__((visibility("default"))) const Platform::WindowFrontEndEntry* tb_window_front_end();
