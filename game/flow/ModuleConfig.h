#pragma once

namespace Game {

// Configuration of a meta module. A concrete configuration creates its module and registers
// it with the game manager; the base creates nothing.
class ModuleConfig {
public:
    virtual ~ModuleConfig() = default;
    virtual void CreateModule() {}
};

}  // namespace Game
