/*
 * Boxes are built here from one mesh routine, and every box placed in the world draws the same
 * unit cube, stretched by its own transform and tinted by its own material. Bare points get only a
 * pose. Both placements are local to the parent passed in.
 */
#include "content/scenes/Shapes.h"

#include <array>
#include <vector>

#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace Content {

std::shared_ptr<Engine::Mesh> BoxMesh(const std::string& name, Engine::Vector3 size) {
    using Engine::Vector3;
    struct Face {
        Vector3 normal, u, v;
    };
    // In each row u cross v is the opposite of the normal, so one index order winds all six faces
    // the same way; a new or edited row must keep this.
    const std::array<Face, 6> faces{{{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                     {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                     {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                                     {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                                     {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                     {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}}};
    std::vector<Vector3> vertices, normals;
    std::vector<int> triangles;
    for (const Face& f : faces) {
        // Corners aren't shared between faces, as each needs its own normal. The second face
        // starts at base 4 and gives triangles 4,5,6 and 4,6,7.
        int base = static_cast<int>(vertices.size());
        for (auto [a, b] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            // For the +x face, a = b = -1 gives (0.5, -0.5, -0.5); size {3, 3, 0.6} turns it into
            // (1.5, -1.5, -0.3).
            Vector3 p = (f.normal + f.u * static_cast<float>(a) + f.v * static_cast<float>(b)) * 0.5f;
            vertices.push_back(Vector3::Scale(p, size));
            normals.push_back(f.normal);
        }
        for (int i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
    }
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->SetName(name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

namespace {

// One unit cube, shared by every box (the transform's scale sizes it).
std::shared_ptr<Engine::Mesh> UnitCube() {
    // Built on the first call and kept for the process; editing this mesh would change every box.
    static const std::shared_ptr<Engine::Mesh> mesh = BoxMesh("Cube", {1, 1, 1});
    return mesh;
}

}  // namespace

// The position is the box's centre: height 0.1 at y -0.05 puts the top at 0. Children inherit the
// size as scale.
Engine::GameObject* AddBox(Engine::World& world, const std::string& name, Engine::Transform* parent,
                           Engine::Vector3 localPosition, const BoxOptions& options) {
    Engine::GameObject* go = world.CreateGameObject(name, parent);
    go->GetTransform()->SetLocalPosition(localPosition);
    go->GetTransform()->SetLocalScale(options.size);
    go->SetLayer(options.layer);
    go->AddComponent<Engine::MeshFilter>()->SetSharedMesh(UnitCube());
    // A material per box keeps its colour apart from the others, though the mesh is shared.
    auto material = std::make_shared<Engine::Material>(name);
    material->SetColor(options.color);
    go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
    if (options.collider) go->AddComponent<Engine::BoxCollider>();  // unit box, scaled by the transform
    return go;
}

Engine::Transform* AddPoint(Engine::World& world, const std::string& name, Engine::Transform* parent,
                            Engine::Vector3 localPosition, Engine::Vector3 euler) {
    Engine::Transform* t = world.CreateGameObject(name, parent)->GetTransform();
    t->SetLocalPosition(localPosition);
    t->SetLocalEulerAngles(euler);
    return t;
}

}  // namespace Content
