/*
 * Builds mesh geometry procedurally: a builder collects vertices, colours and triangle indices,
 * and free functions fill one with closed surfaces or with shapes extruded from 2D outlines. Later
 * steps move, bend or paint those vertices, and steps that would spoil the normals drop them.
 * MoveInto works out missing normals and hands the arrays to an engine mesh, which leaves the
 * builder spent. Triangles are wound so that the cross product of their first two edges points
 * outwards, and the normals depend on that. CachedMesh puts the whole process off until a mesh's
 * geometry is first read.
 */
#include "content/scenes/models/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Content::Models {
namespace {

constexpr float kPi = 3.14159265f;

// w^e keeping w's sign; the rounding left in sin(pi) or cos(pi/2) is taken as the 0 it stands
// for, or a small exponent would blow it up into a visible dent at the poles and edges.
float SignedPow(float w, float e) {
    // With exponent 0.05, a leftover cosine of about -4e-8 would otherwise come out near -0.43
    // instead of 0.
    if (std::fabs(w) < 1e-5f) return 0.0f;
    return std::copysign(std::pow(std::fabs(w), e), w);
}

// Quadrilateral grid of rows x columns vertices, columns wrapping around.
void WrapGrid(MeshBuilder& b, int first, int rows, int columns, bool flip) {
    // The vertices must lie row by row from first, with no repeated seam column. Rows that run
    // from top to bottom take flip = false to face outwards, rows that climb, as in Dome, take
    // true.
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < columns; ++s) {
            // The modulo closes the seam: with 8 columns, the neighbour of column 7 is column 0 of
            // the same row.
            const int a = first + r * columns + s, n = first + r * columns + (s + 1) % columns;
            const int da = a + columns, dn = n + columns;
            if (flip)
                b.AddQuad(a, da, dn, n);
            else
                b.AddQuad(a, n, dn, da);
        }
}

}  // namespace

// Returns the new vertex's index for use in AddTriangle. Position and colour are pushed together
// because Paint and Append count on the two arrays matching.
int MeshBuilder::AddVertex(Vector3 position, Color color) {
    _vertices.push_back(position);
    _colors.push_back(color);
    return static_cast<int>(_vertices.size()) - 1;
}

// The counts are what will be added to the present contents, and triangles are counted whole,
// three indices each. Zero or negative counts are skipped, so none turns into a huge unsigned
// size.
void MeshBuilder::Reserve(int vertices, int triangles) {
    if (vertices > 0) {
        _vertices.reserve(_vertices.size() + static_cast<size_t>(vertices));
        _colors.reserve(_colors.size() + static_cast<size_t>(vertices));
    }
    if (triangles > 0) _triangles.reserve(_triangles.size() + 3 * static_cast<size_t>(triangles));
}

void MeshBuilder::AddTriangle(int a, int b, int c) {
    _triangles.insert(_triangles.end(), {a, b, c});
}

