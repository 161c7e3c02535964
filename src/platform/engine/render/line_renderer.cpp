/*
 * Turns a list of points into a textured triangle strip and reads its material from JSON. On each
 * Draw, the points are brought into world space, the material decides the texture and the length
 * of one repeat, and BuildStrip fills the vertex and index buffers handed to the context. Those
 * buffers are members, so their memory is reused from frame to frame. Type registration runs
 * during static initialisation.
 */
#include "platform/engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

void FieldCodec<LineMaterial>::Read(LineMaterial& m, const Json& j, FieldContext& ctx) {
    // A bare text is the texture alone.
    if (j.is_string()) {
        // Resets colour, offset and scale to their defaults, so nothing of the previous material
        // remains.
        m = {};
        m.texture = j.get<std::string>();
        return;
    }
    if (!j.is_object())
        throw FieldError("expected a material {\"texture\", \"color\", \"textureOffset\", \"textureScale\"}");
    // Fields are read into a fresh material and assigned only at the end: a bad field leaves `m`
    // untouched, and an omitted one gets its default.
    LineMaterial out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        try {
            if (it.key() == "texture")
                FieldCodec<std::string>::Read(out.texture, it.value(), ctx);
            else if (it.key() == "color")
                FieldCodec<Color>::Read(out.color, it.value(), ctx);
            else if (it.key() == "textureOffset")
                FieldCodec<Vec2>::Read(out.textureOffset, it.value(), ctx);
            else if (it.key() == "textureScale")
                FieldCodec<Vec2>::Read(out.textureScale, it.value(), ctx);
            else
                throw FieldError("unknown material field");
        } catch (const FieldError& e) {
            // Puts the key in front of the message, so the reader of the error knows which field
            // failed.
            throw FieldError("\"" + it.key() + "\": " + e.what());
        }
    }
    m = out;
}

bool LineRenderer::DeclareType() {
    DeclareEnum<LineTextureMode>({"Stretch", "Tile"});
    HH_COMPONENT(LineRenderer, "LineRenderer",
                 .Field("positions", &LineRenderer::positions_)
                     .Field("useWorldSpace", &LineRenderer::useWorldSpace_)
                     .Field("width", &LineRenderer::width_)
                     .Field("color", &LineRenderer::color_)
                     .Field("material", &LineRenderer::material_)
                     .Field("textureMode", &LineRenderer::textureMode_)
                     .Field("sortingOrder", &LineRenderer::sortingOrder_));
    return true;
}
static const bool kLineRendererDeclared = LineRenderer::DeclareType();

// A negative count empties the line. Growing keeps the existing points and appends default ones.
void LineRenderer::SetPositionCount(int n) { positions_.resize(static_cast<size_t>(std::max(n, 0))); }

Vec3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? positions_[static_cast<size_t>(i)] : Vec3{};
}

void LineRenderer::SetPosition(int i, Vec3 p) {
    if (i >= 0 && i < positionCount()) positions_[static_cast<size_t>(i)] = p;
}

std::vector<Vec2> LineRenderer::WorldPoints() const {
    std::vector<Vec2> out;
    out.reserve(positions_.size());
    if (useWorldSpace_) {
        for (auto& p : positions_) out.push_back(p.xy());
    } else {
        Affine2 m = transform().LocalToWorld();
        // Only x and y are used; a point's z has no effect on the strip.
        for (auto& p : positions_) out.push_back(m.Apply(p.xy()));
    }
    return out;
}

