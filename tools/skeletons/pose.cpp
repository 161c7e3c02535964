// The whole character for the win and lose poses: a rig of torso, limbs and
// the shared face, a set of distinct poses, and one entry per level name.
#include <cstdio>
#include <vector>

#include "face.h"
#include "poses.h"
#include "skeletons.h"

namespace skelgen {

namespace {

// These names link two places: Rig registers the hand pictures under them, and Hands keys the hand
// slots with them. A pose that passed a name not registered on the hand slots would have no hand
// picture to show.
const char* kOpen = "open";
const char* kFist = "fist";

// Builds the rest pose that the animations then offset. Bone positions are relative to the parent,
// so ground at -1.65 and body at +1.65 cancel out and the torso rests on the origin. Scaling or
// turning "ground" therefore pivots at the feet, while "body" pivots at the torso.
void Rig(Skeleton& s) {
    // Origin at the middle of the torso, where the body hangs in play; the
    // feet stand 1.65 below it on the bone "ground", which carries jumps and
    // squashes.
    s.Bone("root", "", 0, 0)
        .Bone("ground", "root", 0, -1.65)
        .Bone("body", "ground", 0, 1.65)
        .Bone("pelvis", "body", 0, -0.45)
        .Bone("leg_l", "pelvis", -0.24, -0.2)
        .Bone("leg_r", "pelvis", 0.24, -0.2)
        .Bone("chest", "body", 0, 0)
        .Bone("arm_l", "chest", -0.5, 0.3)
        .Bone("fore_l", "arm_l", 0, -0.56)
        .Bone("hand_l", "fore_l", 0, -0.56)
        .Bone("arm_r", "chest", 0.5, 0.3)
        .Bone("fore_r", "arm_r", 0, -0.56)
        .Bone("hand_r", "fore_r", 0, -0.56)
        .Bone("neck", "chest", 0, 0.42)
        .Bone("head", "neck", 0, 0.72);
    // The face hangs off bones made above, so this call follows the chain that ends in "head".
    AddFaceBones(s);

    // Slots are drawn in the order they are added: legs first, then shorts and shirt, then arms.
    // HandsOverFace repeats this list by hand, so a slot added, renamed or moved here must be
    // changed there too.
    s.Slot("leg_l", "leg_l", "leg")
        .Slot("leg_r", "leg_r", "leg")
        .Slot("shorts", "pelvis", "shorts")
        .Slot("shirt", "chest", "shirt");
    for (const char* side : {"l", "r"}) {
        std::string sd(side);
        // Upper arm and forearm are separate slots that both use the attachment name "arm". The
        // hand slot starts as a fist, and a pose overrides that through Hands.
        s.Slot("arm_" + sd, "arm_" + sd, "arm")
            .Slot("fore_" + sd, "fore_" + sd, "arm")
            .Slot("hand_" + sd, "hand_" + sd, kFist);
    }
    // Added last, so the face normally covers the hands. Poses that bring the hands to the face
    // need HandsOnTop to reverse that.
    AddFaceSlots(s);

    // The picture is centred 0.5 below the hip and is 1.04 high, so it reaches 1.02 down. With the
    // hip at -0.45 - 0.2 = -0.65 the sole lands at -1.67, about level with "ground" at -1.65.
    s.Attachment("leg_l", "leg", "Character/Pose/leg_l", 0.56, 1.04, 0, -0.5);
    s.Attachment("leg_r", "leg", "Character/Pose/leg_r", 0.56, 1.04, 0, -0.5);
    s.Attachment("shorts", "shorts", "Character/Pose/shorts", 1.3, 0.56, 0, -0.15);
    s.Attachment("shirt", "shirt", "Character/Pose/shirt", 1.3, 1.04, 0, -0.02);
    for (const char* side : {"l", "r"}) {
        std::string sd(side);
        // The same picture serves both arm segments on both sides. It is 0.72 high and centred at
        // -0.28, so it runs from 0.08 above its joint to 0.64 below, and overlaps the next joint
        // at -0.56 by 0.08. That overlap hides the gap when the elbow bends.
        s.Attachment("arm_" + sd, "arm", "Character/Pose/arm", 0.34, 0.72, 0, -0.28);
        s.Attachment("fore_" + sd, "arm", "Character/Pose/arm", 0.34, 0.72, 0, -0.28);
        // Hand pictures point their fingers up; here they hang from the wrist.
        s.Attachment("hand_" + sd, kFist, "Character/hand_normal", 0.55, 0.61, 0, -0.24, 180);
        // Each hand slot holds both pictures, and which one shows is decided by attachment keys.
        // The open hand sits 0.02 further from the wrist than the fist.
        s.Attachment("hand_" + sd, kOpen, "Character/hand_active", 0.55, 0.61, 0, -0.26, 180);
    }
    // Fills the slots that AddFaceSlots created.
    AddFaceAttachments(s);
}

// The full slot order with both hands moved in front of the face.
std::vector<std::string> HandsOverFace() {
    // The body slots of Rig in the same order, but without the two hands. These are appended after
    // the face slots, which puts them in front.
    std::vector<std::string> order = {"leg_l", "leg_r", "shorts", "shirt", "arm_l", "fore_l", "arm_r", "fore_r"};
    for (const auto& f : FaceSlots()) order.push_back(f);
    order.push_back("hand_l");
    order.push_back("hand_r");
    return order;
}

// Keys the changed draw order at time 0, so it holds for the whole animation. The name pointers
// point into the strings of "order"; both vectors are static and "order" is not changed after it
// is built, so the pointers stay valid after the call returns.
void HandsOnTop(Anim& a) {
    static const std::vector<std::string> order = HandsOverFace();
    static std::vector<const char*> names;
    // Fills the pointer list on the first call only; without the check, every further pose that
    // calls this would append the whole order again.
    if (names.empty())
        for (const auto& n : order) names.push_back(n.c_str());
    a.DrawOrderList(0, names);
}

// A single key at time 0 holds the picture for the whole loop. Poses here do not switch hands
// midway.
void Hands(Anim& a, const char* left, const char* right) {
    a.Attach("hand_l", {{0, left}}).Attach("hand_r", {{0, right}});
}

// ---- win poses ----

Anim Cheer() {
    // The number is the loop length in seconds. Moving tracks end with a key at that time that
    // repeats the value at 0, so the loop closes without a jerk; keep both ends equal when
    // editing.
    Anim a(0.8);
    // An easing name shapes the stretch from its own key to the next, which is why the last key
    // has none. Slowing on the way up and speeding up on the way down makes the hop look like it
    // is under gravity. The body is back down at 0.4 and stays there until 0.8.
    a.Translate("ground", {{0, 0, 0, "out-quad"}, {0.2, 0, 0.35, "in-quad"}, {0.4, 0, 0}, {0.8, 0, 0}});
    // Crouch, stretch in the air, squash on landing at 0.4, recover, then crouch again for the
    // next hop. The landing key must stay at the time the translation above reaches 0.
    a.Scale("ground", {{0, 1.08, 0.92, "out-quad"},
                       {0.1, 0.95, 1.06},
                       {0.4, 1.08, 0.92, "out-back"},
                       {0.55, 1, 1},
                       {0.8, 1.08, 0.92}});
    // Positive angles turn counterclockwise and an arm at 0 hangs straight down. The left arm
    // therefore goes up and outward with negative angles and the right arm with positive ones, so
    // mirrored poses flip the sign.
    a.Rotate("arm_l", {{0, -150, "in-out-sine"},
                       {0.2, -165, "in-out-sine"},
                       {0.4, -150, "in-out-sine"},
                       {0.6, -158, "in-out-sine"},
                       {0.8, -150}});
    a.Rotate("fore_l", {{0, -10, "in-out-sine"},
                        {0.2, 10, "in-out-sine"},
                        {0.4, -10, "in-out-sine"},
                        {0.6, 5, "in-out-sine"},
                        {0.8, -10}});
    a.Rotate("arm_r", {{0, 150, "in-out-sine"},
                       {0.2, 165, "in-out-sine"},
                       {0.4, 150, "in-out-sine"},
                       {0.6, 158, "in-out-sine"},
                       {0.8, 150}});
    a.Rotate("fore_r", {{0, 10, "in-out-sine"},
                        {0.2, -10, "in-out-sine"},
                        {0.4, 10, "in-out-sine"},
                        {0.6, -5, "in-out-sine"},
                        {0.8, 10}});
    a.Rotate("leg_l", {{0, -8}, {0.2, -20}, {0.4, -8}, {0.8, -8}});
    a.Rotate("leg_r", {{0, 8}, {0.2, 20}, {0.4, 8}, {0.8, 8}});
    Hands(a, kOpen, kOpen);
    Eyes(a, {{0, "eye_happy"}});
    // A null name leaves the slot without a picture. Eyes drawn without a visible iris, such as
    // "eye_happy", are paired with this so that no pupil is drawn on top of them.
    Pupils(a, {{0, nullptr}});
    a.Attach("mouth", {{0, "mouth_grin"}});
    Brows(a, 4, 0.07);
    Blush(a);
    return a;
}

// The sway takes the full 1.2 seconds while the feet hop every 0.3, giving four hops per loop.
// Each half of the loop is the mirror image of the other.
Anim Dance() {
    Anim a(1.2);
    a.Rotate("body", {{0, 8, "in-out-sine"}, {0.6, -8, "in-out-sine"}, {1.2, 8}});
    a.Translate("body", {{0, -0.1, 0, "in-out-sine"}, {0.6, 0.1, 0, "in-out-sine"}, {1.2, -0.1, 0}});
    a.Translate("ground", {{0, 0, 0, "out-quad"},
                           {0.15, 0, 0.1, "in-quad"},
                           {0.3, 0, 0, "out-quad"},
                           {0.45, 0, 0.1, "in-quad"},
                           {0.6, 0, 0, "out-quad"},
                           {0.75, 0, 0.1, "in-quad"},
                           {0.9, 0, 0, "out-quad"},
                           {1.05, 0, 0.1, "in-quad"},
                           {1.2, 0, 0}});
    // The arms trade places: at 0 the left is up at -155 and the right is low at 30, and at 0.6
    // the right is up at 155 and the left is low at -30. The equal keys at 0 and 0.3, and at 0.6
    // and 0.9, hold each side before the swap.
    a.Rotate("arm_l", {{0, -155, "in-out-quad"},
                       {0.3, -155, "in-out-quad"},
                       {0.6, -30, "in-out-quad"},
                       {0.9, -30, "in-out-quad"},
                       {1.2, -155}});
    a.Rotate(
        "fore_l",
        {{0, 0, "in-out-quad"}, {0.3, 0, "in-out-quad"}, {0.6, 80, "in-out-quad"}, {0.9, 80, "in-out-quad"}, {1.2, 0}});
    a.Rotate("arm_r", {{0, 30, "in-out-quad"},
                       {0.3, 30, "in-out-quad"},
                       {0.6, 155, "in-out-quad"},
                       {0.9, 155, "in-out-quad"},
                       {1.2, 30}});
    a.Rotate("fore_r", {{0, -80, "in-out-quad"},
                        {0.3, -80, "in-out-quad"},
                        {0.6, 0, "in-out-quad"},
                        {0.9, 0, "in-out-quad"},
                        {1.2, -80}});
    a.Rotate("leg_l", {{0, -5}, {0.3, -18}, {0.6, -5}, {1.2, -5}});
    a.Rotate("leg_r", {{0, 5}, {0.6, 5}, {0.9, 18}, {1.2, 5}});
    a.Rotate("neck", {{0, -6, "in-out-sine"}, {0.6, 6, "in-out-sine"}, {1.2, -6}});
    Hands(a, kFist, kFist);
    Eyes(a, {{0, "eye_happy"}});
    Pupils(a, {{0, nullptr}});
    a.Attach("mouth", {{0, "mouth_laugh"}});
    Brows(a, 0, 0.06);
    return a;
}

// The right hand waves by swinging forearm and wrist together, twice per loop, while the upper arm
// stays at one angle.
Anim Wave() {
    Anim a(1.0);
    a.Rotate("arm_r", {{0, 140}});
    a.Rotate("fore_r", {{0, 20, "in-out-sine"},
                        {0.25, -25, "in-out-sine"},
                        {0.5, 20, "in-out-sine"},
                        {0.75, -25, "in-out-sine"},
                        {1.0, 20}});
    a.Rotate("hand_r", {{0, 8, "in-out-sine"},
                        {0.25, -8, "in-out-sine"},
                        {0.5, 8, "in-out-sine"},
                        {0.75, -8, "in-out-sine"},
                        {1.0, 8}});
    a.Rotate("arm_l", {{0, -40}});
    a.Rotate("fore_l", {{0, 100}});
    a.Rotate("body", {{0, -4, "in-out-sine"}, {0.5, -6, "in-out-sine"}, {1.0, -4}});
    a.Rotate("leg_l", {{0, -6}}).Rotate("leg_r", {{0, 6}});
    a.Rotate("neck", {{0, -5, "in-out-sine"}, {0.5, -8, "in-out-sine"}, {1.0, -5}});
    Hands(a, kFist, kOpen);
    // A wink: the left eye is shut and loses its pupil, the right stays open and keeps it. The two
    // sides differ, so slots and brows are keyed one by one here instead of through the helpers
    // that take one setting for both.
    a.Attach("eye_l", {{0, "eye_happy"}}).Attach("eye_r", {{0, "eye_open"}});
    a.Attach("pupil_l", {{0, nullptr}}).Attach("pupil_r", {{0, "pupil"}});
    a.Rotate("brow_l", {{0, -10}}).Rotate("brow_r", {{0, 10}});
    a.Translate("brow_l", {{0, 0, -0.02}}).Translate("brow_r", {{0, 0, 0.08}});
    a.Attach("mouth", {{0, "mouth_grin"}});
    Blush(a);
    return a;
}

// Height, arm spread, leg spread and pupil size all peak at 0.35, and the limbs are closed again
// at the landing at 0.7. Move these keys together, or the star shape comes apart from the jump.
Anim StarJump() {
    Anim a(1.0);
    a.Translate("ground", {{0, 0, 0, "out-quad"}, {0.35, 0, 1.0, "in-quad"}, {0.7, 0, 0}, {1.0, 0, 0}});
    a.Scale("ground", {{0, 1.12, 0.86, "out-quad"},
                       {0.12, 0.92, 1.1},
                       {0.35, 1, 1},
                       {0.7, 1.14, 0.84, "out-back"},
                       {0.85, 1, 1, "in-quad"},
                       {1.0, 1.12, 0.86}});
    a.Rotate("arm_l", {{0, -30, "out-quad"}, {0.35, -135, "in-quad"}, {0.7, -30}, {1.0, -30}});
    a.Rotate("arm_r", {{0, 30, "out-quad"}, {0.35, 135, "in-quad"}, {0.7, 30}, {1.0, 30}});
    a.Rotate("leg_l", {{0, -4, "out-quad"}, {0.35, -30, "in-quad"}, {0.7, -4}, {1.0, -4}});
    a.Rotate("leg_r", {{0, 4, "out-quad"}, {0.35, 30, "in-quad"}, {0.7, 4}, {1.0, 4}});
    Hands(a, kOpen, kOpen);
    Eyes(a, {{0, "eye_wide"}});
    Pupils(a, {{0, "pupil_star"}});
    a.Scale("pupil_l", {{0, 1.3, 1.3, "in-out-sine"}, {0.35, 1.55, 1.55, "in-out-sine"}, {1.0, 1.3, 1.3}});
    a.Scale("pupil_r", {{0, 1.3, 1.3, "in-out-sine"}, {0.35, 1.55, 1.55, "in-out-sine"}, {1.0, 1.3, 1.3}});
    a.Attach("mouth", {{0, "mouth_grin"}});
    Brows(a, 6, 0.1);
    return a;
}

Anim FistPump() {
    Anim a(0.8);
    // Two pumps per loop, at 0.15 and 0.55. The forearm straightens as the upper arm rises: 120 +
    // 40 = 160 before and 168 - 5 = 163 at the top, so the fist travels up while the forearm keeps
    // nearly the same direction.
    a.Rotate(
        "arm_r",
        {{0, 120, "out-back"}, {0.15, 168, "in-quad"}, {0.4, 120, "out-back"}, {0.55, 168, "in-quad"}, {0.8, 120}});
    a.Rotate("fore_r",
             {{0, 40, "out-back"}, {0.15, -5, "in-quad"}, {0.4, 40, "out-back"}, {0.55, -5, "in-quad"}, {0.8, 40}});
    a.Rotate("arm_l", {{0, -20}});
    a.Rotate("fore_l", {{0, 60}, {0.15, 80}, {0.4, 60}, {0.55, 80}, {0.8, 60}});
    a.Rotate("chest", {{0, -3}, {0.15, -7}, {0.4, -3}, {0.55, -7}, {0.8, -3}});
    a.Translate("ground", {{0, 0, 0}, {0.15, 0, 0.06}, {0.4, 0, 0}, {0.55, 0, 0.06}, {0.8, 0, 0}});
    a.Rotate("leg_l", {{0, -10}}).Rotate("leg_r", {{0, 10}});
    Hands(a, kFist, kFist);
    PupilsAt(a, {{0, 0.05, 0.05}});
    a.Attach("mouth", {{0, "mouth_laugh"}});
    Brows(a, -10, 0.03);
    Blush(a);
    return a;
}

Anim Twirl() {
    Anim a(1.2);
    // Fakes a turn on a flat figure: the width shrinks through zero to -1, which is the mirror
    // image, and comes back. The one raised leg makes the change of side visible.
    a.Scale("body", {{0, 1, 1, "in-out-sine"}, {0.6, -1, 1, "in-out-sine"}, {1.2, 1, 1}});
    a.Translate("ground", {{0, 0, 0.15, "in-out-sine"}, {0.6, 0, 0.25, "in-out-sine"}, {1.2, 0, 0.15}});
    a.Rotate("arm_l", {{0, -95, "in-out-sine"}, {0.6, -80, "in-out-sine"}, {1.2, -95}});
    a.Rotate("arm_r", {{0, 95, "in-out-sine"}, {0.6, 80, "in-out-sine"}, {1.2, 95}});
    a.Rotate("fore_l", {{0, 10}}).Rotate("fore_r", {{0, -10}});
    a.Rotate("leg_r", {{0, 28}});
    Hands(a, kOpen, kOpen);
    Eyes(a, {{0, "eye_happy"}});
    Pupils(a, {{0, nullptr}});
    a.Attach("mouth", {{0, "mouth_smile"}});
    a.Scale("mouth", {{0, 1.2, 1.2}});
    Blush(a);
    a.Attach("fx_top", {{0, "fx_sparkle"}});
    return a;
}

Anim Clap() {
    Anim a(0.6);
    // Hands meet in front of the chest and part again, twice a loop.
    a.Rotate("arm_l", {{0, -35}}).Rotate("arm_r", {{0, 35}});
    // A child's angle adds to its parent's. With the arm at -35 the left forearm stands at 130
    // when apart and 113 at the beat; 113 is nearer to level, so the hands reach further inward
    // and meet at 0.12 and 0.42. The small hops use the same times.
    a.Rotate(
        "fore_l",
        {{0, 165, "in-quad"}, {0.12, 148, "out-quad"}, {0.3, 165, "in-quad"}, {0.42, 148, "out-quad"}, {0.6, 165}});
    a.Rotate("fore_r", {{0, -165, "in-quad"},
                        {0.12, -148, "out-quad"},
                        {0.3, -165, "in-quad"},
                        {0.42, -148, "out-quad"},
                        {0.6, -165}});
    a.Translate("ground", {{0, 0, 0}, {0.12, 0, 0.05}, {0.3, 0, 0}, {0.42, 0, 0.05}, {0.6, 0, 0}});
    a.Rotate("neck", {{0, -4}, {0.3, 4}, {0.6, -4}});
    a.Rotate("leg_l", {{0, -5}}).Rotate("leg_r", {{0, 5}});
    Hands(a, kOpen, kOpen);
    // The hands are moved in front of the face for the clap.
    HandsOnTop(a);
    Eyes(a, {{0, "eye_happy"}});
    Pupils(a, {{0, nullptr}});
    a.Attach("mouth", {{0, "mouth_laugh"}});
    Blush(a);
    return a;
}

Anim Flex() {
    Anim a(1.0);
    a.Rotate("arm_l", {{0, -90}}).Rotate("arm_r", {{0, 90}});
    // With the upper arm level at -90, the forearm goes from -175, almost straight up, to -190,
    // curled slightly toward the head.
    a.Rotate("fore_l", {{0, -85, "in-out-sine"}, {0.5, -100, "in-out-sine"}, {1.0, -85}});
    a.Rotate("fore_r", {{0, 85, "in-out-sine"}, {0.5, 100, "in-out-sine"}, {1.0, 85}});
    // The arm runs along its bone's y axis, so scaling x to 1.3 thickens it without lengthening
    // it. It peaks at 0.5 together with the curl and the chest.
    a.Scale("arm_l", {{0, 1, 1, "in-out-sine"}, {0.5, 1.3, 1, "in-out-sine"}, {1.0, 1, 1}});
    a.Scale("arm_r", {{0, 1, 1, "in-out-sine"}, {0.5, 1.3, 1, "in-out-sine"}, {1.0, 1, 1}});
    a.Scale("chest", {{0, 1, 1, "in-out-sine"}, {0.5, 1.06, 1.04, "in-out-sine"}, {1.0, 1, 1}});
    a.Rotate("leg_l", {{0, -12}}).Rotate("leg_r", {{0, 12}});
    Hands(a, kFist, kFist);
    Eyes(a, {{0, "eye_happy"}});
    Pupils(a, {{0, nullptr}});
    a.Attach("mouth", {{0, "mouth_grin"}});
    Brows(a, -6, 0.08);
    a.Attach("fx_top", {{0, "fx_sparkle"}});
    a.Scale("fx_top", {{0, 0.9, 0.9, "in-out-sine"}, {0.5, 1.05, 1.05, "in-out-sine"}, {1.0, 0.9, 0.9}});
    return a;
}

// ---- lose poses ----

Anim Cry() {
    Anim a(0.8);
    // Sitting on the floor, legs out to the sides, fists rubbing the eyes.
    a.Translate("ground", {{0, 0, -0.72}});
    // Turned 70 degrees outward, a leg 1.02 long reaches down only about 0.35, which is 0.67 less
    // than when standing. The drop of 0.72 above makes up for that and puts the legs on the floor.
    a.Rotate("leg_l", {{0, -70}}).Rotate("leg_r", {{0, 70}});
    a.Rotate("arm_l", {{0, -120}}).Rotate("arm_r", {{0, 120}});
    // The two forearms run in opposite phase: when the left is at -104 the right is at 114, and at
    // 0.2 they swap. The fists so rub in turn, not in mirror image; the tears below alternate the
    // same way.
    a.Rotate("fore_l", {{0, -104, "in-out-sine"},
                        {0.2, -114, "in-out-sine"},
                        {0.4, -104, "in-out-sine"},
                        {0.6, -114, "in-out-sine"},
                        {0.8, -104}});
    a.Rotate("fore_r", {{0, 114, "in-out-sine"},
                        {0.2, 104, "in-out-sine"},
                        {0.4, 114, "in-out-sine"},
                        {0.6, 104, "in-out-sine"},
                        {0.8, 114}});
    a.Translate("chest", {{0, 0, 0}, {0.2, 0, 0.04}, {0.4, 0, 0}, {0.6, 0, 0.04}, {0.8, 0, 0}});
    Hands(a, kFist, kFist);
    // Without this the fists would be drawn behind the face they rub.
    HandsOnTop(a);
    Eyes(a, {{0, "eye_cry"}});
    Pupils(a, {{0, nullptr}});
    a.Attach("tear_l", {{0, "tear_stream"}}).Attach("tear_r", {{0, "tear_stream"}});
    a.Scale("tear_l", {{0, 1, 1, "in-out-sine"}, {0.4, 1.1, 1.15, "in-out-sine"}, {0.8, 1, 1}});
    a.Scale("tear_r", {{0, 1.1, 1.15, "in-out-sine"}, {0.4, 1, 1, "in-out-sine"}, {0.8, 1.1, 1.15}});
    a.Attach("mouth", {{0, "mouth_scream"}});
    a.Scale("mouth", {{0, 0.9, 0.75, "in-out-sine"}, {0.4, 1.1, 1.05, "in-out-sine"}, {0.8, 0.9, 0.75}});
    Brows(a, 20, 0.05);
    return a;
}

Anim Dizzy() {
    Anim a(1.6);
    a.Rotate("ground", {{0, 8, "in-out-sine"}, {0.8, -8, "in-out-sine"}, {1.6, 8}});
    // Leans against the sway of the ground, so the upper body mostly stays upright: 8 - 6 = 2
    // degrees at time 0.
    a.Rotate("chest", {{0, -6, "in-out-sine"}, {0.8, 6, "in-out-sine"}, {1.6, -6}});
    a.Rotate("neck", {{0, 10, "in-out-sine"},
                      {0.4, -8, "in-out-sine"},
                      {0.8, 10, "in-out-sine"},
                      {1.2, -8, "in-out-sine"},
                      {1.6, 10}});
    a.Rotate("arm_l", {{0, -20, "in-out-sine"}, {0.8, 10, "in-out-sine"}, {1.6, -20}});
    a.Rotate("fore_l", {{0, 20, "in-out-sine"}, {0.8, -10, "in-out-sine"}, {1.6, 20}});
    a.Rotate("arm_r", {{0, -10, "in-out-sine"}, {0.8, 20, "in-out-sine"}, {1.6, -10}});
    a.Rotate("fore_r", {{0, 10, "in-out-sine"}, {0.8, -20, "in-out-sine"}, {1.6, 10}});
    a.Rotate("leg_l", {{0, -10, "in-out-sine"}, {0.8, 5, "in-out-sine"}, {1.6, -10}});
    a.Rotate("leg_r", {{0, -5, "in-out-sine"}, {0.8, 10, "in-out-sine"}, {1.6, -5}});
    Hands(a, kOpen, kOpen);
    Eyes(a, {{0, "eye_spiral"}});
    Pupils(a, {{0, nullptr}});
    // Two full turns per loop. -720 looks the same as 0, so the loop closes without a jump
    // although the two key values differ.
    a.Rotate("eye_l", {{0, 0}, {1.6, -720}}).Rotate("eye_r", {{0, 0}, {1.6, -720}});
    a.Attach("mouth", {{0, "mouth_wavy"}});
    a.Rotate("brow_l", {{0, 12}}).Rotate("brow_r", {{0, 8}});
    a.Attach("fx_top", {{0, "fx_stars"}});
    a.Translate("fx_top", {{0, -0.08, 0, "in-out-sine"},
                           {0.4, 0.08, -0.03, "in-out-sine"},
                           {0.8, -0.08, 0, "in-out-sine"},
                           {1.2, 0.08, -0.03, "in-out-sine"},
                           {1.6, -0.08, 0}});
    return a;
}

Anim Flattened() {
    Anim a(1.2);
    // Scaling at foot level flattens the figure onto the floor: at 0.34 the torso centre sits 1.65
    // x 0.34, about 0.56, above the feet.
    a.Scale("ground", {{0, 1.45, 0.34, "in-out-sine"}, {0.6, 1.38, 0.38, "in-out-sine"}, {1.2, 1.45, 0.34}});
    a.Rotate("arm_l", {{0, -35}}).Rotate("arm_r", {{0, 35}});
    a.Rotate("fore_l", {{0, -10, "in-out-sine"}, {0.6, 8, "in-out-sine"}, {1.2, -10}});
    a.Rotate("fore_r", {{0, 10, "in-out-sine"}, {0.6, -8, "in-out-sine"}, {1.2, 10}});
    a.Rotate("leg_l", {{0, -30}}).Rotate("leg_r", {{0, 30}});
    Hands(a, kOpen, kOpen);
    Eyes(a, {{0, "eye_x"}});
    Pupils(a, {{0, nullptr}});
    a.Attach("mouth", {{0, "mouth_tongue"}});
    a.Attach("fx_top", {{0, "fx_stars"}});
    // Works against the squash of the ground bone so the stars keep a readable shape: 1.45 x 0.6 =
    // 0.87 wide and 0.34 x 2.2 = 0.75 high.
    a.Scale("fx_top", {{0, 0.6, 2.2}});
    return a;
}

Anim Faint() {
    Anim a(1.6);
    // Flat on the back, head to the left.
    a.Rotate("ground", {{0, 90}});
    // The quarter turn pivots at the feet and would throw the body 1.65 to the left. Moving the
    // ground 1.8 to the right brings the torso back to x = 1.8 - 1.65 = 0.15, near the centre.
    a.Translate("ground", {{0, 1.8, 0.35}});
    a.Rotate("arm_l", {{0, -15}}).Rotate("arm_r", {{0, 35}});
    a.Rotate("fore_l", {{0, 10}}).Rotate("fore_r", {{0, 30}});
    a.Rotate("leg_l", {{0, -6}}).Rotate("leg_r", {{0, 10}});
    a.Scale("chest", {{0, 1, 1, "in-out-sine"}, {0.8, 1.04, 1.03, "in-out-sine"}, {1.6, 1, 1}});
    Hands(a, kOpen, kOpen);
    Eyes(a, {{0, "eye_closed"}});
    Pupils(a, {{0, nullptr}});
    a.Attach("mouth", {{0, "mouth_o"}});
    a.Scale("mouth", {{0, 0.8, 0.8, "in-out-sine"}, {0.8, 1.0, 1.1, "in-out-sine"}, {1.6, 0.8, 0.8}});
    Brows(a, 10, 0);
    a.Attach("sweat", {{0, "sweat"}});
    return a;
}

// The slowest loop of the set. The neck turns against the sway of the ground, and the lowered
// chest, head and pupils give the slump.
Anim Sulk() {
    Anim a(2.0);
    a.Rotate("ground", {{0, -2, "in-out-sine"}, {1.0, 2, "in-out-sine"}, {2.0, -2}});
    a.Translate("chest", {{0, 0, -0.05}});
    a.Translate("head", {{0, 0, -0.06}});
    a.Rotate("neck", {{0, 4, "in-out-sine"}, {1.0, -4, "in-out-sine"}, {2.0, 4}});
    a.Rotate("arm_l", {{0, 3}}).Rotate("arm_r", {{0, -3}});
    a.Rotate("fore_l", {{0, 4, "in-out-sine"}, {1.0, -2, "in-out-sine"}, {2.0, 4}});
    a.Rotate("fore_r", {{0, -4, "in-out-sine"}, {1.0, 2, "in-out-sine"}, {2.0, -4}});
    a.Rotate("leg_l", {{0, 3}}).Rotate("leg_r", {{0, -3}});
    Hands(a, kOpen, kOpen);
    PupilsAt(a, {{0, 0, -0.07}});
    a.Attach("mouth", {{0, "mouth_frown"}});
    Brows(a, 18, -0.01);
    a.Attach("fx_top", {{0, "fx_cloud"}});
    a.Translate("fx_top", {{0, 0, 0, "in-out-sine"}, {1.0, 0, 0.06, "in-out-sine"}, {2.0, 0, 0}});
    return a;
}

Anim Scared() {
    Anim a(0.4);
    // Keys every 0.05 seconds make four full side-to-side shakes per loop.
    a.Translate("ground", {{0, -0.03, 0},
                           {0.05, 0.03, 0},
                           {0.1, -0.03, 0},
                           {0.15, 0.03, 0},
                           {0.2, -0.03, 0},
                           {0.25, 0.03, 0},
                           {0.3, -0.03, 0},
                           {0.35, 0.03, 0},
                           {0.4, -0.03, 0}});
    a.Rotate("arm_l", {{0, -45}}).Rotate("arm_r", {{0, 45}});
    a.Rotate("fore_l", {{0, -125}, {0.1, -120}, {0.2, -125}, {0.3, -120}, {0.4, -125}});
    a.Rotate("fore_r", {{0, 125}, {0.1, 120}, {0.2, 125}, {0.3, 120}, {0.4, 125}});
    // These signs are the reverse of a normal stance: positive on the left leg and negative on the
    // right turn both legs inward.
    a.Rotate("leg_l", {{0, 8}, {0.1, 5}, {0.2, 8}, {0.3, 5}, {0.4, 8}});
    a.Rotate("leg_r", {{0, -8}, {0.1, -5}, {0.2, -8}, {0.3, -5}, {0.4, -8}});
    Hands(a, kOpen, kOpen);
    Eyes(a, {{0, "eye_wide"}});
    Pupils(a, {{0, "pupil_small"}});
    a.Attach("mouth", {{0, "mouth_scream"}});
    a.Scale("mouth", {{0, 0.8, 0.8}});
    Brows(a, 14, 0.1);
    a.Color("head_base", {{0, "#e6eeffff"}});
    a.Attach("sweat", {{0, "sweat"}}).Attach("sweat2", {{0, "sweat"}});
    return a;
}

Anim Facepalm() {
    Anim a(1.6);
    // The angles add up to 150 + 95 - 20 = 225, which points the hand up and to the left from the
    // wrist. Measured from the chest, the palm ends near (0.09, 1.2), while the lowered head sits
    // at (0, 1.1), so a change to one of the three angles moves the hand off the face.
    a.Rotate("arm_r", {{0, 150}});
    a.Rotate("fore_r", {{0, 95}});
    a.Rotate("hand_r", {{0, -20}});
    a.Rotate("arm_l", {{0, -8}});
    a.Rotate("fore_l", {{0, 15}});
    a.Rotate("neck", {{0, -8, "in-out-sine"}, {0.8, -12, "in-out-sine"}, {1.6, -8}});
    a.Translate("head", {{0, 0, -0.04}});
    // Moves only the face inside the still head outline, which reads as a slow shake of the head
    // behind the hand.
    a.Translate("face", {{0, -0.04, 0, "in-out-sine"},
                         {0.4, 0.04, 0, "in-out-sine"},
                         {0.8, -0.04, 0, "in-out-sine"},
                         {1.2, 0.04, 0, "in-out-sine"},
                         {1.6, -0.04, 0}});
    a.Rotate("leg_l", {{0, -4}}).Rotate("leg_r", {{0, 4}});
    Hands(a, kFist, kOpen);
    HandsOnTop(a);
    Eyes(a, {{0, "eye_closed"}});
    Pupils(a, {{0, nullptr}});
    a.Attach("mouth", {{0, "mouth_frown"}});
    Brows(a, -8, -0.02);
    a.Attach("sweat2", {{0, "sweat"}});
    return a;
}

Anim Tantrum() {
    Anim a(0.5);
    // The legs stamp in turn, left at 0.125 and right at 0.375. The hops, the arm swings and the
    // pulses of "fx_side" hit the same two times.
    a.Rotate("leg_l", {{0, -6, "out-quad"}, {0.125, -24, "in-quad"}, {0.25, -6}, {0.5, -6}});
    a.Rotate("leg_r", {{0, 6}, {0.25, 6, "out-quad"}, {0.375, 24, "in-quad"}, {0.5, 6}});
    a.Rotate("arm_l", {{0, -150}, {0.125, -135}, {0.25, -150}, {0.375, -135}, {0.5, -150}});
    a.Rotate("fore_l", {{0, -20}, {0.125, 10}, {0.25, -20}, {0.375, 10}, {0.5, -20}});
    a.Rotate("arm_r", {{0, 150}, {0.125, 135}, {0.25, 150}, {0.375, 135}, {0.5, 150}});
    a.Rotate("fore_r", {{0, 20}, {0.125, -10}, {0.25, 20}, {0.375, -10}, {0.5, 20}});
    a.Rotate("body", {{0, 3}, {0.125, -3}, {0.25, 3}, {0.375, -3}, {0.5, 3}});
    a.Translate("ground", {{0, 0, 0}, {0.125, 0, 0.06}, {0.25, 0, 0}, {0.375, 0, 0.06}, {0.5, 0, 0}});
    Hands(a, kFist, kFist);
    Eyes(a, {{0, "eye_squeeze"}});
    Pupils(a, {{0, nullptr}});
    a.Attach("mouth", {{0, "mouth_scream"}});
    Brows(a, -22, -0.02);
    a.Color("head_base", {{0, "#ffb3a3ff"}});
    a.Attach("fx_side", {{0, "fx_stress"}});
    a.Scale("fx_side", {{0, 0.8, 0.8}, {0.125, 1.15, 1.15}, {0.25, 0.8, 0.8}, {0.375, 1.15, 1.15}, {0.5, 0.8, 0.8}});
    return a;
}

Anim Surrender() {
    Anim a(0.8);
    // Caught: hands up, knees knocking.
    a.Rotate("arm_l", {{0, -165}}).Rotate("arm_r", {{0, 165}});
    a.Rotate("fore_l", {{0, 4}, {0.1, -4}, {0.2, 4}, {0.3, -4}, {0.4, 4}, {0.5, -4}, {0.6, 4}, {0.7, -4}, {0.8, 4}});
    a.Rotate("fore_r", {{0, -4}, {0.1, 4}, {0.2, -4}, {0.3, 4}, {0.4, -4}, {0.5, 4}, {0.6, -4}, {0.7, 4}, {0.8, -4}});
    a.Rotate("leg_l", {{0, 6}, {0.1, 3}, {0.2, 6}, {0.3, 3}, {0.4, 6}, {0.5, 3}, {0.6, 6}, {0.7, 3}, {0.8, 6}});
    a.Rotate("leg_r",
             {{0, -6}, {0.1, -3}, {0.2, -6}, {0.3, -3}, {0.4, -6}, {0.5, -3}, {0.6, -6}, {0.7, -3}, {0.8, -6}});
    a.Translate("chest", {{0, 0, 0, "in-out-sine"}, {0.4, 0, -0.03, "in-out-sine"}, {0.8, 0, 0}});
    Hands(a, kOpen, kOpen);
    Eyes(a, {{0, "eye_wide"}});
    PupilsAt(a, {{0, -0.04, 0}, {0.4, 0.04, 0}, {0.8, -0.04, 0}});
    a.Attach("mouth", {{0, "mouth_wavy"}});
    Brows(a, 16, 0.06);
    a.Attach("sweat", {{0, "sweat"}}).Attach("sweat2", {{0, "sweat"}});
    // The drop slides down 0.2 with no key to bring it back, so each loop starts over at the top
    // like a new drop. The other drop stays in place.
    a.Translate("sweat", {{0, 0, 0, "in-quad"}, {0.8, 0, -0.2}});
    return a;
}

}  // namespace

// Entries pair a name with a builder function, so nothing is built until Pose calls it. The
// position in the list decides which levels get a pose, and WinPoseForLevel divides by the fixed
// size 8; change the list and that number together.
const std::vector<NamedPose>& WinPoses() {
    static const std::vector<NamedPose> poses = {{"pose-win-cheer", Cheer},       {"pose-win-dance", Dance},
                                                 {"pose-win-wave", Wave},         {"pose-win-starjump", StarJump},
                                                 {"pose-win-fistpump", FistPump}, {"pose-win-twirl", Twirl},
                                                 {"pose-win-clap", Clap},         {"pose-win-flex", Flex}};
    return poses;
}

// The surrender has to stay first, because LosePoseForLevel gives 0 for level 2. The fixed 9 in
// that function must match the number of entries here.
const std::vector<NamedPose>& LosePoses() {
    static const std::vector<NamedPose> poses = {
        {"pose-lose-surrender", Surrender}, {"pose-lose-cry", Cry},           {"pose-lose-dizzy", Dizzy},
        {"pose-lose-flattened", Flattened}, {"pose-lose-faint", Faint},       {"pose-lose-sulk", Sulk},
        {"pose-lose-scared", Scared},       {"pose-lose-facepalm", Facepalm}, {"pose-lose-tantrum", Tantrum}};
    return poses;
}

// Consecutive levels get different poses; the walk shifts every eight levels so
// that level n and level n + 8 differ too. Level 2's lose entry is also the
// pose every catching trap shows, so it is the surrender.
int WinPoseForLevel(int level) { return ((level - 1) + 3 * ((level - 1) / 8)) % 8; }
// Here the list has nine entries, so the extra shift of 2 comes every nine levels. The added 9
// keeps level 1 from going negative: -1 + 9 = 8, the tantrum. Level 2 gives 9 % 9 = 0, and level
// 10 gives (8 + 9 + 2) % 9 = 1, the crying pose.
int LosePoseForLevel(int level) { return ((level - 2) % 9 + 9 + 2 * ((level - 1) / 9)) % 9; }

// Level 7 won gives "z-07-1-win". Two digits are a minimum, so level 100 would simply be longer,
// and any int fits in the 32 bytes.
std::string LevelAnimationName(int level, bool win) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "z-%02d-1-%s", level, win ? "win" : "lose");
    return buf;
}

// Adds each pose once under its own name, then again under the level names. Levels that share a
// pose each get a full copy, built afresh.
Skeleton Pose() {
    Skeleton s("pose");
    Rig(s);
    for (const auto& p : WinPoses()) s.Animation(p.name, p.build());
    for (const auto& p : LosePoses()) s.Animation(p.name, p.build());
    // Levels count from 1, and the index formula depends on it: level 0 would give -1 and read
    // outside the list. Level 9 gives (8 + 3) % 8 = 3, so "z-09-1-win" is the star jump.
    for (int level = 1; level <= kLevelCount; ++level)
        s.Animation(LevelAnimationName(level, true), WinPoses()[WinPoseForLevel(level)].build());
    for (int level = 1; level <= kLevelCount; ++level)
        s.Animation(LevelAnimationName(level, false), LosePoses()[LosePoseForLevel(level)].build());
    return s;
}

}  // namespace skelgen
