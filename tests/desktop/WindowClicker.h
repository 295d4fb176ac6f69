#pragma once

#include <SDL.h>

#include <optional>

#include "platform/backends/desktop/DesktopBackend.h"
#include "platform/engine/Math.h"

namespace TestSupport {

// Clicks the left mouse button at an engine screen point through real SDL events, one step a
// frame (move and press, then release), as a player's mouse does in the window.
struct WindowClicker {
    std::optional<Engine::Vector2> target;  // engine screen point
    int stage = 0;

    bool Done() const { return stage > 1; }
    void Frame() {
        if (!target || stage > 1) return;
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        int ww, wh, pw, ph;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        int x = 0, y = 0;
        Platform::DesktopBackend::ToWindowPoint(*target, ww, wh, pw, ph, x, y);
        SDL_Event e{};
        if (stage == 0) {
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = SDL_GetWindowID(window);
            e.motion.x = x, e.motion.y = y;
            SDL_PushEvent(&e);
            e = {};
        }
        e.type = stage == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = stage == 0 ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x, e.button.y = y;
        SDL_PushEvent(&e);
        ++stage;
    }
};

}  // namespace TestSupport
