#include "platform/backends/desktop/DesktopBackend.h"

#include <SDL.h>
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/backends/desktop/DesktopRenderer.h"
#include "platform/backends/desktop/GlApi.h"
#include "platform/backends/desktop/PngFile.h"
#include "platform/backends/desktop/SoundMixer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/input/Keyboard.h"
#include "platform/render/AudioSource.h"
#include "platform/services/IWebView.h"
#include "platform/sim/SimHaptics.h"
#include "platform/ui/UIModule.h"

namespace Platform {

namespace {

uint64_t (*s_allocationCounter)() = nullptr;

constexpr size_t kMaxTimedFrames = 1 << 17;
constexpr const char* kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Percentile(std::vector<float>& values, double p) {
    if (values.empty()) return 0;
    const size_t k =
        std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(k), values.end());
    return values[k];
}

// The number of cores this process may run on (its affinity), 0 when unknown.
int UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
#endif
    return 0;
}

// Mesa's software renderer (llvmpipe) starts one rasteriser thread per usable core. On a
// machine of two to four cores this thread, the display server and those threads share the
// cores, and a rasteriser thread put off by one of them holds up the whole frame; one thread
// more than there are cores cuts the frame into finer shares, so the others take up the slack
// (on two cores, with other work on the machine, the 99th percentile of the frame went from
// about 35 to 25 ms, the median from 22 to 20 ms). Only when the user has not
// set it; a graphics card's driver ignores it. Empty when nothing is to be set.
std::string SoftwareRendererThreads() {
    const int cores = UsableCores();
    return cores >= 2 && cores <= 4 ? std::to_string(cores + 1) : std::string();
}

// Adds the variables the environment lacks, all in one step, into a table of the variables
// that is never freed (nor are the strings): the environment is read until the very end of the
// process. (With both set by setenv, one after the other, the sanitizer build's leak checker
// crashed at the exit of the tests that open two windows; with either already in the
// environment it did not, nor with this table.)
void AddToEnvironment(const std::vector<std::pair<const char*, std::string>>& wanted) {
    // Never destroyed: the environment is read until the very end of the process (after static
    // objects are destroyed, by handlers that run at exit).
    static auto* table = new std::vector<char*>;
    std::vector<char*> added;
    for (const auto& [name, value] : wanted)
        if (!value.empty() && !std::getenv(name)) added.push_back(strdup((std::string(name) + "=" + value).c_str()));
    if (added.empty()) return;
    std::vector<char*> next;
    for (char** e = environ; e && *e; ++e) next.push_back(*e);
    next.insert(next.end(), added.begin(), added.end());
    next.push_back(nullptr);
    table->swap(next);
    environ = table->data();
}

}  // namespace

struct DesktopBackend::Impl {
    DesktopSettings settings;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_AudioDeviceID audio = 0;
    std::unique_ptr<DesktopRenderer> renderer = std::make_unique<DesktopRenderer>();
    SoundMixer mixer;
    AudioSourceWatcher watcher;
    FrameStats stats;
    std::vector<float> frameMs, workMs, stepMs, drawMs, swapMs;
    bool screenshotWritten = false;
    std::string screenshotError;
    RgbaImage shot;
    bool minimized = false;
    bool focused = true;
    bool vsync = false;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    int64_t vibrationsSeen = 0;
    int64_t clicksSeen = 0;
    int windowW = 1, windowH = 1, pixelW = 1, pixelH = 1;

    ~Impl() {
        if (audio) SDL_CloseAudioDevice(audio);
        renderer.reset();  // its textures go while the context is still there
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // SDL's video and audio stay up for the rest of the process: the drivers they load (X11,
        // OpenGL, ALSA) are loaded once, and a later window starts at once.
    }

    static void AudioCallback(void* self, Uint8* stream, int bytes) {
        static_cast<Impl*>(self)->mixer.Mix(reinterpret_cast<int16_t*>(stream), bytes / 2);
    }

