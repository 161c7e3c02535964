#pragma once
// A line strip: any number of points joined by straight segments of one
// width, with mitred corners, in world space or in the object's own space.
// Its material is a texture and a colour; the texture runs along the line
// (stretched once over the whole line, or tiled so that each repeat keeps
// the image's shape) and its offset scrolls it: an x offset of 0.5 moves
// the pattern half a repeat along the line.
//
// Template fields: "positions" (list of points), "useWorldSpace" (true),
// "width" (world units, 0.1), "color" (multiplies the material's),
// "material" ({"texture": "Sprites/rope", "color": "#ffffff",
// "textureOffset": [0, 0], "textureScale": [1, 1]}), "textureMode"
// ("Stretch" or "Tile"), "sortingOrder". Only the x (along the line) of
// the texture's offset and scale applies.
#include <string>
#include <vector>

#include "platform/engine/colorable.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/render/drawable.h"

namespace engine {

struct LineMaterial {
    std::string texture;  // resource path; empty draws the plain colour
    Color color = Color::White();
    Vec2 textureOffset{0, 0};
    Vec2 textureScale{1, 1};
    bool operator==(const LineMaterial&) const = default;
};

enum class LineTextureMode { Stretch, Tile };

template <>
struct FieldCodec<LineMaterial> {
    static std::string Kind() { return "material"; }
    static void Read(LineMaterial& m, const Json& j, FieldContext& ctx);
};

class LineRenderer : public DrawableComponent, public Colorable {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int n);
    Vec3 GetPosition(int i) const;
    void SetPosition(int i, Vec3 p);
    const std::vector<Vec3>& positions() const { return positions_; }
    void SetPositions(std::vector<Vec3> points) { positions_ = std::move(points); }

    bool useWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool w) { useWorldSpace_ = w; }
    float width() const { return width_; }
    void SetWidth(float w) { width_ = w; }

    Color color() const override { return color_; }
    void SetColor(Color c) override { color_ = c; }

    const LineMaterial& material() const { return material_; }
    void SetMaterial(const LineMaterial& m) { material_ = m; }
    Vec2 textureOffset() const { return material_.textureOffset; }
    void SetTextureOffset(Vec2 offset) { material_.textureOffset = offset; }
    LineTextureMode textureMode() const { return textureMode_; }
    void SetTextureMode(LineTextureMode m) { textureMode_ = m; }

    int sortingOrder() const override { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // The points in world space, in order.
    std::vector<Vec2> WorldPoints() const;

    void Draw(RenderContext& ctx) override;

    // Builds the strip's triangles in world units (exposed for tests and tools):
    // `repeatLength` is the world length of one texture repeat (<= 0: stretch once).
    static void BuildStrip(const std::vector<Vec2>& points, float width, Color color, float repeatLength, float uOffset,
                           float uScale, std::vector<Vertex>& vertices, std::vector<int>& indices);

    static bool DeclareType();

private:
    std::vector<Vec3> positions_;
    bool useWorldSpace_ = true;
    float width_ = 0.1f;
    Color color_ = Color::White();
    LineMaterial material_;
    LineTextureMode textureMode_ = LineTextureMode::Stretch;
    int sortingOrder_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