// The corners go around the perimeter in order; the quad is split along the a-c diagonal and both
// halves keep the same winding.
void MeshBuilder::AddQuad(int a, int b, int c, int d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void MeshBuilder::Append(const MeshBuilder& other) {
    const int base = static_cast<int>(_vertices.size());
    // Must be checked before the vertices are inserted. An empty builder counts as having complete
    // normals (0 == 0), so appending a part with normals to a fresh builder keeps them; if either
    // side lacks them, all are dropped and MoveInto derives them again.
    const bool normals = _normals.size() == _vertices.size() && other._normals.size() == other._vertices.size();
    _vertices.insert(_vertices.end(), other._vertices.begin(), other._vertices.end());
    _colors.insert(_colors.end(), other._colors.begin(), other._colors.end());
    if (normals)
        _normals.insert(_normals.end(), other._normals.begin(), other._normals.end());
    else
        _normals.clear();
    for (int i : other._triangles) _triangles.push_back(base + i);
}

void MeshBuilder::Transform(Vector3 offset, Quaternion rotation, Vector3 scale) {
    for (Vector3& v : _vertices) v = rotation * Vector3::Scale(v, scale) + offset;
    const Vector3 inverse{1 / scale.x, 1 / scale.y, 1 / scale.z};
    // Normals take the inverse scale to stay perpendicular to the surface: stretching x by 2 turns
    // a slope's (1, 1, 0) into the direction (0.5, 1, 0). The offset does not affect them.
    for (Vector3& n : _normals) n = (rotation * Vector3::Scale(n, inverse)).Normalized();
    // A mirroring scale turns the surface inside out: keep the triangles facing outwards.
    if (scale.x * scale.y * scale.z < 0)
        for (size_t t = 0; t + 2 < _triangles.size(); t += 3) std::swap(_triangles[t + 1], _triangles[t + 2]);
}

void MeshBuilder::Deform(const std::function<Vector3(Vector3)>& to) {
    for (Vector3& v : _vertices) v = to(v);
    // The old normals no longer fit the bent surface. The triangles keep their order, so a mapping
    // that mirrors the shape would leave them facing inwards.
    _normals.clear();
}

// Colours come from the positions as they are at this moment, so painting before or after
// Transform, Deform or FitTo gives different results.
void MeshBuilder::Paint(const std::function<Color(Vector3)>& colorAt) {
    for (size_t i = 0; i < _vertices.size(); ++i) _colors[i] = colorAt(_vertices[i]);
}

Engine::Bounds MeshBuilder::Bounds() const {
    if (_vertices.empty()) return {};
    Vector3 lo = _vertices[0], hi = _vertices[0];
    for (const Vector3& v : _vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // Centre and half-size, not the minimum and maximum corners.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Also moves the shape's centre to the origin. An axis with no extent keeps a factor of 1, which
// avoids dividing by zero; a span of 2 fitted to 0.5 gets 0.25.
void MeshBuilder::FitTo(Vector3 size) {
    const Engine::Bounds b = Bounds();
    const Vector3 have = b.Size();
    const Vector3 k{have.x > 0 ? size.x / have.x : 1, have.y > 0 ? size.y / have.y : 1,
                    have.z > 0 ? size.z / have.z : 1};
    for (Vector3& v : _vertices) v = Vector3::Scale(v - b.center, k);
    _normals.clear();
}

namespace {

// std::lround of a float, inline: the float widened to double is exact, so adding a half and
// truncating rounds halves away from zero exactly as lround does.
int64_t RoundToInteger(float v) {
    const double d = v;
    // For example, -2.5 becomes -3.0 and truncates to -3, while 2.4 becomes 2.9 and truncates to
    // 2.
    return static_cast<int64_t>(d < 0 ? d - 0.5 : d + 0.5);
}

}  // namespace

void MeshBuilder::SmoothNormals() {
    // Vertices at the same place (seams, poles, caps meeting their rims) share one normal.
    auto key = [](Vector3 p) {
        // Positions are compared on a grid of 0.0001 units. Each axis keeps 21 bits, so
        // coordinates about 209.7 units apart would share a key; shapes within 100 units of the
        // origin stay clear of that.
        constexpr float q = 1e4f;
        const auto x = static_cast<uint64_t>(RoundToInteger(p.x * q) & 0x1FFFFF);
        const auto y = static_cast<uint64_t>(RoundToInteger(p.y * q) & 0x1FFFFF);
        const auto z = static_cast<uint64_t>(RoundToInteger(p.z * q) & 0x1FFFFF);
        return (x << 42) | (y << 21) | z;
    };
    // Slots numbered in the order their first vertex comes, through an open-addressing table
    // (two arrays, no allocation per entry) at most half full.
    const size_t count = _vertices.size();
    // A power of two, so the mask can stand in for a modulo. 20 vertices give 64 entries; the free
    // half guarantees that every probe ends.
    size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    const size_t mask = capacity - 1;
    std::vector<uint64_t> keys(capacity);
    std::vector<int> slotAt(capacity, -1);
    std::vector<int> slotOf(count);
    int slots = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t k = key(_vertices[i]);
        // The upper half of the product is used because its low bits depend only on the key's low
        // bits, which hold z alone.
        size_t at = static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (slotAt[at] >= 0 && keys[at] != k) at = (at + 1) & mask;
        // A slot of -1 marks a free entry. The keys start at zero, which is also a valid key, so
        // they cannot show this by themselves.
        if (slotAt[at] < 0) {
            keys[at] = k;
            slotAt[at] = slots++;
        }
        slotOf[i] = slotAt[at];
    }
    std::vector<Vector3> sums(static_cast<size_t>(slots), Vector3::Zero());
    for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
        const int a = _triangles[t], b = _triangles[t + 1], c = _triangles[t + 2];
        // Left unnormalized: its length is twice the triangle's area, so large faces weigh more
        // and the collapsed triangles at poles add nothing.
        const Vector3 n = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        sums[slotOf[a]] += n;
        sums[slotOf[b]] += n;
        sums[slotOf[c]] += n;
    }
    _normals.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Vector3 n = sums[slotOf[i]];
        // A vertex with no triangles, or whose faces cancel out, has no direction to normalize and
        // gets straight up.
        _normals[i] = n.SqrMagnitude() > 0 ? n.Normalized() : Vector3::Up();
    }
}

