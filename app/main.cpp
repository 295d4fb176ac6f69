#include <CLI/CLI.hpp>

#include "platform/engine/Engine.h"

int main(int argc, char** argv) {
    CLI::App cli{"ToyBarter"};
    bool headless = false;
    int frames = 60;
    cli.add_flag("--headless", headless, "Run without a window");
    cli.add_option("--frames", frames, "Frames to run");
    CLI11_PARSE(cli, argc, argv);
    Engine::World world;
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
    return 0;
}