    void UpdateSizes() {
        SDL_GetWindowSize(window, &windowW, &windowH);
        SDL_GL_GetDrawableSize(window, &pixelW, &pixelH);
        Engine::Application::SetScreenSize(pixelW, pixelH);
        Engine::Application::SetHasGraphicsDevice(true);
    }

    void OpenAudio() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Engine::Debug::Log(std::string("desktop: no sound (") + SDL_GetError() + ")");
            return;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = SoundMixer::kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &Impl::AudioCallback;
        want.userdata = this;
        audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!audio) {
            Engine::Debug::Log(std::string("desktop: no sound (") + SDL_GetError() + ")");
            return;
        }
        SDL_PauseAudioDevice(audio, 0);
    }

    Engine::Vector2 Point(float x, float y) const {
        return ToScreenPoint(x, y, windowW, windowH, pixelW, pixelH);
    }

    void HandleEvents(Engine::World& world) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    Engine::Application::Quit();
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE) Engine::Application::Quit();
                    if (e.key.keysym.sym == SDLK_F1 && !e.key.repeat) Engine::KeyboardFeed::KeyDown(Engine::KeyCode::F1);
                    break;
                case SDL_WINDOWEVENT:
                    HandleWindowEvent(world, e.window);
                    break;
                case SDL_APP_LOWMEMORY:
                    Engine::Application::NotifyLowMemory();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // Touches come as finger events; SDL's mouse copies of them are left out.
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    if (e.type == SDL_MOUSEBUTTONDOWN)
                        Engine::InputFeed::PointerDown(
                            Point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                    else
                        Engine::InputFeed::PointerUp(
                            Point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    Engine::InputFeed::PointerMove(
                        Point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP:
                    HandleFinger(e.tfinger, e.type);
                    break;
                default:
                    break;
            }
        }
    }

    void HandleFinger(const SDL_TouchFingerEvent& f, uint32_t type) {
        // The first finger down is the primary pointer until it lifts; other fingers are ignored.
        const Engine::Vector2 p = Point(f.x * static_cast<float>(windowW), f.y * static_cast<float>(windowH));
        if (type == SDL_FINGERDOWN) {
            if (fingerDown) return;
            fingerDown = true;
            finger = f.fingerId;
            Engine::InputFeed::PointerMove(p);
            Engine::InputFeed::PointerDown(p);
        } else if (fingerDown && f.fingerId == finger) {
            if (type == SDL_FINGERUP) {
                fingerDown = false;
                Engine::InputFeed::PointerUp(p);
            } else {
                Engine::InputFeed::PointerMove(p);
            }
        }
    }

    void HandleWindowEvent(Engine::World& world, const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                UpdateSizes();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (!focused) world.SendApplicationFocus(true);
                focused = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (focused) world.SendApplicationFocus(false);
                focused = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                if (!minimized) world.SendApplicationPause(true);
                minimized = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                if (minimized) world.SendApplicationPause(false);
                minimized = false;
                break;
            default:
                break;
        }
    }

    // A feedback sound at the listener's volume, so the game's sound setting silences it.
    void PlayFeedback(SoundMixer::Sound sound, float volume) {
        if (!audio || Engine::AudioListener::Pause() || Engine::AudioListener::Volume() <= 0) return;
        SDL_LockAudioDevice(audio);
        mixer.Play(sound, volume * Engine::AudioListener::Volume());
        SDL_UnlockAudioDevice(audio);
    }

    // Sounds and vibration pulses of the frame (after the renderer's walk found the sources).
    void Present(Engine::World& world) {
        const double now = Engine::Time::RealtimeSinceStartup();
        renderer->SetNow(now);
        if (auto* haptics = world.FindModule<SimHaptics>();
            haptics && haptics->VibrationCount() != vibrationsSeen) {
            double seconds = 0.2;
            const auto& calls = haptics->Calls();
            if (!calls.empty() && calls.back().Kind == SimHaptics::CallKind::Vibrate)
                seconds =
                    std::clamp(static_cast<double>(calls.back().Milliseconds) / 1000.0 * 2.0, 0.12, 0.45);
            if (haptics->VibrationCount() > vibrationsSeen) {
                renderer->Pulse(now, seconds);
                // A desktop has no motor: a soft click stands in for the buzz (button presses,
                // toys landing), at the listener's volume, so the sound setting silences it.
                PlayFeedback(SoundMixer::Sound::Pop, 0.35f);
            }
            vibrationsSeen = haptics->VibrationCount();
        }
        // Interface buttons answer a click with a blip.
        if (auto* ui = world.FindModule<Engine::UIModule>(); ui && ui->ClickCount() != clicksSeen) {
            if (ui->ClickCount() > clicksSeen) PlayFeedback(SoundMixer::Sound::Blip, 0.6f);
            clicksSeen = ui->ClickCount();
        }
        renderer->Draw(world, pixelW, pixelH);
        if (audio) {
            bool locked = false;
            watcher.Frame(renderer->AudioSources(), Engine::Time::FrameCount(),
                          [&](std::string_view clip, float volume) {
                              if (!locked) SDL_LockAudioDevice(audio), locked = true;
                              mixer.Play(SoundMixer::SoundFor(clip), volume);
                          });
            if (locked) SDL_UnlockAudioDevice(audio);
        } else {
            watcher.Frame(renderer->AudioSources(), Engine::Time::FrameCount(),
                          [](std::string_view, float) {});
        }
    }

    void Capture() {
        shot.width = pixelW;
        shot.height = pixelH;
        shot.pixels.resize(static_cast<size_t>(pixelW) * static_cast<size_t>(pixelH) * 4);
        Gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        Gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        Gl::ReadBuffer(GL_BACK);
        Gl::Finish();
        Gl::ReadPixels(0, 0, pixelW, pixelH, GL_RGBA, GL_UNSIGNED_BYTE, shot.pixels.data());
        // OpenGL reads bottom row first; images are stored top row first. Opaque, as the screen is.
        const size_t row = static_cast<size_t>(pixelW) * 4;
        for (int y = 0; y < pixelH / 2; ++y)
            std::swap_ranges(
                shot.pixels.begin() + static_cast<long>(static_cast<size_t>(y) * row),
                shot.pixels.begin() + static_cast<long>(static_cast<size_t>(y + 1) * row),
                shot.pixels.begin() + static_cast<long>(static_cast<size_t>(pixelH - 1 - y) * row));
        for (size_t i = 3; i < shot.pixels.size(); i += 4) shot.pixels[i] = 255;
        if (PngFile::Write(settings.screenshot, shot, &screenshotError)) {
            screenshotWritten = true;
            Engine::Debug::Log("desktop: screenshot written to " + settings.screenshot.string());
        } else {
            Engine::Debug::LogError("desktop: the screenshot could not be written: " + screenshotError);
        }
    }
};

