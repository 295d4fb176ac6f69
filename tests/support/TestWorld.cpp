#include "support/TestWorld.h"

#include <cmath>

namespace TestSupport {

LogCapture::LogCapture() {
    _previous = Engine::Debug::SetSink([this](Engine::LogType t, std::string_view s) {
        _lines.push_back({t, std::string(s)});
    });
}

LogCapture::~LogCapture() {
    Engine::Debug::SetSink(std::move(_previous));
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : _lines) n += l.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

TestWorld::TestWorld(uint32_t seed) {
    Engine::Random::InitState(seed);
}

void TestWorld::RunFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) Step(dt);
}

void TestWorld::RunSeconds(double seconds, float dt) {
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-6));
    RunFrames(frames, dt);
}

}  // namespace TestSupport
