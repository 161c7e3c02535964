// Draws every sprite of the game, a frame of every head expression and every
// pose, and two play scenes (day and night) through the real renderer and
// skeleton runtime, headless, into one PNG:
//   contactsheet OUTPUT.png [--assets DIR]
//   contactsheet OUTPUT.png --strip SKELETON ANIMATION
//   contactsheet OUTPUT.png --traps      (the traps page, traps_sheet.cpp)
//   contactsheet OUTPUT.png --levels     (every level at its start, twenty a
//                                         page: OUTPUT-1.png ..., levels_sheet.cpp)
// Left to right, top to bottom: the day and night scenes; every picture
// under assets/ but the backgrounds, at its own size; the head expressions
// in the order of the head skeleton; the win poses, then the lose poses.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "features_section.h"
#include "levels_sheet.h"
#include "pickups.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/resources.h"
#include "platform/skeleton/skeleton_animation.h"
#include "traps_sheet.h"

namespace fs = std::filesystem;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kViewHalfHeight = 20;  // the main sheet shows 40 x 22.5 world units
// Sections of their own below it, in world units.
// The last pose row hangs 7.5 below the main sheet (the 40 units above).
constexpr float kSectionsHeight = 8.0f + contactsheet::kPickupsHeight + contactsheet::kFeaturesHeight;

engine::SpriteRenderer* Sprite(const std::string& path, Vec2 at, float scale = 1, int order = 0, float rotation = 0,
                               bool flip = false) {
    auto* o = engine::CreateObject(path);
    o->transform().SetPosition({at, 0});
    o->transform().SetLocalScale({flip ? -scale : scale, scale, 1});
    o->transform().SetLocalRotation(rotation);
    auto* s = o->AddComponent<engine::SpriteRenderer>();
    s->SetSprite(path);
    s->SetSortingOrder(order);
    return s;
}

skeleton::SkeletonAnimation* Skeleton(const std::string& file, const std::string& animation, bool loop, float time,
                                      Vec2 at, float scale = 1, int order = 0) {
    auto* o = engine::CreateObject(file + " " + animation);
    o->SetActive(false);
    o->transform().SetPosition({at, 0});
    o->transform().SetLocalScale({scale, scale, 1});
    auto* s = o->AddComponent<skeleton::SkeletonAnimation>();
    s->skeletonData = file;
    s->sorting = order;
    o->SetActive(true);
    s->state().SetAnimation(0, animation, loop);
    s->state().Update(time);
    s->timeScale = 0;  // hold this frame
    return s;
}

void Arm(Vec2 from, Vec2 to, const std::string& material, float width, int order) {
    auto* o = engine::CreateObject("arm");
    auto* l = o->AddComponent<engine::LineRenderer>();
    l->SetPositions({{from, 0}, {to, 0}});
    l->SetWidth(width);
    engine::LineMaterial m;
    m.texture = material;
    l->SetMaterial(m);
    l->SetTextureMode(engine::LineTextureMode::Tile);
    l->SetSortingOrder(order);
}

float Degrees(Vec2 v) { return std::atan2(v.y, v.x) * 180.0f / 3.14159265f; }