DesktopBackend::DesktopBackend() : _impl(std::make_unique<Impl>()) {}
DesktopBackend::~DesktopBackend() = default;

bool DesktopBackend::DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
    // Started once and kept (see ~Impl).
    static const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    return started;
}

bool DesktopBackend::Open(const DesktopSettings& settings, std::string* error) {
    Impl& d = *_impl;
    d.settings = settings;
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("SDL video could not start: ") + SDL_GetError());
    // Vsync paces the frames when the display runs at 60 Hz; elsewhere (other rates, virtual
    // displays that report none) the loop waits out each frame itself, and Mesa is asked not to
    // hold the swap for a vertical blank of its own (unless the user set that knob).
    SDL_DisplayMode mode{};
    const bool sixtyHz =
        SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
    const bool wantVsync = !settings.simulatedTime && sixtyHz;
    // (Both set before the driver loads.)
    AddToEnvironment({{"vblank_mode", wantVsync ? std::string() : std::string("0")},
                      {"LP_NUM_THREADS", SoftwareRendererThreads()}});
    // A 3.3 core profile context. The window's own buffer is single-sampled: the scene is drawn
    // offscreen and smoothed there (see DesktopRenderer), the interface needs no multisampling.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int width = settings.width, height = settings.height;
    if (width <= 0 || height <= 0) {
        SDL_DisplayMode mode{};
        const int displayHeight = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0 ? mode.h : 1080;
        height = std::min(960, displayHeight * 85 / 100);
        width = height * 9 / 16;
    }
    d.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(width, 64), std::max(height, 64), flags);
    if (!d.window) return fail(std::string("the window could not be opened: ") + SDL_GetError());
    d.context = SDL_GL_CreateContext(d.window);
    if (!d.context) return fail(std::string("no OpenGL 3.3 core profile context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(d.window, d.context);
    if (std::string missing; !Gl::Load(&SDL_GL_GetProcAddress, &missing))
        return fail("the OpenGL driver lacks " + missing);
    d.vsync = wantVsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!d.vsync) SDL_GL_SetSwapInterval(0);
    // Web pages open in the system browser; repeatable runs (tests, screenshots) open none.
    if (!settings.simulatedTime)
        SystemBrowser::SetOpener([](const std::string& url) {
            return SystemBrowser::IsWebAddress(url) && SDL_OpenURL(url.c_str()) == 0;
        });

    std::string why;
    bool fontOpen = false;
    if (!settings.fontPath.empty()) {
        fontOpen = d.renderer->Init(settings.fontPath, &why);
    } else {
        for (const char* font : kFonts)
            if ((fontOpen = d.renderer->Init(font, &why))) break;
    }
    if (!fontOpen) return fail("the renderer could not start: " + why);
    d.renderer->SetOptions(settings.render);
    Engine::Debug::Log("desktop: drawing with " + d.renderer->DriverName() + "; scene at " +
                       std::to_string(static_cast<int>(std::lround(d.renderer->RenderScale() * 100))) +
                       "% of the window, " +
                       (d.renderer->UsesMultisampling() ? "multisampled"
                        : d.renderer->UsesPostFilter()  ? "edges smoothed by the post filter"
                                                        : "no edge smoothing"));
    if (settings.sound) d.OpenAudio();
    d.UpdateSizes();
    for (auto* v : {&d.frameMs, &d.workMs, &d.stepMs, &d.drawMs, &d.swapMs}) v->reserve(kMaxTimedFrames);
    return true;
}

