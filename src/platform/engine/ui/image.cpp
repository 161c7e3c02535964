#include "platform/engine/ui/image.h"

#include "platform/engine/type_registry.h"

namespace engine {
template <>
struct FieldCodec<ui::SliceBorder> {
    static std::string Kind() { return "border"; }
    // [left, bottom, right, top], or one number for all four.
    static void Read(ui::SliceBorder& v, const Json& j, FieldContext&) {
        if (j.is_number()) {
            float f = j.get<float>();
            v = {f, f, f, f};
            return;
        }
        float f[4];
        ReadFloats(j, f, 4, 4);
        v = {f[0], f[1], f[2], f[3]};
    }
};
}  // namespace engine

namespace engine::ui {

static const bool kImageTypeNames = (DeclareEnum<ImageType>({"Simple", "Sliced"}), true);

HH_COMPONENT(Image, "Image",
             .Field("sprite", &Image::sprite)
             .Field("color", &Image::tint)
             .Field("raycastTarget", &Image::raycastTarget)
             .Field("preserveAspect", &Image::preserveAspect)
             .Field("type", &Image::type)
             .Field("sliceBorder", &Image::sliceBorder));

}  // namespace engine::ui
