// The characters of the ending features: the camel, the girl, the kitten that
// jumps down, the police officer, the thief and the rabbit. Each origin is
// on the ground between the feet, so a level stands it on a ledge by its
// position alone.
#include "features.h"

namespace skelgen {

namespace {

// Arms hang from the shoulder: the picture's shoulder end sits on the bone.
void Arm(Skeleton& s, const std::string& slot, const std::string& image, double w, double h) {
    // The centre drops by half the height less 0.06, so the picture reaches 0.06 above the joint.
    // With h = 0.64 the centre is at -0.26 and the arm spans from 0.06 down to -0.58.
    s.Attachment(slot, "arm", image, w, h, 0, -(h / 2 - 0.06));
}

Skeleton Camel() {
    Skeleton s("camel");
    s.Bone("root", "", 0, 0).Bone("body", "root", 0, 0).Bone("head", "body", 1.12, 1.48);
    s.Slot("body", "body", "body").Slot("head", "head", "calm");
    // The centre sits at half the height, 1.9 / 2 = 0.95, which puts the lower edge on the ground
    // line y = 0. The other characters' bodies follow the same rule.
    s.Attachment("body", "body", "Features/camel_body", 2.6, 1.9, 0, 0.95);
    // The head pictures look left; mirrored, the camel faces along its neck.
    for (auto [name, image] :
         {std::pair{"calm", "Features/camel_head"}, std::pair{"happy", "Features/camel_head_happy"},
          std::pair{"laugh", "Features/camel_head_laugh"}})
        s.Attachment("head", name, image, -1.1, 0.9, 0.32, 0.12);

    // First and last keys match on each timeline, so a repeat shows no jump. No head picture is
    // keyed here: the "calm" one comes from the slot.
    Anim be(2.0);  // chewing, the head bobbing a little
    be.Rotate("head", {{0, -3, "in-out-sine"}, {1.0, 4, "in-out-sine"}, {2.0, -3}});
    // Two chews, at 0.25 and 0.75, fill the first second; the head then keeps its full height
    // until 2.0 while the nodding goes on.
    be.Scale("head", {{0, 1, 1, "in-out-sine"},
                      {0.25, 1, 0.95, "in-out-sine"},
                      {0.5, 1, 1, "in-out-sine"},
                      {0.75, 1, 0.95, "in-out-sine"},
                      {1.0, 1, 1}});
    be.Scale("body", {{0, 1, 1, "in-out-sine"}, {1.0, 1.01, 1.02, "in-out-sine"}, {2.0, 1, 1}});
    s.Animation("be", be);

    Anim win(0.8);  // nodding and beaming
    win.Attach("head", {{0, "happy"}});
    win.Rotate("head", {{0, 6, "in-out-sine"}, {0.4, -10, "in-out-sine"}, {0.8, 6}});
    win.Scale("body", {{0, 1, 1, "in-out-sine"}, {0.4, 1.02, 0.97, "in-out-sine"}, {0.8, 1, 1}});
    s.Animation("win", win);

    Anim lose(0.5);  // throwing its head back with laughter
    lose.Attach("head", {{0, "laugh"}});
    // The head rocks between 12 and 20 degrees and does not come back to 0, so it stays thrown
    // back for the whole clip.
    lose.Rotate("head", {{0, 12, "in-out-quad"}, {0.25, 20, "in-out-quad"}, {0.5, 12}});
    lose.Translate("head", {{0, 0, 0, "in-out-quad"}, {0.25, 0, 0.06, "in-out-quad"}, {0.5, 0, 0}});
    // The body dips at 0.12 and 0.37, two shakes of laughter for one rock of the head.
    lose.Scale("body", {{0, 1, 1}, {0.12, 1.01, 0.98}, {0.25, 1, 1}, {0.37, 1.01, 0.98}, {0.5, 1, 1}});
    s.Animation("lose", lose);
    return s;
}

Skeleton Girl() {
    Skeleton s("girl");
    // The heart hangs from "root", not "body", so it drifts by its own keys and does not go up and
    // down with the jump.
    s.Bone("root", "", 0, 0)
        .Bone("body", "root", 0, 0)
        .Bone("arm_l", "body", -0.3, 1.34)
        .Bone("arm_r", "body", 0.3, 1.34)
        .Bone("head", "body", 0, 1.46)
        .Bone("heart", "root", 0.55, 2.3);
    // Both arms come before the body and head in slot order, so raised hands pass behind the face.
    s.Slot("arm_l", "arm_l", "arm").Slot("arm_r", "arm_r", "arm").Slot("body", "body", "body");
    s.Slot("head", "head", "worry").Slot("heart", "heart", nullptr);
    s.Attachment("body", "body", "Features/girl_body", 1.0, 1.5, 0, 0.75);
    Arm(s, "arm_l", "Features/girl_arm", 0.24, 0.64);
    Arm(s, "arm_r", "Features/girl_arm", 0.24, 0.64);
    // The three heads share one size and offset, so swapping the attachment changes the expression
    // without shifting the head.
    s.Attachment("head", "worry", "Features/girl_head", 1.1, 1.1, 0, 0.45);
    s.Attachment("head", "happy", "Features/girl_head_happy", 1.1, 1.1, 0, 0.45);
    s.Attachment("head", "cry", "Features/girl_head_cry", 1.1, 1.1, 0, 0.45);
    s.Attachment("heart", "heart", "Features/heart", 0.4, 0.36);

    Anim be(1.4);  // hands clasped under the chin, watching the climb
    // Angles are measured from the hanging arm and mirrored between the sides: 140 on arm_l goes
    // with -140 on arm_r.
    be.Rotate("arm_l", {{0, 140, "in-out-sine"}, {0.7, 150, "in-out-sine"}, {1.4, 140}});
    be.Rotate("arm_r", {{0, -140, "in-out-sine"}, {0.7, -150, "in-out-sine"}, {1.4, -140}});
    be.Rotate("head", {{0, -5, "in-out-sine"}, {0.7, 5, "in-out-sine"}, {1.4, -5}});
    s.Animation("girl-be", be);

    Anim win(0.6);  // jumping for joy, arms up, a heart floating off
    win.Attach("head", {{0, "happy"}});
    win.Attach("heart", {{0, "heart"}});
    // Easing out on the way up and in on the way down slows the body near the top at 0.3, as
    // gravity would.
    win.Translate("body", {{0, 0, 0, "out-quad"}, {0.3, 0, 0.3, "in-quad"}, {0.6, 0, 0}});
    // The signs are opposite to those in "girl-be", so each arm goes up by the other way round.
    win.Rotate("arm_l", {{0, -160, "in-out-sine"}, {0.3, -140, "in-out-sine"}, {0.6, -160}});
    win.Rotate("arm_r", {{0, 160, "in-out-sine"}, {0.3, 140, "in-out-sine"}, {0.6, 160}});
    win.Translate("heart", {{0, 0, 0, "out-quad"}, {0.6, 0.1, 0.5}});
    // The heart stays opaque until 0.4 and is clear by 0.6, when its drift ends, so its return to
    // the start on a repeat is not seen.
    win.Color("heart", {{0, "#ffffffff"}, {0.4, "#ffffffff", "in-quad"}, {0.6, "#ffffff00"}});
    s.Animation("girl-win", win);

    Anim lose(1.0);  // crying into her hands
    lose.Attach("head", {{0, "cry"}});
    // Two equal keys hold the arm still over the full second; only the head moves while she cries.
    lose.Rotate("arm_l", {{0, 165}, {1.0, 165}});
    lose.Rotate("arm_r", {{0, -165}, {1.0, -165}});
    // The head rests 0.04 below its normal place and sinks to 0.08 twice, at 0.25 and 0.75, for
    // two sobs a clip.
    lose.Translate("head", {{0, 0, -0.04, "in-out-sine"},
                            {0.25, 0, -0.08, "in-out-sine"},
                            {0.5, 0, -0.04, "in-out-sine"},
                            {0.75, 0, -0.08, "in-out-sine"},
                            {1.0, 0, -0.04}});
    lose.Rotate("head", {{0, 8}, {1.0, 8}});
    s.Animation("girl-lose", lose);
    return s;
}

Skeleton Kitten() {
    Skeleton s("kitten");
    // The stars are a child of the head, so they tilt and move with it when it rolls.
    s.Bone("root", "", 0, 0)
        .Bone("body", "root", 0, 0)
        .Bone("tail", "body", 0.36, 0.36)
        .Bone("head", "body", -0.3, 0.56)
        .Bone("stars", "head", 0, 0.42);
    s.Slot("tail", "tail", "tail")
        .Slot("body", "body", "body")
        .Slot("head", "head", "scared")
        .Slot("stars", "stars", nullptr);
    // With height 0.7 and centre at 0.3, the picture starts 0.05 below the bone, so the tail
    // swings from its base and not its middle.
    s.Attachment("tail", "tail", "Features/kitten_tail", 0.24, 0.7, 0, 0.3);
    s.Attachment("body", "body", "Features/kitten_body", 0.9, 0.7, 0, 0.35);
    s.Attachment("head", "scared", "Features/kitten_head", 0.8, 0.7, 0, 0.12);
    s.Attachment("head", "happy", "Features/kitten_head_happy", 0.8, 0.7, 0, 0.12);
    s.Attachment("head", "dizzy", "Features/kitten_head_dizzy", 0.8, 0.7, 0, 0.12);
    s.Attachment("stars", "stars", "Features/stars", 0.9, 0.3);

    Anim be(0.4);  // trembling on the branch, tail bristling
    // No curves are given, so the motion is linear and the shake looks nervous: 0.02 to either
    // side, changing direction every 0.1 s.
    be.Translate("body", {{0, -0.02, 0}, {0.1, 0.02, 0}, {0.2, -0.02, 0}, {0.3, 0.02, 0}, {0.4, -0.02, 0}});
    be.Rotate("tail", {{0, -8}, {0.2, 8}, {0.4, -8}});
    be.Rotate("head", {{0, 4}, {0.4, 4}});
    s.Animation("kitten-be", be);

    Anim win(0.8);  // landed safely: little hops, tail swishing
    win.Attach("head", {{0, "happy"}});
    // The hop is over by 0.4 and the body then waits on the ground until 0.8. The scale keys below
    // squash it at take-off and landing and stretch it at the top, so their times must follow
    // these.
    win.Translate("body", {{0, 0, 0, "out-quad"}, {0.2, 0, 0.18, "in-quad"}, {0.4, 0, 0}, {0.8, 0, 0}});
    win.Scale("body",
              {{0, 1.08, 0.92, "out-quad"}, {0.2, 0.96, 1.05, "in-quad"}, {0.4, 1.08, 0.92, "out-quad"}, {0.6, 1, 1}});
    win.Rotate("tail", {{0, -20, "in-out-sine"}, {0.4, 20, "in-out-sine"}, {0.8, -20}});
    s.Animation("kitten-win", win);

    Anim lose(1.2);  // a hard landing: squashed, dizzy, stars going round
    lose.Attach("head", {{0, "dizzy"}});
    lose.Attach("stars", {{0, "stars"}});
    lose.Scale("body", {{0, 1.1, 0.85}, {1.2, 1.1, 0.85}});
    lose.Rotate("head", {{0, -10, "in-out-sine"}, {0.6, 10, "in-out-sine"}, {1.2, -10}});
    // A full turn ends at the angle it began with, and linear timing keeps the speed even, so the
    // stars circle on without a hitch.
    lose.Rotate("stars", {{0, 0}, {1.2, 360}});
    lose.Rotate("tail", {{0, 70}, {1.2, 70}});
    s.Animation("kitten-lose", lose);
    return s;
}

Skeleton Police() {
    Skeleton s("police");
    s.Bone("root", "", 0, 0)
        .Bone("body", "root", 0, 0)
        .Bone("arm_l", "body", -0.4, 1.62)
        .Bone("arm_r", "body", 0.4, 1.62)
        .Bone("head", "body", 0, 1.72);
    // arm_l lies behind the body, while arm_r comes last and passes in front of both body and head
    // when raised.
    s.Slot("arm_l", "arm_l", "arm")
        .Slot("body", "body", "body")
        .Slot("head", "head", "watch")
        .Slot("arm_r", "arm_r", "arm");
    s.Attachment("body", "body", "Features/police_body", 1.1, 1.8, 0, 0.9);
    Arm(s, "arm_l", "Features/police_arm", 0.28, 0.76);
    Arm(s, "arm_r", "Features/police_arm", 0.28, 0.76);
    s.Attachment("head", "watch", "Features/police_head", 1.1, 1.2, 0, 0.5);
    s.Attachment("head", "happy", "Features/police_head_happy", 1.1, 1.2, 0, 0.5);
    s.Attachment("head", "angry", "Features/police_head_angry", 1.1, 1.2, 0, 0.5);

    Anim be(1.6);  // on watch: rocking on the heels, hands behind the back
    // The head turns against the body that carries it: at the start -2 + 3 leaves it 1 degree off
    // upright, so the gaze stays nearly level while the body rocks.
    be.Rotate("body", {{0, -2, "in-out-sine"}, {0.8, 2, "in-out-sine"}, {1.6, -2}});
    be.Rotate("arm_l", {{0, -15}, {1.6, -15}});
    be.Rotate("arm_r", {{0, 15}, {1.6, 15}});
    be.Rotate("head", {{0, 3, "in-out-sine"}, {0.8, -3, "in-out-sine"}, {1.6, 3}});
    s.Animation("police-be", be);

    Anim win(0.5);  // marching off to make the arrest, arms swinging
    win.Attach("head", {{0, "happy"}});
    // Two steps fit one full arm swing: the feet touch down at 0.25, just as the arms reach the
    // opposite ends. Keep these times in step with the arm keys.
    win.Translate("body", {{0, 0, 0, "out-quad"},
                           {0.125, 0, 0.06, "in-quad"},
                           {0.25, 0, 0, "out-quad"},
                           {0.375, 0, 0.06, "in-quad"},
                           {0.5, 0, 0}});
    win.Rotate("arm_l", {{0, 30, "in-out-sine"}, {0.25, -30, "in-out-sine"}, {0.5, 30}});
    win.Rotate("arm_r", {{0, -30, "in-out-sine"}, {0.25, 30, "in-out-sine"}, {0.5, -30}});
    s.Animation("police-win", win);

    Anim lose(0.4);  // whistling after the thief, pointing, stamping
    lose.Attach("head", {{0, "angry"}});
    lose.Rotate("arm_r", {{0, 140, "in-out-sine"}, {0.2, 155, "in-out-sine"}, {0.4, 140}});
    lose.Rotate("arm_l", {{0, -20}, {0.4, -20}});
    // One stamp in the first half, then rest until 0.4. The head keys use the same times, so it
    // stretches sideways at the top of the stamp.
    lose.Translate("body", {{0, 0, 0}, {0.1, 0, 0.05}, {0.2, 0, 0}, {0.4, 0, 0}});
    lose.Scale("head", {{0, 1, 1}, {0.1, 1.05, 0.96}, {0.2, 1, 1}, {0.4, 1, 1}});
    s.Animation("police-lose", lose);
    return s;
}

Skeleton Thief() {
    Skeleton s("thief");
    s.Bone("root", "", 0, 0)
        .Bone("body", "root", 0, 0)
        .Bone("sack", "body", 0.42, 1.2)
        .Bone("arm_l", "body", -0.33, 1.36)
        .Bone("arm_r", "body", 0.33, 1.36)
        .Bone("head", "body", 0, 1.44);
    // The sack is the first slot and so lies behind the thief; arm_r is the last and crosses in
    // front of the head.
    s.Slot("sack", "sack", "sack").Slot("arm_l", "arm_l", "arm").Slot("body", "body", "body");
    s.Slot("head", "head", "sly").Slot("arm_r", "arm_r", "arm");
    s.Attachment("sack", "sack", "Features/thief_sack", 0.9, 0.9);
    s.Attachment("body", "body", "Features/thief_body", 1.0, 1.5, 0, 0.75);
    Arm(s, "arm_l", "Features/thief_arm", 0.26, 0.66);
    Arm(s, "arm_r", "Features/thief_arm", 0.26, 0.66);
    s.Attachment("head", "sly", "Features/thief_head", 1.0, 1.0, 0, 0.42);
    s.Attachment("head", "caught", "Features/thief_head_caught", 1.0, 1.0, 0, 0.42);
    s.Attachment("head", "laugh", "Features/thief_head_laugh", 1.0, 1.0, 0, 0.42);

    Anim be(1.0);  // tiptoeing with the loot, glancing about
    // The lean runs from -6 to -2, so the thief stays bent the same way while creeping. Sack, arms
    // and head are children of the body and lean along.
    be.Rotate("body", {{0, -6, "in-out-sine"}, {0.5, -2, "in-out-sine"}, {1.0, -6}});
    be.Translate("body", {{0, 0, 0, "out-quad"},
                          {0.25, 0, 0.06, "in-quad"},
                          {0.5, 0, 0, "out-quad"},
                          {0.75, 0, 0.06, "in-quad"},
                          {1.0, 0, 0}});
    be.Rotate("arm_r", {{0, 160}, {1.0, 160}});
    be.Rotate("arm_l", {{0, -30, "in-out-sine"}, {0.5, -10, "in-out-sine"}, {1.0, -30}});
    be.Rotate("head", {{0, 8, "in-out-sine"}, {0.5, -8, "in-out-sine"}, {1.0, 8}});
    s.Animation("thief-be", be);

    Anim win(0.3);  // caught: hands up, shaking, the sack dropped
    win.Attach("head", {{0, "caught"}});
    // The offset adds to the bone's own place: (0.42, 1.2) plus (0.25, -0.85) gives (0.67, 0.35).
    // Both keys are equal, so the sack is down from the first frame and no fall is shown.
    win.Translate("sack", {{0, 0.25, -0.85}, {0.3, 0.25, -0.85}});
    win.Rotate("sack", {{0, -20}, {0.3, -20}});
    win.Rotate("arm_l", {{0, -165}, {0.15, -172}, {0.3, -165}});
    win.Rotate("arm_r", {{0, 165}, {0.15, 172}, {0.3, 165}});
    // The sack is still a child of the body, so it shares this 0.015 shake.
    win.Translate("body", {{0, -0.015, 0}, {0.075, 0.015, 0}, {0.15, -0.015, 0}, {0.225, 0.015, 0}, {0.3, -0.015, 0}});
    s.Animation("thief-win", win);

    Anim lose(0.4);  // off and away with the loot, laughing
    lose.Attach("head", {{0, "laugh"}});
    lose.Rotate("body", {{0, -14}, {0.4, -14}});
    // Two bounds of 0.1 go with one swing of the free arm, whose extremes fall on the landings at
    // 0.2 and 0.4. The other arm keeps holding the sack.
    lose.Translate("body", {{0, 0, 0, "out-quad"},
                            {0.1, 0, 0.1, "in-quad"},
                            {0.2, 0, 0, "out-quad"},
                            {0.3, 0, 0.1, "in-quad"},
                            {0.4, 0, 0}});
    lose.Rotate("arm_l", {{0, 40, "in-out-sine"}, {0.2, -40, "in-out-sine"}, {0.4, 40}});
    lose.Rotate("arm_r", {{0, 160}, {0.4, 160}});
    s.Animation("thief-lose", lose);
    return s;
}

Skeleton Rabbit() {
    Skeleton s("rabbit");
    // The carrot's bone is turned by -25 at rest, so the carrot lies slantwise without any
    // rotation key.
    s.Bone("root", "", 0, 0)
        .Bone("body", "root", 0, 0)
        .Bone("head", "body", 0, 0.9)
        .Bone("carrot", "body", 0.02, 0.5, -25);
    s.Slot("body", "body", "body").Slot("head", "head", "happy").Slot("carrot", "carrot", "carrot");
    s.Attachment("body", "body", "Features/rabbit_body", 0.9, 1.0, 0, 0.5);
    s.Attachment("head", "happy", "Features/rabbit_head_happy", 0.9, 1.2, 0, 0.42);
    s.Attachment("head", "cry", "Features/rabbit_head_cry", 0.9, 1.2, 0, 0.42);
    s.Attachment("carrot", "carrot", "Features/carrot", 0.4, 0.9);

    Anim win(0.6);  // hopping about with a carrot in its arms
    // The hop moves "root", so body, head and carrot rise together, and "body" is left to the
    // squash keys.
    win.Translate("root", {{0, 0, 0, "out-quad"}, {0.3, 0, 0.35, "in-quad"}, {0.6, 0, 0}});
    // Wide and low on the ground, then narrow and tall: the stretched shape is held from 0.15 to
    // 0.45, across the top of the hop at 0.3.
    win.Scale("body", {{0, 1.1, 0.9, "out-quad"}, {0.15, 0.95, 1.06}, {0.45, 0.95, 1.06, "in-quad"}, {0.6, 1.1, 0.9}});
    win.Rotate("head", {{0, -6, "in-out-sine"}, {0.3, 6, "in-out-sine"}, {0.6, -6}});
    s.Animation(FeatureRabbitWin, win);

    Anim lose(1.2);  // sobbing, the carrots gone
    lose.Attach("head", {{0, "cry"}});
    // The null key at time 0 empties the slot, which otherwise shows the carrot from the start.
    lose.Attach("carrot", {{0, nullptr}});
    lose.Translate("head", {{0, 0, 0, "in-out-sine"},
                            {0.3, 0, -0.05, "in-out-sine"},
                            {0.6, 0, 0, "in-out-sine"},
                            {0.9, 0, -0.05, "in-out-sine"},
                            {1.2, 0, 0}});
    // The body squashes at 0.3 and 0.9, the moments when the head sinks, so both timelines read as
    // the same two sobs.
    lose.Scale("body", {{0, 1, 1, "in-out-sine"},
                        {0.3, 1.03, 0.96, "in-out-sine"},
                        {0.6, 1, 1, "in-out-sine"},
                        {0.9, 1.03, 0.96, "in-out-sine"},
                        {1.2, 1, 1}});
    s.Animation(FeatureRabbitLose, lose);
    return s;
}

}  // namespace

// Builds all six skeletons afresh on each call. The string beside each one is the file name and
// matches the name given to its constructor.
std::vector<std::pair<std::string, Skeleton>> FeatureSkeletons() {
    return {{"camel", Camel()},   {"girl", Girl()},   {"kitten", Kitten()},
            {"police", Police()}, {"thief", Thief()}, {"rabbit", Rabbit()}};
}

}  // namespace skelgen