int64_t DesktopBackend::Run(Engine::World& world, int64_t maxFrames, const std::function<bool()>& done) {
    Impl& d = *_impl;
    if (!d.window) return 0;
    const int fps = Engine::Application::TargetFrameRate() > 0 ? Engine::Application::TargetFrameRate() : 60;
    const double frameTime = 1.0 / fps;
    const bool wantShot = !d.settings.screenshot.empty();
    int64_t frames = 0;
    Clock::time_point last = Clock::now();
    Clock::time_point deadline = last;
    const auto frameDuration =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameTime));
    Clock::time_point firstMeasured{};
    while (frames < maxFrames && !Engine::Application::IsQuitting() && !(done && done())) {
        const Clock::time_point start = Clock::now();
        const double wallDt = Seconds(start - last);
        last = start;
        d.HandleEvents(world);
        d.UpdateSizes();
        const double dt = d.settings.simulatedTime || frames == 0 ? frameTime : wallDt;
        world.Step(static_cast<float>(dt));
        ++frames;
        const Clock::time_point stepped = Clock::now();

        // A screenshot's run-up: stepped only, nothing drawn, shown or timed.
        if (d.settings.simulatedTime && Engine::Time::TimeSinceStart() + 1e-6 < d.settings.drawFrom) {
            if (d.settings.afterFrame) d.settings.afterFrame(frames);
            continue;
        }

        const uint64_t allocationsBefore = s_allocationCounter ? s_allocationCounter() : 0;
        if (!d.minimized || wantShot) d.Present(world);
        const uint64_t allocations = s_allocationCounter ? s_allocationCounter() - allocationsBefore : 0;

        if (wantShot && !d.screenshotWritten &&
            Engine::Time::TimeSinceStart() + 1e-6 >= d.settings.screenshotAt) {
            d.Capture();
            Engine::Application::Quit();
        }
        if (d.settings.afterFrame) d.settings.afterFrame(frames);
        const Clock::time_point drawn = Clock::now();
        SDL_GL_SwapWindow(d.window);
        const Clock::time_point worked = Clock::now();

        if (!d.settings.simulatedTime && !d.vsync) {
            // One frame time after the last deadline; a late frame starts the count again.
            deadline += frameDuration;
            if (deadline < worked)
                deadline = worked;
            else
                std::this_thread::sleep_until(deadline);
        }
        if (frames > d.settings.warmUpFrames && d.frameMs.size() < kMaxTimedFrames) {
            if (d.frameMs.empty()) firstMeasured = start;
            d.frameMs.push_back(static_cast<float>(wallDt * 1000.0));
            d.workMs.push_back(static_cast<float>(Seconds(worked - start) * 1000.0));
            d.stepMs.push_back(static_cast<float>(Seconds(stepped - start) * 1000.0));
            d.drawMs.push_back(static_cast<float>(Seconds(drawn - stepped) * 1000.0));
            d.swapMs.push_back(static_cast<float>(Seconds(worked - drawn) * 1000.0));
            d.stats.presentAllocations += static_cast<int64_t>(allocations);
            d.stats.framesWithAllocations += allocations > 0 ? 1 : 0;
        }
    }
    world.SendApplicationQuit();

    FrameStats& s = d.stats;
    s.frames = static_cast<int64_t>(d.frameMs.size());
    s.allocationsCounted = s_allocationCounter != nullptr;
    if (s.frames > 0) {
        const double wall = Seconds(last - firstMeasured);
        s.fps = wall > 0 ? static_cast<double>(s.frames) / wall : 0;
        s.frameMedianMs = Percentile(d.frameMs, 0.5);
        s.frameP99Ms = Percentile(d.frameMs, 0.99);
        s.workMedianMs = Percentile(d.workMs, 0.5);
        s.workP99Ms = Percentile(d.workMs, 0.99);
        s.workMaxMs = *std::max_element(d.workMs.begin(), d.workMs.end());
        s.stepMedianMs = Percentile(d.stepMs, 0.5);
        s.drawMedianMs = Percentile(d.drawMs, 0.5);
        s.swapMedianMs = Percentile(d.swapMs, 0.5);
    }
    return frames;
}