std::shared_ptr<Engine::Mesh> MeshBuilder::Build(const std::string& name) const& {
    // The temporary copy selects the && overload, so this builder stays usable; calling Build on
    // *this here would recurse forever.
    return MeshBuilder(*this).Build(name);
}

std::shared_ptr<Engine::Mesh> MeshBuilder::Build(const std::string& name) && {
    auto mesh = std::make_shared<Engine::Mesh>(name);
    std::move(*this).MoveInto(*mesh);
    return mesh;
}

void MeshBuilder::MoveInto(Engine::Mesh& mesh) && {
    // Has to run before the vertices and triangles are moved away. Normals that already match the
    // vertex count are kept as they are.
    if (_normals.size() != _vertices.size()) SmoothNormals();
    mesh.SetVertices(std::move(_vertices));
    mesh.SetTriangles(std::move(_triangles));
    mesh.SetNormals(std::move(_normals));
    mesh.SetColors(std::move(_colors));
}

// ---- closed surfaces ----

namespace {

// Exponent 1 gives an ellipsoid and smaller values push the surface towards a box: at 45 degrees
// the cosine 0.707 becomes 0.841 with exponent 0.5. Each pole is a full ring of coincident
// vertices, which SmoothNormals merges.
MeshBuilder Superellipsoid(Vector3 radii, float exponent, int rings, int segments, Color color) {
    MeshBuilder b;
    b.Reserve((rings + 1) * segments, rings * segments * 2);
    // Every ring has the same azimuths: their powers once, not once per ring.
    std::vector<Vector2> around(static_cast<size_t>(std::max(segments, 0)));
    for (int s = 0; s < segments; ++s) {
        const float azimuth = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        around[static_cast<size_t>(s)] = {SignedPow(std::cos(azimuth), exponent), SignedPow(std::sin(azimuth), exponent)};
    }
    for (int r = 0; r <= rings; ++r) {
        const float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
        const float sp = SignedPow(std::sin(polar), exponent);
        const float y = radii.y * SignedPow(std::cos(polar), exponent);
        for (int s = 0; s < segments; ++s) {
            const Vector2 a = around[static_cast<size_t>(s)];
            b.AddVertex({radii.x * sp * a.x, y, radii.z * sp * a.y}, color);
        }
    }
    WrapGrid(b, 0, rings + 1, segments, false);
    return b;
}

}  // namespace

MeshBuilder Ellipsoid(Vector3 radii, int rings, int segments, Color color) {
    return Superellipsoid(radii, 1.0f, rings, segments, color);
}

