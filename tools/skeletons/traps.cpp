// The trap characters and the bomb: a spider on its thread, four catching
// grown-ups (teacher, father, security guard, police officer) and the bomb
// with its blast. Each grown-up waits, catches (the player has lost) and is
// beaten (the player has won); the level templates name which plays when.
#include <string>

#include "skeletons.h"

namespace skelgen {

namespace {

// A grown-up: torso and legs, a head with a face slot, two arms; `prop` (an
// image, or empty) is held in the right hand.
struct Person {
    const char* name;  // skeleton name and picture folder under Traps/
    const char* prop;  // in the right hand, or nullptr
    double propW, propH;
    const char* extra;  // a small part on the chest (badge, tie), or nullptr
    double extraW, extraH;
};

Skeleton PersonSkeleton(const Person& p) {
    const std::string dir = std::string("Traps/") + p.name + "/";
    Skeleton s(std::string("trap_") + p.name);
    // Origin at the middle of the figure; the feet 1.0 below it.
    s.Bone("root", "", 0, 0)
        .Bone("body", "root", 0, 0)
        .Bone("arm_l", "body", -0.42, 0.6)
        .Bone("arm_r", "body", 0.42, 0.6)
        .Bone("prop", "arm_r", 0, -0.8)
        .Bone("neck", "body", 0, 0.86)
        .Bone("head", "neck", 0, 0)
        .Bone("face", "head", 0, 0.5)
        .Bone("fx", "head", 0.0, 1.35);
    s.Slot("arm_l", "arm_l", "arm").Slot("body", "body", "body");
    if (p.extra) s.Slot("extra", "body", "extra");
    s.Slot("head", "head", "head").Slot("face", "face", "calm").Slot("arm_r", "arm_r", "arm");
    if (p.prop) s.Slot("prop", "prop", "prop");
    s.Slot("fx", "fx", nullptr);

    s.Attachment("arm_l", "arm", dir + "arm", 0.34, 1.0, 0, -0.42);
    s.Attachment("arm_r", "arm", dir + "arm", 0.34, 1.0, 0, -0.42);
    s.Attachment("body", "body", dir + "body", 1.1, 2.0);
    if (p.extra) s.Attachment("extra", "extra", dir + p.extra, p.extraW, p.extraH, 0.2, 0.3);
    s.Attachment("head", "head", dir + "head", 1.2, 1.2, 0, 0.5);
    s.Attachment("face", "calm", "Traps/People/face_calm", 0.8, 0.6, 0, 0);
    s.Attachment("face", "angry", "Traps/People/face_angry", 0.8, 0.6, 0, 0);
    s.Attachment("face", "sad", "Traps/People/face_sad", 0.8, 0.6, 0, 0);
    if (p.prop) s.Attachment("prop", "prop", dir + p.prop, p.propW, p.propH, 0, p.propH * 0.4);
    s.Attachment("fx", "exclaim", "Traps/People/fx_exclaim", 0.4, 0.7);
    s.Attachment("fx", "stars", "Traps/People/fx_stars", 1.4, 0.44, 0, -0.3);

    // Waiting: breathing, a look around, arms at rest.
    Anim wait(2.0);
    wait.Scale("body", {{0, 1, 1, "in-out-sine"}, {1.0, 1.0, 1.025, "in-out-sine"}, {2.0, 1, 1}});
    wait.Rotate("head", {{0, -4, "in-out-sine"}, {1.0, 5, "in-out-sine"}, {2.0, -4}});
    wait.Rotate("arm_l", {{0, -6, "in-out-sine"}, {1.0, -2, "in-out-sine"}, {2.0, -6}});
    wait.Rotate("arm_r", {{0, 8, "in-out-sine"}, {1.0, 3, "in-out-sine"}, {2.0, 8}});
    wait.Attach("face", {{0, "calm"}, {1.6, "calm"}});
    s.Animation("wait", wait);

    // Catching: arms up, shouting, a jump and an exclamation mark.
    Anim grab(0.6);
    grab.Rotate("arm_r", {{0, 140, "in-out-quad"}, {0.3, 165, "in-out-quad"}, {0.6, 140}});
    grab.Rotate("arm_l", {{0, -120, "in-out-quad"}, {0.3, -150, "in-out-quad"}, {0.6, -120}});
    grab.Rotate("prop", {{0, -20, "in-out-quad"}, {0.3, 25, "in-out-quad"}, {0.6, -20}});
    grab.Rotate("head", {{0, -8, "in-out-quad"},
                         {0.15, 8, "in-out-quad"},
                         {0.3, -8, "in-out-quad"},
                         {0.45, 8, "in-out-quad"},
                         {0.6, -8}});
    grab.Translate("body", {{0, 0, 0, "out-quad"}, {0.15, 0, 0.12, "in-quad"}, {0.3, 0, 0}, {0.6, 0, 0}});
    grab.Attach("face", {{0, "angry"}});
    grab.Attach("fx", {{0, "exclaim"}});
    grab.Scale("fx", {{0, 0.9, 0.9, "out-back"}, {0.3, 1.15, 1.15, "in-quad"}, {0.6, 0.9, 0.9}});
    s.Animation("catch", grab);

    // Beaten: slumped, eyes shut, stars going round.
    Anim beaten(1.6);
    beaten.Rotate("head", {{0, -14, "in-out-sine"}, {0.8, -8, "in-out-sine"}, {1.6, -14}});
    beaten.Translate("neck", {{0, 0, -0.08}});
    beaten.Rotate("arm_l", {{0, 4}});
    beaten.Rotate("arm_r", {{0, -6}});
    beaten.Rotate("prop", {{0, -70}});
    beaten.Scale("body", {{0, 1.03, 0.96, "in-out-sine"}, {0.8, 1.0, 0.98, "in-out-sine"}, {1.6, 1.03, 0.96}});
    beaten.Rotate("body", {{0, -3, "in-out-sine"}, {0.8, 3, "in-out-sine"}, {1.6, -3}});
    beaten.Attach("face", {{0, "sad"}});
    beaten.Attach("fx", {{0, "stars"}});
    beaten.Rotate("fx", {{0, -8, "in-out-sine"}, {0.8, 8, "in-out-sine"}, {1.6, -8}});
    s.Animation("beaten", beaten);
    return s;
}

}  // namespace

Skeleton TrapSpiderSkeleton() {
    Skeleton s("trap_spider");
    // Origin at the middle of the body; the thread runs up from the top.
    s.Bone("root", "", 0, 0).Bone("hang", "root", 0, 0).Bone("body", "hang", 0, 0).Bone("eyes", "body", 0, 0.02);
    s.Bone("fang", "body", 0, -0.2);
    const double legY[4] = {0.1, -0.02, -0.14, -0.26};
    for (int i = 0; i < 4; ++i) {
        s.Bone("leg_l" + std::to_string(i), "body", -0.36, legY[i], 180 - 20 + i * 14);
        s.Bone("leg_r" + std::to_string(i), "body", 0.36, legY[i], 20 - i * 14);
    }
    s.Slot("thread", "hang", "thread");
    for (int i = 0; i < 4; ++i) s.Slot("leg_l" + std::to_string(i), "leg_l" + std::to_string(i), "leg");
    for (int i = 0; i < 4; ++i) s.Slot("leg_r" + std::to_string(i), "leg_r" + std::to_string(i), "leg");
    s.Slot("body", "body", "body").Slot("eyes", "eyes", "open").Slot("fang", "fang", "fang");
    s.Attachment("thread", "thread", "Traps/Spider/thread", 0.1, 4.0, 0, 2.3);
    for (const char* side : {"l", "r"})
        for (int i = 0; i < 4; ++i)
            s.Attachment(std::string("leg_") + side + std::to_string(i), "leg", "Traps/Spider/leg", 0.7, 0.2, 0.3, 0);
    s.Attachment("body", "body", "Traps/Spider/body", 1.3, 1.1);
    s.Attachment("eyes", "open", "Traps/Spider/eyes_open", 0.8, 0.4);
    s.Attachment("eyes", "mean", "Traps/Spider/eyes_mean", 0.8, 0.4);
    s.Attachment("fang", "fang", "Traps/Spider/fang", 0.4, 0.24);

    // Waiting: it bobs on its thread, legs wiggling, and blinks a mean look.
    Anim wait(2.4);
    wait.Translate("hang", {{0, 0, 0, "in-out-sine"}, {1.2, 0, -0.25, "in-out-sine"}, {2.4, 0, 0}});
    wait.Translate("body", {{0, 0, 0}});
    for (int i = 0; i < 4; ++i) {
        double d = (i % 2 ? 1 : -1) * 10;
        wait.Rotate("leg_l" + std::to_string(i), {{0, 0, "in-out-sine"},
                                                  {0.6, d, "in-out-sine"},
                                                  {1.2, 0, "in-out-sine"},
                                                  {1.8, -d, "in-out-sine"},
                                                  {2.4, 0}});
        wait.Rotate("leg_r" + std::to_string(i), {{0, 0, "in-out-sine"},
                                                  {0.6, -d, "in-out-sine"},
                                                  {1.2, 0, "in-out-sine"},
                                                  {1.8, d, "in-out-sine"},
                                                  {2.4, 0}});
    }
    wait.Attach("eyes", {{0, "open"}, {1.5, "mean"}, {2.1, "open"}});
    s.Animation("wait", wait);
    return s;
}

Skeleton TrapTeacherSkeleton() { return PersonSkeleton({"Teacher", "ruler", 0.3, 1.3, nullptr, 0, 0}); }
Skeleton TrapFatherSkeleton() { return PersonSkeleton({"Father", nullptr, 0, 0, nullptr, 0, 0}); }
Skeleton TrapGuardSkeleton() { return PersonSkeleton({"Guard", nullptr, 0, 0, "badge", 0.3, 0.34}); }
Skeleton TrapPoliceSkeleton() { return PersonSkeleton({"Police", "baton", 0.24, 1.0, "tie", 0.24, 0.5}); }

Skeleton TrapBombSkeleton() {
    Skeleton s("trap_bomb");
    // Origin at the middle of the ball.
    s.Bone("root", "", 0, 0).Bone("bomb", "root", 0, 0).Bone("spark", "bomb", 0.42, 0.62).Bone("blast", "root", 0, 0);
    s.Slot("bomb", "bomb", "bomb").Slot("spark", "spark", "spark").Slot("blast", "blast", nullptr);
    s.Attachment("bomb", "bomb", "Traps/bomb", 1.0, 1.2, 0.04, 0.14);
    s.Attachment("spark", "spark", "Traps/bomb_spark", 0.5, 0.5);
    s.Attachment("blast", "blast", "Traps/bomb_blast", 2.2, 2.2);

    // Riding: the fuse fizzes, the bomb ticks.
    Anim idle(0.5);
    idle.Scale("spark", {{0, 0.7, 0.7, "in-out-quad"}, {0.25, 1.2, 1.2, "in-out-quad"}, {0.5, 0.7, 0.7}});
    idle.Rotate("spark", {{0, 0}, {0.5, 72}});
    idle.Scale("bomb", {{0, 1, 1, "in-out-sine"}, {0.25, 1.04, 0.97, "in-out-sine"}, {0.5, 1, 1}});
    s.Animation("idle", idle);

    // The explosion, once: the ball swells and goes, the blast bursts and fades.
    Anim no(0.7);
    no.Scale("bomb", {{0, 1, 1, "in-quad"}, {0.1, 1.3, 1.3}});
    no.Attach("bomb", {{0, "bomb"}, {0.1, nullptr}});
    no.Attach("spark", {{0, nullptr}});
    no.Attach("blast", {{0.08, "blast"}});
    no.Scale("blast", {{0.08, 0.3, 0.3, "out-back"}, {0.3, 1.2, 1.2, "out-quad"}, {0.7, 1.35, 1.35}});
    no.Rotate("blast", {{0.08, -10, "out-quad"}, {0.7, 14}});
    no.Color("blast", {{0.08, "#ffffffff"}, {0.4, "#ffffffff", "in-quad"}, {0.7, "#ffffff00"}});
    s.Animation("no", no);
    return s;
}

std::vector<NamedSkeleton> TrapSkeletons() {
    return {{"trap_spider", TrapSpiderSkeleton()}, {"trap_teacher", TrapTeacherSkeleton()},
            {"trap_father", TrapFatherSkeleton()}, {"trap_guard", TrapGuardSkeleton()},
            {"trap_police", TrapPoliceSkeleton()}, {"trap_bomb", TrapBombSkeleton()}};
}

}  // namespace skelgen