// A level scene at `scale` around `centre`: background, nodes, the hanging
// character with textured arms, the landing highlight and the hint hand.
void Scene(Vec2 centre, float s, bool night) {
    auto P = [&](float x, float y) { return Vec2{centre.x + s * x, centre.y + s * y}; };
    Sprite(night ? "Backgrounds/play_night" : "Backgrounds/play_day", centre, s, -100);
    const Vec2 left{-2.6f, 3.0f}, right = night ? Vec2{3.9f, 1.2f} : Vec2{2.0f, 3.4f};
    const Vec2 body = night ? Vec2{0.6f, 0.4f} : Vec2{-0.2f, 0.7f};
    Sprite("Nodes/node_normal", P(left.x, left.y), s, 0);
    Sprite("Nodes/node_normal", P(right.x, right.y), s, 0);
    Sprite("Nodes/node_normal", P(-3.4f, -2.0f), s, 0);
    Sprite("Nodes/node_finish", P(3.4f, -3.6f), s, 0);
    Sprite("Nodes/node_finish", P(-1.0f, -5.8f), s, 0);
    Skeleton("Skeletons/node_highlight", "anim", true, 0.2f, P(-3.4f, -2.0f), s, -1);
    const std::string arm = night ? "Materials/arm_read" : "Materials/arm_normal";
    Arm(P(left.x, left.y), P(body.x, body.y), arm, 0.32f * s, 1);
    Arm(P(right.x, right.y), P(body.x, body.y), arm, 0.32f * s, 1);
    Sprite("Character/body", P(body.x, body.y - 0.65f), s, 2);
    Skeleton("Skeletons/head", night ? "z-lose-max4" : "z-04-up-right", true, 0.3f, P(body.x, body.y + 0.4f), s, 3);
    // Hands turn so that their fingers point away from the body.
    Sprite("Character/hand_normal", P(left.x, left.y), s, 4, Degrees(left - body) - 90, true);
    Sprite(night ? "Character/hand_active" : "Character/hand_normal", P(right.x, right.y), s * (night ? 1.2f : 1.0f), 4,
           Degrees(right - body) - 90);
    if (night) {
        Skeleton("Skeletons/impact", "animation", false, 0.1f, P(-3.2f, 5.6f), s, 6);
        Sprite("Character/hand_inpact", P(-3.2f, 5.6f), s, 7);
    } else {
        Skeleton("Skeletons/hand_highlight", "anim", false, 0.15f, P(left.x, left.y), s, 5);
        Skeleton("Skeletons/hint_hand", "move", false, 0.3f, P(-3.4f, -2.0f), s, 8);
    }
}