MeshBuilder RoundedBox(Vector3 size, float roundness, int rings, int segments, Color color) {
    // Roundness 1 is a plain ellipsoid. The lower limit keeps the exponent above zero, where all
    // nonzero sines and cosines would become 1 or -1.
    return Superellipsoid(size * 0.5f, std::clamp(roundness, 0.05f, 1.0f), rings, segments, color);
}

// The ring lies in the xz plane. The radius runs to the middle of the tube, so the outer edge is
// at radius + tube.
MeshBuilder Torus(float radius, float tube, int segments, int sides, Color color) {
    MeshBuilder b;
    for (int u = 0; u < segments; ++u) {
        const float a = 2 * kPi * static_cast<float>(u) / static_cast<float>(segments);
        for (int v = 0; v < sides; ++v) {
            const float t = 2 * kPi * static_cast<float>(v) / static_cast<float>(sides);
            const float ring = radius + tube * std::cos(t);
            b.AddVertex({ring * std::cos(a), tube * std::sin(t), ring * std::sin(a)}, color);
        }
    }
    for (int u = 0; u < segments; ++u)
        for (int v = 0; v < sides; ++v) {
            const int a = u * sides + v, up = u * sides + (v + 1) % sides;
            const int n = ((u + 1) % segments) * sides + v, nup = ((u + 1) % segments) * sides + (v + 1) % sides;
            b.AddQuad(a, up, nup, n);
        }
    return b;
}

// The base at y = 0 stays open. The rows stop short of the top, for 4 rings at 0, 22.5, 45 and
// 67.5 degrees, and a single apex vertex closes the rest.
MeshBuilder Dome(float radius, float height, int rings, int segments, Color color) {
    MeshBuilder b;
    for (int r = 0; r < rings; ++r) {
        const float phi = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s < segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            b.AddVertex({radius * std::cos(phi) * std::cos(a), height * std::sin(phi), radius * std::cos(phi) * std::sin(a)},
                        color);
        }
    }
    WrapGrid(b, 0, rings, segments, true);
    const int apex = b.AddVertex({0, height, 0}, color);
    const int last = (rings - 1) * segments;
    for (int s = 0; s < segments; ++s) b.AddTriangle(apex, last + (s + 1) % segments, last + s);
    return b;
}

// ---- outlines ----

Outline SmoothOutline(const Outline& points, int passes) {
    // Each pass cuts every corner by replacing an edge with its quarter and three-quarter points,
    // so the count doubles: 4 points become 16 after two passes.
    Outline out = points;
    for (int p = 0; p < passes; ++p) {
        Outline next;
        next.reserve(out.size() * 2);
        for (size_t i = 0; i < out.size(); ++i) {
            const Vector2 a = out[i], b = out[(i + 1) % out.size()];
            next.push_back(a * 0.75f + b * 0.25f);
            next.push_back(a * 0.25f + b * 0.75f);
        }
        out = std::move(next);
    }
    return out;
}

