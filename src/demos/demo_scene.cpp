/*
 * Builds a scene from the engine's parts under one root object and returns that root.
 * BuildDemoScene creates and places everything once; after that two small components keep it
 * moving from their Update, one turning the star and the other swaying a hand and redrawing the
 * rope. The rope component works through plain pointers to objects under the same root, so they
 * have to be set before its first Update and stay alive as long as it runs.
 */
#include "demos/demo_scene.h"

#include <cmath>

#include "demos/ui_demo.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/sprite_renderer.h"

namespace engine {

namespace {

// Turns its object at a steady rate.
class DemoSpin : public Component {
public:
    // Scaled by the frame's duration, so the speed does not depend on the frame rate: at 45
    // degrees a second a full turn takes 8 seconds.
    float degreesPerSecond = 45;
    void Update() override { transform().SetRotation(transform().rotation() + degreesPerSecond * Time::deltaTime()); }
};

// Sways the right hand about its node and keeps the rope hanging between the hands.
class DemoRope : public Component {
public:
    Transform* left = nullptr;
    Transform* right = nullptr;
    LineRenderer* rope = nullptr;
    // The point the right hand sways about; its position is worked out from here each time, so no
    // error adds up over the frames.
    Vec2 rest;
    void Update() override {
        float t = Time::time();
        // Two sines of different speed keep the path from being a plain circle or line. The hand
        // stays within 0.8 of its rest sideways and 0.5 up and down.
        right->SetPosition({rest + Vec2{std::sin(t * 1.3f) * 0.8f, std::sin(t * 2.1f) * 0.5f}, 0});
        Vec2 a = left->position().xy(), b = right->position().xy();
        // The control point of a quadratic Bezier curve, which the rope does not touch: at s = 0.5
        // it has a weight of one half, so the rope's middle hangs 1.25 below the midpoint of the
        // hands, not 2.5.
        Vec2 sag = (a + b) * 0.5f + Vec2{0, -2.5f};
        std::vector<Vec3> points;
        constexpr int kPoints = 20;
        // Both ends are included, which makes 21 points for 20 pieces; s = 0 and s = 1 fall
        // exactly on the two hands.
        for (int i = 0; i <= kPoints; ++i) {
            float s = static_cast<float>(i) / kPoints;
            Vec2 p = a * ((1 - s) * (1 - s)) + sag * (2 * s * (1 - s)) + b * (s * s);
            points.push_back({p, 0});
        }
        rope->SetPositions(std::move(points));
        // The twist runs along the rope, one repeat a second.
        rope->SetTextureOffset({-t, 0});
    }
};

SpriteRenderer* AddSprite(GameObject* parent, const char* name, const char* picture, Vec2 position, float size,
                          int order) {
    GameObject* o = CreateObject(name, parent);
    o->transform().SetLocalPosition({position, 0});
    auto* s = o->AddComponent<SpriteRenderer>();
    s->SetSprite(picture);
    s->SetSize({size, size});
    s->SetSortingOrder(order);
    return s;
}

}  // namespace

GameObject* BuildDemoScene() {
    GameObject* root = CreateObject("Demo");

    GameObject* cam = CreateObject("Main Camera", root);
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 10;
    camera->backgroundColor = Color::FromRGBA(0x22314dff);

    // Ground: a wide plain strip along the bottom.
    auto* ground = CreateObject("Ground", root)->AddComponent<LineRenderer>();
    ground->SetPositions({{-6, -8.6f, 0}, {6, -8.6f, 0}});
    ground->SetWidth(2.8f);
    ground->SetColor(Color::FromRGBA(0x3f7d4aff));
    // The sorting orders form one stack from back to front: ground -10, nodes 0, rope 10, hands
    // 20, sparks 25, star 30. A new part needs a number that fits between them.
    ground->SetSortingOrder(-10);

    // Nodes; the top two carry the hands.
    const Vec2 nodes[] = {{-3, 6}, {3, 6}, {0, 3.5f}, {-3.5f, 0.5f}, {3.5f, 0.5f}, {0, -2}};
    for (Vec2 n : nodes) AddSprite(root, "Node", "Demo/node", n, 1.4f, 0);

    SpriteRenderer* leftHand = AddSprite(root, "LeftHand", "Demo/hand", nodes[0], 1.5f, 20);
    SpriteRenderer* rightHand = AddSprite(root, "RightHand", "Demo/hand", nodes[1], 1.5f, 20);
    // One picture serves both hands: the left one is mirrored.
    leftHand->transform().SetLocalScale({-1, 1, 1});
    leftHand->transform().SetRotation(-15);
    rightHand->transform().SetRotation(15);

    auto* rope = CreateObject("Rope", root)->AddComponent<LineRenderer>();
    rope->SetWidth(0.35f);
    rope->SetMaterial({"Demo/rope", Color::White(), {0, 0}, {1, 1}});
    rope->SetTextureMode(LineTextureMode::Tile);
    rope->SetSortingOrder(10);
    auto* sway = root->AddComponent<DemoRope>();
    sway->left = &leftHand->transform();
    sway->right = &rightHand->transform();
    sway->rope = rope;
    // The rest point is the node under the right hand, so the sway is centred on it.
    sway->rest = nodes[1];
    // Called once by hand to give the rope its points before the first frame; the four fields
    // above have to be set by then.
    sway->Update();

    // A spinning star with sparks behind it.
    GameObject* star = AddSprite(root, "Star", "Demo/star", {0, -5.5f}, 2.2f, 30)->gameObject();
    star->AddComponent<DemoSpin>();
    auto* sparks = CreateObject("Sparks", root)->AddComponent<ParticleSystem>();
    // The sparks are not a child of the star, so its spin does not turn them; the position is
    // repeated here and has to follow if the star is moved.
    sparks->transform().SetPosition({0, -5.5f, 0});
    sparks->SetSprite("Demo/spark");
    sparks->SetSortingOrder(25);
    // With 40 new sparks a second living 1.0 to 1.8 seconds, between 40 and 72 of them are in the
    // air once the flow is steady.
    sparks->emissionRate = 40;
    sparks->bursts = {{0, 30}};
    sparks->startLifetime = {1.0f, 1.8f};
    sparks->startSpeed = {2.5f, 5.0f};
    sparks->startSize = {0.25f, 0.5f};
    sparks->startColor = Color::FromRGBA(0xffe27aff);
    // The alpha of 0 makes each spark fade out by the end of its life instead of vanishing at
    // once.
    sparks->endColor = Color(1, 0.8f, 0.4f, 0);
    sparks->endSize = 0.4f;
    sparks->gravity = {0, -6};
    sparks->direction = 90;
    sparks->spread = 70;
    sparks->radius = 0.4f;

    // Over the world, the UI: a title label and a button counting its taps.
    ui::BuildUiDemoBar(root);
    return root;
}

}  // namespace engine
