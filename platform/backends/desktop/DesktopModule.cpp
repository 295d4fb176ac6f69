// The desktop front end's entry point: the one symbol the program looks up in the module (or
// calls directly, when it links the front end in).
#include "platform/backends/desktop/DesktopModule.h"

#include "platform/backends/desktop/DesktopBackend.h"

namespace Platform {

namespace {

class DesktopFrontEnd final : public IWindowFrontEnd {
public:
    bool Open(const DesktopSettings& settings, std::string* error) override { return _window.Open(settings, error); }
    int64_t Run(Engine::World& world, int64_t maxFrames, const std::function<bool()>& done) override {
        return _window.Run(world, maxFrames, done);
    }
    const FrameStats& Stats() const override { return _window.Stats(); }
    bool ScreenshotWritten() const override { return _window.ScreenshotWritten(); }

private:
    DesktopBackend _window;
};

std::unique_ptr<IWindowFrontEnd> Create() {
    return std::make_unique<DesktopFrontEnd>();
}

const WindowFrontEndEntry kEntry{
    .displayAvailable = &DesktopBackend::DisplayAvailable,
    .create = &Create,
};

}  // namespace

}  // namespace Platform

extern "C" const Platform::WindowFrontEndEntry* tb_window_front_end() {
    return &Platform::kEntry;
}