Outline ResampleOutline(const Outline& points, int count) {
    if (points.size() < 3 || count < 3) return points;
    // Counter-clockwise in the x-to-z sense: a positive signed area.
    Outline loop = points;
    // Twice the signed area, as only its sign matters. InsetOutline relies on this direction to
    // tell outwards from inwards.
    float area = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Vector2 a = loop[i], b = loop[(i + 1) % loop.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(loop.begin(), loop.end());
    // Start at the point nearest the +x axis, so every outline begins the same way.
    size_t start = 0;
    // Only points with positive x compete; if there are none, the loop keeps its first point.
    float best = 1e9f;
    for (size_t i = 0; i < loop.size(); ++i) {
        const float angle = std::fabs(std::atan2(loop[i].y, loop[i].x));
        if (loop[i].x > 0 && angle < best) best = angle, start = i;
    }
    std::rotate(loop.begin(), loop.begin() + static_cast<long>(start), loop.end());
    std::vector<float> along(loop.size() + 1, 0.0f);
    for (size_t i = 0; i < loop.size(); ++i)
        along[i + 1] = along[i] + (loop[(i + 1) % loop.size()] - loop[i]).Magnitude();
    const float total = along.back();
    Outline out;
    out.reserve(static_cast<size_t>(count));
    // Distances only grow with k, so the segment never has to step back. On a unit square with
    // count 8, k = 3 lies at 1.5, halfway along the second edge.
    size_t seg = 0;
    for (int k = 0; k < count; ++k) {
        const float at = total * static_cast<float>(k) / static_cast<float>(count);
        while (seg + 1 < loop.size() && along[seg + 1] < at) ++seg;
        const float len = along[seg + 1] - along[seg];
        // Repeated points make an edge of zero length, which must not be divided by.
        const float t = len > 0 ? (at - along[seg]) / len : 0;
        const Vector2 a = loop[seg], b = loop[(seg + 1) % loop.size()];
        out.push_back(a + (b - a) * t);
    }
    return out;
}

// Distance from the origin to the farthest crossing, so a concave outline gives its outermost
// edge; 0 when nothing is hit. For the edge (1, -1) to (1, 1) at angle 0, t is 1 and u is 0.5.
float RayExit(const Outline& polygon, float angle) {
    const Vector2 d{std::cos(angle), std::sin(angle)};
    float far = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const Vector2 e = b - a;
        const float den = d.x * e.y - d.y * e.x;
        if (std::fabs(den) < 1e-9f) continue;
        const float t = (a.x * e.y - a.y * e.x) / den;      // along the ray
        const float u = (a.x * d.y - a.y * d.x) / den;      // along the edge
        if (t >= 0 && u >= 0 && u <= 1) far = std::max(far, t);
    }
    return far;
}

bool Contains(const Outline& polygon, Vector2 p) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vector2 a = polygon[i], b = polygon[j];
        // Counts crossings to the right of p; an odd number means inside. The uneven comparison
        // counts a shared corner once and skips horizontal edges, so the division never meets
        // zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

Outline InsetOutline(const Outline& outline, float distance) {
    const size_t n = outline.size();
    Outline inset(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 t = outline[(i + 1) % n] - outline[(i + n - 1) % n];
        const float m = t.Magnitude();
        // Turning the tangent this way points outwards only for a counter-clockwise outline. A
        // point whose two neighbours coincide has no tangent and stays put.
        const Vector2 out = m > 0 ? Vector2{t.y / m, -t.x / m} : Vector2{0, 0};
        inset[i] = outline[i] - out * distance;
    }
    return inset;
}

MeshBuilder ExtrudeRim(const Outline& outline, float bottom, float top, float bevel, int bevelSteps, Color color) {
    MeshBuilder b;
    const int n = static_cast<int>(outline.size());
    const int steps = std::max(1, bevelSteps);
    // The rounded edge's profile: down the top arc, the side, then the bottom arc; each row is
    // the outline moved out from its inset by the arc.
    std::vector<std::pair<float, float>> profile;  // (distance in from the outline, y)
    // With bevel 0.02 and top 0.05, this arc goes from 0.02 inside at y 0.05 to the full outline
    // at y 0.03. The gap between the two arcs forms the straight side, so the height should be at
    // least twice the bevel.
    for (int j = 0; j <= steps; ++j) {
        const float phi = 0.5f * kPi * static_cast<float>(j) / static_cast<float>(steps);
        profile.push_back({bevel - bevel * std::sin(phi), top - bevel + bevel * std::cos(phi)});
    }
    for (int j = 0; j <= steps; ++j) {
        const float phi = 0.5f * kPi + 0.5f * kPi * static_cast<float>(j) / static_cast<float>(steps);
        profile.push_back({bevel - bevel * std::sin(phi), bottom + bevel + bevel * std::cos(phi)});
    }
    const int rows = static_cast<int>(profile.size());
    for (const auto& [in, y] : profile)
        for (const Vector2& p : InsetOutline(outline, in)) b.AddVertex({p.x, y, p.y}, color);
    WrapGrid(b, 0, rows, n, false);
    return b;
}

