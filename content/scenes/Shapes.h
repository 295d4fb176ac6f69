#pragma once

#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace Engine {
class Mesh;
}

namespace Content {

// Low-polygon building blocks for scene builders: a box mesh with its renderer and material,
// and optionally a collider of the same size.
struct BoxOptions {
    Engine::Vector3 size{1, 1, 1};
    Engine::Color color = Engine::Color::White();
    bool collider = false;
    int layer = 0;
};

// A box mesh of the given size around the origin, with per-face normals (24 vertices, 12
// triangles).
std::shared_ptr<Engine::Mesh> BoxMesh(const std::string& name, Engine::Vector3 size);

Engine::GameObject* AddBox(Engine::World& world, const std::string& name, Engine::Transform* parent,
                           Engine::Vector3 localPosition, const BoxOptions& options);

// An empty object at a local position and Euler rotation (camera poses, spawn points).
Engine::Transform* AddPoint(Engine::World& world, const std::string& name, Engine::Transform* parent,
                            Engine::Vector3 localPosition, Engine::Vector3 euler = {});

}  // namespace Content
