#pragma once

#include <functional>

#include "content/scenes/models/MeshBuilder.h"

namespace Content::Models {

// The silhouettes of the bubble toys.
enum class PopItShape { RoundedSquare, Heart, Star, Dino, Unicorn, Avocado, Stick, Round };

// Where the bubbles sit: a grid of columns x rows at `pitch`, centred on the board, every bubble
// `bubble` across; the board is `thickness` thick, centred on y = 0.
struct BoardLayout {
    int columns = 1;
    int rows = 1;
    float pitch = 0.14f;
    float bubble = 0.1f;
    float thickness = 0.06f;
    // Room left between the outermost bubbles' cells and the board's edge.
    float margin = 0.03f;
    // Corners of a bubble's hole and dome (a multiple of 8, so cells meet their neighbours).
    int segments = 8;
    // Corners round a bubble's dome when it needs more than its hole (a toy seen close up,
    // whose domes would show as polygons); 0 keeps `segments`.
    int domeSegments = 0;

    float HalfWidth() const { return pitch * static_cast<float>(columns) * 0.5f; }
    float HalfDepth() const { return pitch * static_cast<float>(rows) * 0.5f; }
    Vector2 BubbleAt(int row, int column) const;
};

// The shape's outline, counter-clockwise, scaled just enough to hold every bubble's cell with the
// layout's margin around it.
Outline BoardOutline(PopItShape shape, const BoardLayout& layout);

// The board: a rounded slab of the outline with a shallow bowl under every bubble on both faces,
// so a bubble pushed through shows as a dip on the side it left. `colorAt` gives the vertex
// colour at a point of the board (relative to the board's material colour).
MeshBuilder BoardMesh(const Outline& outline, const BoardLayout& layout,
                      const std::function<Color(Vector3)>& colorAt);

// A bubble: a dome over the disc of the layout's bubble rising `height`, base at y = 0.
MeshBuilder BubbleMesh(const BoardLayout& layout, float height, Color color);

// How a bubble toy is coloured beyond its main colour.
enum class PopItPaint { Plain, Rainbow, Golden, Avocado, Unicorn, Dino, CandyStripes, Galaxy };

// The board's material colour (white when the colours are all in the vertices).
Color BoardMaterialColor(PopItPaint paint, Color main);
// The board's vertex colours, relative to BoardMaterialColor.
std::function<Color(Vector3)> BoardColors(PopItPaint paint, Color main, Color accent, const BoardLayout& layout);
// The material colour of the bubble at a row and column.
Color BubbleColor(PopItPaint paint, Color main, Color accent, const BoardLayout& layout, int row, int column);

}  // namespace Content::Models