MeshBuilder Extrude(const Outline& outline, float bottom, float top, float bevel, int bevelSteps, Color color) {
    MeshBuilder b = ExtrudeRim(outline, bottom, top, bevel, bevelSteps, color);
    const int n = static_cast<int>(outline.size());
    // Must be read before the centre vertices are added, and needs a non-empty outline because it
    // divides by its point count.
    const int rows = b.VertexCount() / n;
    // Both caps are fans around the y axis, so every outline edge must be visible from the origin
    // or the triangles would overlap.
    const int topCentre = b.AddVertex({0, top, 0}, color);
    const int bottomCentre = b.AddVertex({0, bottom, 0}, color);
    const int last = (rows - 1) * n;
    for (int i = 0; i < n; ++i) {
        b.AddTriangle(topCentre, (i + 1) % n, i);
        b.AddTriangle(bottomCentre, last + i, last + (i + 1) % n);
    }
    return b;
}

// Gives the factor that takes the material's channel to the wanted one: 0.3 over 0.6 is 0.5. The
// factor stops at 1, so it cannot brighten, and a channel near zero gets 1.
Color Relative(Color wanted, Color material) {
    auto ratio = [](float w, float m) { return m > 1e-3f ? std::clamp(w / m, 0.0f, 1.0f) : 1.0f; };
    return {ratio(wanted.r, material.r), ratio(wanted.g, material.g), ratio(wanted.b, material.b), 1};
}

Color Mix(Color a, Color b, float t) {
    // A t outside 0 to 1 goes past the end colours.
    return Color::LerpUnclamped(a, b, t);
}

namespace {

std::shared_ptr<Engine::Material> MakeMaterial(const std::string& name, Color color, float gloss, float rim,
                                               bool contactShadow) {
    auto material = std::make_shared<Engine::Material>(name);
    material->SetColor(color);
    material->SetFloat("_Glossiness", gloss);
    material->SetFloat("_Rim", rim);
    if (contactShadow) material->SetFloat("_ContactShadow", 1.0f);
    return material;
}

}  // namespace

std::shared_ptr<Engine::Material> SiliconeMaterial(const std::string& name, Color color, bool contactShadow) {
    return MakeMaterial(name, color, 0.5f, 0.3f, contactShadow);
}

std::shared_ptr<Engine::Material> PlasticMaterial(const std::string& name, Color color, bool contactShadow) {
    return MakeMaterial(name, color, 0.9f, 0.1f, contactShadow);
}

std::shared_ptr<Engine::Material> MatteMaterial(const std::string& name, Color color) {
    return MakeMaterial(name, color, 0.0f, 0.0f, false);
}

// The name alone is the key: the first call decides the geometry and later callers' functions are
// ignored, so different shapes need different names. The functions are kept and run later, so
// anything they capture by reference must live until then.
std::shared_ptr<Engine::Mesh> CachedMesh(const std::string& name, const std::function<MeshBuilder()>& build,
                                         const std::function<void(Engine::Mesh&)>& finish) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<Engine::Mesh>> meshes;
    std::lock_guard lock(mutex);
    if (auto it = meshes.find(name); it != meshes.end()) return it->second;
    // The geometry is made the first time something reads it (a drawing, a collider), not here:
    // a run without a window never builds what only a window would draw.
    auto mesh = std::make_shared<Engine::Mesh>(name);
    mesh->SetDeferredGeometry([build, finish](Engine::Mesh& m) {
        // The vertices have to be in the mesh before finish runs, as it may read them to derive
        // data such as blend shape deltas.
        build().MoveInto(m);
        if (finish) finish(m);
    });
    return meshes.emplace(name, std::move(mesh)).first->second;
}

}  // namespace Content::Models