const FrameStats& DesktopBackend::Stats() const {
    return _impl->stats;
}

bool DesktopBackend::ScreenshotWritten() const {
    return _impl->screenshotWritten;
}

const std::string& DesktopBackend::ScreenshotError() const {
    return _impl->screenshotError;
}

uint32_t DesktopBackend::WindowId() const {
    return _impl->window ? SDL_GetWindowID(_impl->window) : 0;
}

void DesktopBackend::Sizes(int& windowW, int& windowH, int& pixelW, int& pixelH) const {
    windowW = _impl->windowW, windowH = _impl->windowH, pixelW = _impl->pixelW, pixelH = _impl->pixelH;
}

Engine::Vector2 DesktopBackend::ToScreenPoint(float x, float y, int windowW, int windowH, int pixelW,
                                              int pixelH) {
    const float sx = static_cast<float>(pixelW) / static_cast<float>(std::max(windowW, 1));
    const float sy = static_cast<float>(pixelH) / static_cast<float>(std::max(windowH, 1));
    return {(x + 0.5f) * sx, static_cast<float>(pixelH) - (y + 0.5f) * sy};
}

void DesktopBackend::ToWindowPoint(Engine::Vector2 screen, int windowW, int windowH, int pixelW, int pixelH,
                                   int& x, int& y) {
    const float sx = static_cast<float>(pixelW) / static_cast<float>(std::max(windowW, 1));
    const float sy = static_cast<float>(pixelH) / static_cast<float>(std::max(windowH, 1));
    x = static_cast<int>(std::floor(screen.x / sx));
    y = static_cast<int>(std::floor((static_cast<float>(pixelH) - screen.y) / sy));
}

void DesktopBackend::SetAllocationCounter(uint64_t (*counter)()) {
    s_allocationCounter = counter;
}

}  // namespace Platform