// Twelve frames of one animation, left to right and top to bottom.
void Strip(const std::string& file, const std::string& animation, float left, float right) {
    auto* probe = Skeleton(file, animation, false, 0, {0, 100});
    auto entry = probe->state().GetCurrent(0);
    const float duration = entry ? entry->animation().duration : 0;
    const float step = (right - left) / 4;
    for (int i = 0; i < 12; ++i) {
        Vec2 at{left + step * (static_cast<float>(i % 4) + 0.5f), 12.5f - 12.0f * static_cast<float>(i / 4)};
        Skeleton(file, animation, false, duration * static_cast<float>(i) / 11.0f, at, 1.6f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [--assets DIR]\n", argv[0]);
        return 2;
    }
    std::string assets = HANDHOLD_SOURCE_ASSETS, stripFile, stripAnimation;
    bool traps = false;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--traps") traps = true;
        // Each level is drawn by a game of its own, not in this sheet's scene.
        if (std::string(argv[i]) == "--levels") return contactsheet::WriteLevelPages(argv[1]);
    }
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--assets") assets = argv[i + 1];
        if (std::string(argv[i]) == "--strip" && i + 2 < argc) {
            stripFile = argv[i + 1];
            stripAnimation = argv[i + 2];
        }
    }

    engine::Engine e;
    engine::RendererConfig config;
    // The sections below make the sheet taller, and so wider: the view keeps
    // the game's 9:16 shape.
    const float below = stripFile.empty() && !traps ? kSectionsHeight : 0;
    const float grow = 1 + below / (2 * kViewHalfHeight);
    config.width = static_cast<int>(1800 * grow);
    config.height = static_cast<int>(3200 * grow);
    auto* renderer = e.AddSubsystem<engine::Renderer>(config);
    auto* cameraObject = engine::CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    const float half = kViewHalfHeight + below / 2;
    cameraObject->transform().SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = half;
    camera->backgroundColor = engine::Color(0.56f, 0.64f, 0.72f, 1);

    const float left = -kViewHalfHeight * 9 / 16 + 0.4f, right = -left;
    float y = half - 0.3f;
    if (!stripFile.empty()) {
        Strip(stripFile, stripAnimation, left, right);
        e.Frame();
        return renderer->SaveScreenshot(argv[1]) ? 0 : 1;
    }
    if (traps) {
        BuildTrapSheet(e, left, right, kViewHalfHeight - 0.5f);
        if (!renderer->SaveScreenshot(argv[1])) return 1;
        std::printf("traps page written to %s\n", argv[1]);
        return 0;
    }

    // Scenes, half size: 6 x 10 each.
    Scene({-4.6f, y - 5}, 0.5f, false);
    Scene({4.6f, y - 5}, 0.5f, true);
    y -= 10.6f;

    // Every picture but the backgrounds, at its own size, in rows.
    std::vector<std::string> pictures;
    std::error_code ec;
    for (const auto& f : fs::recursive_directory_iterator(assets, ec)) {
        if (f.path().extension() != ".svg") continue;
        std::string rel = fs::relative(f.path(), assets, ec).replace_extension().generic_string();
        // The traps' pictures are on their own page (--traps), in use.
        if (rel.rfind("Backgrounds/", 0) != 0 && rel.rfind("Traps/", 0) != 0) pictures.push_back(rel);
    }
    std::sort(pictures.begin(), pictures.end());
    {
        engine::RenderContext& ctx = renderer->context();
        float x = left, rowHeight = 0;
        for (const auto& p : pictures) {
            Vec2 size = ctx.ImageSize(p) * 0.01f;
            if (x + size.x > right) {
                x = left;
                y -= rowHeight + 0.25f;
                rowHeight = 0;
            }
            rowHeight = std::max(rowHeight, size.y);
            Sprite(p, {x + size.x / 2, y - size.y / 2});
            x += size.x + 0.25f;
        }
        y -= rowHeight + 0.5f;
    }

    // Head expressions, eight a row, each at a moment that shows it well.
    {
        const std::pair<const char*, float> heads[] = {
            {"z-04-be", 0.4f},         {"z-04-up-left", 0.5f}, {"z-04-down-left", 0.5f}, {"z-04-up-right", 0.5f},
            {"z-04-down-right", 0.5f}, {"z-lose-max3", 0.3f},  {"z-lose-max4", 0.3f},    {"z-lose1", 0.3f},
            {"z-lose2", 0.3f},         {"z-roi1", 0.5f},       {"z-roi2", 0.5f},         {"z-roi3", 0.7f},
            {"z-roi4", 0.8f},          {"z-win1", 0.3f},       {"z-win2", 0.5f},         {"z-win3", 0.5f}};
        const float step = (right - left) / 8;
        for (int i = 0; i < 16; ++i) {
            Vec2 at{left + step * (static_cast<float>(i % 8) + 0.5f), y - 2.4f - 2.6f * static_cast<float>(i / 8)};
            bool loops = std::string(heads[i].first).rfind("z-04", 0) == 0 ||
                         std::string(heads[i].first).rfind("z-lose", 0) == 0;
            Skeleton("Skeletons/head", heads[i].first, loops, heads[i].second, {at.x, at.y - 0.7f});
        }
        y -= 6.4f;
    }

    // Every distinct pose: eight wins, nine losses, six a row.
    {
        const std::pair<const char*, float> poses[] = {
            {"pose-win-cheer", 0.2f},     {"pose-win-dance", 0.3f},     {"pose-win-wave", 0.2f},
            {"pose-win-starjump", 0.35f}, {"pose-win-fistpump", 0.15f}, {"pose-win-twirl", 0.0f},
            {"pose-win-clap", 0.12f},     {"pose-win-flex", 0.5f},      {"pose-lose-surrender", 0.2f},
            {"pose-lose-cry", 0.2f},      {"pose-lose-dizzy", 0.3f},    {"pose-lose-flattened", 0.3f},
            {"pose-lose-faint", 0.3f},    {"pose-lose-sulk", 0.5f},     {"pose-lose-scared", 0.1f},
            {"pose-lose-facepalm", 0.4f}, {"pose-lose-tantrum", 0.125f}};
        const float step = (right - left) / 6;
        for (int i = 0; i < 17; ++i) {
            Vec2 at{left + step * (static_cast<float>(i % 6) + 0.5f), y - 2.3f - 4.1f * static_cast<float>(i / 6)};
            Skeleton("Skeletons/pose", poses[i].first, true, poses[i].second, at, 0.85f);
        }
        y -= 2.3f + 4.1f * 2 + 2.4f;
    }

    contactsheet::DrawPickups(left, right, y - 0.5f);
    y -= 0.5f + contactsheet::kPickupsHeight;

    // The ending features, each waiting, won and lost.
    contactsheet::DrawFeatures({[](const std::string& path, Vec2 at, float scale) { Sprite(path, at, scale, 1); },
                                [](const std::string& file, const std::string& animation, float time, Vec2 at,
                                   float scale) { Skeleton(file, animation, true, time, at, scale, 2); }},
                               left, right, y);

    e.Frame();
    if (!renderer->SaveScreenshot(argv[1])) return 1;
    std::printf("contact sheet written to %s\n", argv[1]);
    return 0;
}
