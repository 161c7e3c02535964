#pragma once
// Small builders for skeleton files: bones, slots, attachments and keyed
// animations, written as JSON in the shared skeleton format.
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace skelgen {

using Json = nlohmann::ordered_json;

// Numbers are rounded to 1/10000 so that the files stay short and stable.
double R(double v);

// One key of a one-value timeline (rotate), of a two-value timeline
// (translate, scale) or of an attachment or colour timeline. `curve` eases the
// interval from this key to the next; empty means linear.
struct Angle {
    double t;
    double angle;
    const char* curve = nullptr;
};
struct XY {
    double t;
    double x;
    double y;
    const char* curve = nullptr;
};
struct Name {
    double t;
    const char* name;  // nullptr hides the slot
};
struct Tint {
    double t;
    const char* color;
    const char* curve = nullptr;
};

class Anim {
public:
    explicit Anim(double duration);
    Anim& Rotate(const std::string& bone, std::initializer_list<Angle> keys);
    Anim& Translate(const std::string& bone, std::initializer_list<XY> keys);
    Anim& Scale(const std::string& bone, std::initializer_list<XY> keys);
    Anim& Attach(const std::string& slot, std::initializer_list<Name> keys);
    Anim& Color(const std::string& slot, std::initializer_list<Tint> keys);
    Anim& DrawOrder(double t, std::initializer_list<const char*> order);
    Anim& DrawOrderList(double t, const std::vector<const char*>& order);
    const Json& json() const { return j_; }

private:
    Json j_;
};

class Skeleton {
public:
    explicit Skeleton(const std::string& name);
    Skeleton& Bone(const std::string& name, const std::string& parent, double x, double y, double rotation = 0,
                   double scaleX = 1, double scaleY = 1);
    Skeleton& Slot(const std::string& name, const std::string& bone, const char* attachment,
                   const char* color = "#ffffffff");
    Skeleton& Attachment(const std::string& slot, const std::string& name, const std::string& image, double width,
                         double height, double x = 0, double y = 0, double rotation = 0);
    Skeleton& Animation(const std::string& name, const Anim& anim);
    // Names of the animations added so far, in order.
    std::vector<std::string> AnimationNames() const;
    // The file text: top-level lists one entry a line, so diffs stay readable.
    std::string Text() const;

private:
    Json j_;
};

}  // namespace skelgen