// Works in three steps: drop repeated points, compute an edge offset per point, then emit quads
// cut at whole values of u. Both outputs are cleared first, so they stay empty when there is
// nothing to draw.
void LineRenderer::BuildStrip(const std::vector<Vec2>& points, float width, Color color, float repeatLength,
                              float uOffset, float uScale, std::vector<Vertex>& vertices, std::vector<int>& indices) {
    vertices.clear();
    indices.clear();
    std::vector<Vec2> p;
    p.reserve(points.size());
    // Points within about 1e-6 units of the last one kept are dropped, because a segment without
    // length has no direction to take a normal from.
    for (Vec2 q : points)
        if (p.empty() || (q - p.back()).SqrLength() > 1e-12f) p.push_back(q);
    // Written as a negation so that a NaN width is rejected too.
    if (p.size() < 2 || !(width > 0)) return;

    const float half = width * 0.5f;
    const size_t n = p.size();
    auto left = [](Vec2 d) { return Vec2{-d.y, d.x}; };
    // Offset from each point to the strip's left edge; corners are mitred,
    // the mitre never longer than 4 half-widths.
    std::vector<Vec2> offset(n);
    for (size_t i = 0; i < n; ++i) {
        if (i == 0) {
            offset[i] = left((p[1] - p[0]).Normalized()) * half;
        } else if (i == n - 1) {
            offset[i] = left((p[i] - p[i - 1]).Normalized()) * half;
        } else {
            Vec2 n0 = left((p[i] - p[i - 1]).Normalized()), n1 = left((p[i + 1] - p[i]).Normalized());
            Vec2 m = n0 + n1;
            // The line doubles back on itself, so the two normals cancel and give no mitre
            // direction; the incoming segment's normal is used instead.
            if (m.SqrLength() < 1e-8f) {
                offset[i] = n0 * half;
            } else {
                m = m.Normalized();
                // Dividing by the cosine keeps both segments at full width. At a right-angle
                // corner the dot product is about 0.707, giving 1.41 half-widths; the 0.25 floor
                // sets the limit of 4.
                offset[i] = m * (half / std::max(Vec2::Dot(m, n0), 0.25f));
            }
        }
    }
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vec2::Distance(p[i - 1], p[i]);
    const float total = along[n - 1];
    // Without a repeat length the whole line is one repeat, so u runs from 0 to 1 before scale and
    // offset. At least two distinct points remain here, so the total is above zero.
    const float per = repeatLength > 0 ? repeatLength : total;
    auto U = [&](float d) { return d / per * uScale + uOffset; };

    // Textures do not wrap on every device: cut the strip where a repeat ends.
    constexpr int kMaxPieces = 4096;
    int pieces = 0;
    auto quad = [&](Vec2 la, Vec2 ra, Vec2 lb, Vec2 rb, float ua, float ub) {
        int base = static_cast<int>(vertices.size());
        vertices.push_back({la, color, {ua, 0}});
        vertices.push_back({ra, color, {ua, 1}});
        vertices.push_back({lb, color, {ub, 0}});
        vertices.push_back({rb, color, {ub, 1}});
        // Two triangles that share the diagonal from the right start corner to the left end
        // corner.
        for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(base + k);
        ++pieces;
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec2 l0 = p[i] + offset[i], r0 = p[i] - offset[i], l1 = p[i + 1] + offset[i + 1], r1 = p[i + 1] - offset[i + 1];
        float u0 = U(along[i]), u1 = U(along[i + 1]);
        // With a scale of 0, u stays constant along the segment. It is drawn as one quad, which
        // also avoids dividing by u1 - u0 below.
        if (std::fabs(u1 - u0) < 1e-9f) {
            float f = u0 - std::floor(u0);
            quad(l0, r0, l1, r1, f, f);
            continue;
        }
        float dir = u1 > u0 ? 1.0f : -1.0f;
        float a = u0;
        // Each pass emits the piece from `a` to the next whole u or the segment's end. From u 0.25
        // to 2.5 the pieces are 0.25 to 1, 0 to 1 and 0 to 0.5. The tolerance stops rounding from
        // leaving a sliver at the end, and the piece limit, counted over the whole strip, bounds
        // the work when repeats are tiny.
        while ((u1 - a) * dir > 1e-6f && pieces < kMaxPieces) {
            // The repeat that `a` starts (or, going backwards, ends) in.
            float k = dir > 0 ? std::floor(a + 1e-6f) : std::ceil(a - 1e-6f) - 1.0f;
            float edge = dir > 0 ? k + 1.0f : k;
            float b = (edge - u1) * dir < 0 ? edge : u1;
            // Positions are interpolated by the share of the segment's u covered, so the cuts on
            // both edges line up with the texture.
            float ta = (a - u0) / (u1 - u0), tb = (b - u0) / (u1 - u0);
            quad(Vec2::Lerp(l0, l1, ta), Vec2::Lerp(r0, r1, ta), Vec2::Lerp(l0, l1, tb), Vec2::Lerp(r0, r1, tb), a - k,
                 b - k);
            a = b;
        }
    }
}

void LineRenderer::Draw(RenderContext& ctx) {
    Color c = color_ * material_.color;
    if (c.a <= 0 || positions_.size() < 2 || !(width_ > 0)) return;
    Texture* texture = nullptr;
    float repeat = 0;
    if (!material_.texture.empty()) {
        // The texture's height spans the line's width, so only the height is requested. It is at
        // least 1, because 0 for both sides would ask for the document size.
        int side = std::max(1, static_cast<int>(std::ceil(width_ * ctx.pixelsPerUnit())));
        texture = ctx.GetTexture(material_.texture, 0, side);
        // Passing null on would draw a solid strip; a named image that cannot be found draws
        // nothing.
        if (!texture) return;
        if (textureMode_ == LineTextureMode::Tile) {
            Vec2 image = ctx.ImageSize(material_.texture);
            repeat = image.y > 0 ? width_ * image.x / image.y : width_;
        }
    }
    BuildStrip(WorldPoints(), width_, c, repeat, material_.textureOffset.x, material_.textureScale.x, vertices_,
               indices_);
    // Reached when the points coincide and no segment is left.
    if (indices_.empty()) return;
    ctx.DrawGeometry(texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
}

}  // namespace engine
