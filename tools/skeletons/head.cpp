// The head of the character in play: face parts on bones, and every
// expression the game asks for.
#include "face.h"
#include "skeletons.h"

namespace skelgen {

namespace {

Anim Idle() {
    Anim a(3.2);
    // The head bobs twice, every 1.6 s, while the neck sways once in 3.2 s. Both end on their
    // first value, so the clip can repeat without a jump.
    a.Translate("head", {{0, 0, 0, "in-out-sine"},
                         {0.8, 0, 0.03, "in-out-sine"},
                         {1.6, 0, 0, "in-out-sine"},
                         {2.4, 0, 0.03, "in-out-sine"},
                         {3.2, 0, 0}});
    a.Rotate("neck", {{0, -2, "in-out-sine"}, {1.6, 2, "in-out-sine"}, {3.2, -2}});
    Eyes(a, {{0, "eye_open"}, {2.5, "eye_closed"}, {2.62, "eye_open"}});
    // Pupils are drawn over the eyes, so they must vanish for exactly the 0.12 s that the lids are
    // closed. Change these times together with the eye keys.
    Pupils(a, {{0, "pupil"}, {2.5, nullptr}, {2.62, "pupil"}});
    // A glance aside: the pupils dart over in 0.15 s, stay until 2.1 and are back by 2.25, before
    // the blink at 2.5.
    PupilsAt(a, {{0, 0, 0},
                 {1.1, 0, 0, "out-quad"},
                 {1.25, 0.045, 0.01},
                 {2.1, 0.045, 0.01, "out-quad"},
                 {2.25, 0, 0},
                 {3.2, 0, 0}});
    return a;
}

// The head follows the dragged hand: `side` -1 for left, +1 for right.
Anim Look(double side, bool up) {
    Anim a(2.0);
    // Shifting the whole face over the still head picture makes the head seem to turn. For side =
    // -1 and up, the face starts at (-0.09, 0.05) and drifts to (-0.1035, 0.065) at 1.0.
    double fx = 0.09 * side, fy = up ? 0.05 : -0.05;
    a.Translate("face", {{0, fx, fy, "in-out-sine"}, {1.0, fx * 1.15, fy + 0.015, "in-out-sine"}, {2.0, fx, fy}});
    // This adds to the face's own shift, so for side = 1 a pupil ends up 0.09 + 0.05 = 0.14 from
    // its resting place.
    PupilsAt(a, {{0, 0.05 * side, up ? 0.05 : -0.06}});
    a.Rotate("neck", {{0, -7 * side, "in-out-sine"}, {1.0, -9.5 * side, "in-out-sine"}, {2.0, -7 * side}});
    Eyes(a, {{0, "eye_open"}, {1.4, "eye_closed"}, {1.52, "eye_open"}});
    Pupils(a, {{0, "pupil"}, {1.4, nullptr}, {1.52, "pupil"}});
    // Only brows and mouth differ in kind between up and down; the timing above is shared by all
    // four directions.
    if (up) {
        Brows(a, 6, 0.05);
        a.Attach("mouth", {{0, "mouth_o"}});
        a.Scale("mouth", {{0, 1, 1, "in-out-sine"}, {1.0, 0.85, 1.15, "in-out-sine"}, {2.0, 1, 1}});
    } else {
        Brows(a, -8, -0.02);
        a.Attach("mouth", {{0, "mouth_tongue"}});
        // The mouth slides a further 0.06 within the face toward the dragged side.
        a.Translate("mouth", {{0, 0.06 * side, 0}});
    }
    return a;
}

// Arms getting long: worried face, a sweat drop, a light tremble.
Anim StretchWarning() {
    Anim a(1.2);
    Eyes(a, {{0, "eye_wide"}});
    // The pupils need no attachment key here, since wide eyes use the normal "pupil" that the slot
    // already holds.
    PupilsAt(a, {{0, 0, 0.04}});
    Brows(a, 16, 0.04);
    a.Attach("mouth", {{0, "mouth_wavy"}});
    a.Attach("sweat", {{0, "sweat"}});
    a.Translate("sweat", {{0, 0, 0, "in-quad"}, {1.2, 0, -0.22}});
    // The drop fades in over 0.15 s and is clear again at 1.2, the end of its slide, so its jump
    // back to the top on a repeat is hidden.
    a.Color("sweat", {{0, "#ffffff00"}, {0.15, "#ffffffff"}, {0.9, "#ffffffff"}, {1.2, "#ffffff00"}});
    // The neck changes side every 0.15 s, and the eight swings bring it back to -1.5.
    a.Rotate("neck", {{0, -1.5},
                      {0.15, 1.5},
                      {0.3, -1.5},
                      {0.45, 1.5},
                      {0.6, -1.5},
                      {0.75, 1.5},
                      {0.9, -1.5},
                      {1.05, 1.5},
                      {1.2, -1.5}});
    // The tint is on the head picture's slot alone, so eyes, brows and mouth keep their own
    // colours.
    a.Color("head_base", {{0, "#fff2eaff"}});
    return a;
}

// Arms at breaking point: red face, gritted teeth, shaking hard.
Anim StretchLimit() {
    Anim a(0.8);
    Eyes(a, {{0, "eye_squeeze"}});
    // Squeezed eyes are closed, and the pupils would otherwise be drawn on top of them.
    Pupils(a, {{0, nullptr}});
    Brows(a, -20, -0.02);
    a.Attach("mouth", {{0, "mouth_grit"}});
    a.Scale("mouth", {{0, 1, 1}, {0.2, 1.08, 0.94}, {0.4, 1, 1}, {0.6, 1.08, 0.94}, {0.8, 1, 1}});
    // Much redder than in StretchWarning(): green falls from f2 to b3 and blue from ea to a3,
    // while red stays at ff.
    a.Color("head_base", {{0, "#ffb3a3ff"}});
    Blush(a);
    a.Attach("sweat", {{0, "sweat"}}).Attach("sweat2", {{0, "sweat"}});
    a.Translate("sweat", {{0, 0, 0, "in-quad"}, {0.8, 0, -0.2}});
    // This drop runs half a cycle apart from the other one. It reaches -0.25 at 0.4, jumps to the
    // top within 0.01 s and gets to -0.1 at 0.8, which is where the first key starts, so a repeat
    // carries straight on.
    a.Translate("sweat2", {{0, 0, -0.1, "in-quad"}, {0.4, 0, -0.25}, {0.41, 0, 0, "in-quad"}, {0.8, 0, -0.1}});
    a.Attach("fx_side", {{0, "fx_stress"}});
    a.Scale("fx_side", {{0, 0.8, 0.8, "out-back"},
                        {0.2, 1.15, 1.15},
                        {0.4, 0.8, 0.8, "out-back"},
                        {0.6, 1.15, 1.15},
                        {0.8, 0.8, 0.8}});
    // Twice the angle of StretchWarning() at three times the pace: 3 degrees either way, changing
    // side every 0.05 s.
    a.Rotate("neck", {{0, -3},
                      {0.05, 3},
                      {0.1, -3},
                      {0.15, 3},
                      {0.2, -3},
                      {0.25, 3},
                      {0.3, -3},
                      {0.35, 3},
                      {0.4, -3},
                      {0.45, 3},
                      {0.5, -3},
                      {0.55, 3},
                      {0.6, -3},
                      {0.65, 3},
                      {0.7, -3},
                      {0.75, 3},
                      {0.8, -3}});
    a.Scale("head", {{0, 1, 1, "in-out-sine"}, {0.4, 1.04, 0.96, "in-out-sine"}, {0.8, 1, 1}});
    return a;
}

// A trap stings: eyes squeezed shut, a yell, little tears flung out.
Anim Ouch() {
    Anim a(0.8);
    Eyes(a, {{0, "eye_squeeze"}});
    Pupils(a, {{0, nullptr}});
    Brows(a, 14, 0.03);
    a.Attach("mouth", {{0, "mouth_scream"}});
    a.Scale("mouth", {{0, 1.1, 1.2, "in-out-sine"}, {0.4, 1, 0.9, "in-out-sine"}, {0.8, 1.1, 1.2}});
    // The head starts displaced and stretched, then drops into place, so the jolt shows on the
    // first frame without any lead-in.
    a.Translate("head", {{0, 0, 0.1, "out-quad"}, {0.15, 0, 0}});
    a.Scale("head", {{0, 0.92, 1.1, "out-back"}, {0.2, 1, 1}});
    // The shake dies down from 5 degrees to 1 by 0.6; the last 0.2 s brings the neck back to 5,
    // ready for the next sting.
    a.Rotate("neck",
             {{0, 5}, {0.08, -5}, {0.16, 4}, {0.24, -4}, {0.32, 2.5}, {0.4, -2.5}, {0.5, 1}, {0.6, -1}, {0.8, 5}});
    a.Attach("tear_l", {{0, "tear"}}).Attach("tear_r", {{0, "tear"}});
    a.Translate("tear_l", {{0, 0, 0, "out-quad"}, {0.5, -0.28, 0.12}});
    a.Translate("tear_r", {{0, 0, 0, "out-quad"}, {0.5, 0.28, 0.12}});
    // The tears are clear from 0.5, the moment their flight ends, and stay unseen for the rest of
    // the clip.
    a.Color("tear_l", {{0, "#ffffffff"}, {0.35, "#ffffffff"}, {0.5, "#ffffff00"}});
    a.Color("tear_r", {{0, "#ffffffff"}, {0.35, "#ffffffff"}, {0.5, "#ffffff00"}});
    a.Attach("fx_side", {{0, "fx_stress"}});
    return a;
}

// A trap startles: blanched face, tiny pupils, an "oh!" mouth.
Anim Shock() {
    Anim a(1.0);
    Eyes(a, {{0, "eye_wide"}});
    Pupils(a, {{0, "pupil_small"}});
    PupilsAt(a, {{0, 0, 0}, {0.5, 0.01, 0.01}, {1.0, 0, 0}});
    Brows(a, 8, 0.1);
    a.Attach("mouth", {{0, "mouth_o"}});
    // The scale enlarges the 0.6 by 0.4 mouth picture to 0.84 by 0.64, then lets it quiver around
    // that size.
    a.Scale("mouth", {{0, 1.4, 1.6, "in-out-sine"}, {0.5, 1.3, 1.75, "in-out-sine"}, {1.0, 1.4, 1.6}});
    // This lift and the stretch below are single keys: the startled pose is there from the start
    // and holds, and only the neck trembles.
    a.Translate("head", {{0, 0, 0.05}});
    a.Scale("head", {{0, 0.95, 1.06}});
    a.Color("head_base", {{0, "#e6eeffff"}});
    a.Attach("sweat", {{0, "sweat"}}).Attach("sweat2", {{0, "sweat"}});
    a.Translate("sweat", {{0, 0, 0, "in-quad"}, {1.0, 0, -0.2}});
    // Starts 0.05 higher than the other drop and falls the same 0.2, so the two are never level.
    a.Translate("sweat2", {{0, 0, 0.05, "in-quad"}, {1.0, 0, -0.15}});
    a.Rotate("neck", {{0, -1.5},
                      {0.1, 1.5},
                      {0.2, -1.5},
                      {0.3, 1.5},
                      {0.4, -1.5},
                      {0.5, 1.5},
                      {0.6, -1.5},
                      {0.7, 1.5},
                      {0.8, -1.5},
                      {0.9, 1.5},
                      {1.0, -1.5}});
    return a;
}

// Falling, screaming, looking back up; tears fly upward.
Anim FallScream() {
    Anim a(1.2);
    Eyes(a, {{0, "eye_wide"}});
    Pupils(a, {{0, "pupil_small"}});
    // The pupils roll up within 0.2 s and stay there, since no later key brings them back.
    PupilsAt(a, {{0, 0, 0, "out-quad"}, {0.2, 0, 0.09}});
    Brows(a, 12, 0.1);
    a.Attach("mouth", {{0, "mouth_scream"}});
    a.Scale("mouth", {{0, 1, 1, "out-back"}, {0.3, 1.15, 1.35}, {0.7, 1.1, 1.25}, {1.2, 1.15, 1.35}});
    a.Scale("head", {{0, 1, 1, "out-quad"}, {0.2, 0.94, 1.08}});
    a.Rotate(
        "neck",
        {{0, 0, "in-out-sine"}, {0.3, 4, "in-out-sine"}, {0.6, -4, "in-out-sine"}, {0.9, 3, "in-out-sine"}, {1.2, 0}});
    a.Attach("tear_l", {{0, "tear"}}).Attach("tear_r", {{0, "tear"}});
    // Two flights in one clip: each tear is sent back to the eye between 0.6 and 0.61. The sides
    // end at slightly different points so that they don't look mirrored.
    a.Translate("tear_l", {{0, 0, 0, "out-quad"}, {0.6, -0.3, 0.55}, {0.61, 0, 0, "out-quad"}, {1.2, -0.25, 0.5}});
    a.Translate("tear_r", {{0, 0, 0, "out-quad"}, {0.6, 0.3, 0.5}, {0.61, 0, 0, "out-quad"}, {1.2, 0.28, 0.55}});
    // The tear is clear at 0.6 and opaque again at 0.61, which hides its way back. These times
    // must match the translate keys.
    a.Color("tear_l", {{0, "#ffffffff"},
                       {0.45, "#ffffffff"},
                       {0.6, "#ffffff00"},
                       {0.61, "#ffffffff"},
                       {1.05, "#ffffffff"},
                       {1.2, "#ffffff00"}});
    a.Color("tear_r", {{0, "#ffffffff"},
                       {0.45, "#ffffffff"},
                       {0.6, "#ffffff00"},
                       {0.61, "#ffffffff"},
                       {1.05, "#ffffffff"},
                       {1.2, "#ffffff00"}});
    return a;
}

// Falling and dizzy: spinning spiral eyes, stars round the head, wobbling.
Anim FallDizzy() {
    Anim a(1.6);
    Eyes(a, {{0, "eye_spiral"}});
    Pupils(a, {{0, nullptr}});
    // -720 degrees in 1.6 s is two whole turns, so the spirals end at their starting angle and a
    // repeat spins on smoothly.
    a.Rotate("eye_l", {{0, 0}, {1.6, -720}}).Rotate("eye_r", {{0, 0}, {1.6, -720}});
    // The brows are keyed directly because they are uneven, 12 and 8 degrees at different heights,
    // and Brows() can only mirror one setting.
    a.Rotate("brow_l", {{0, 12}}).Rotate("brow_r", {{0, 8}});
    a.Translate("brow_l", {{0, 0, 0.06}}).Translate("brow_r", {{0, 0, -0.01}});
    a.Attach("mouth", {{0, "mouth_wavy"}});
    a.Attach("fx_top", {{0, "fx_stars"}});
    a.Translate("fx_top", {{0, -0.08, 0, "in-out-sine"},
                           {0.4, 0.08, -0.03, "in-out-sine"},
                           {0.8, -0.08, 0, "in-out-sine"},
                           {1.2, 0.08, -0.03, "in-out-sine"},
                           {1.6, -0.08, 0}});
    // The stars pop in from 0.4 to full size by 0.3, while the sway above carries on across the
    // clip.
    a.Scale("fx_top", {{0, 0.4, 0.4, "out-back"}, {0.3, 1, 1}});
    a.Rotate("neck", {{0, 0, "in-out-sine"},
                      {0.4, 10, "in-out-sine"},
                      {0.8, -10, "in-out-sine"},
                      {1.2, 8, "in-out-sine"},
                      {1.6, -6}});
    return a;
}

// Falling in tears: T_T eyes with streams, a wail, sobbing.
Anim FallCry() {
    Anim a(1.4);
    Eyes(a, {{0, "eye_cry"}});
    Pupils(a, {{0, nullptr}});
    Brows(a, 20, 0.05);
    a.Attach("mouth", {{0, "mouth_scream"}});
    a.Scale("mouth", {{0, 0.9, 0.7, "in-out-sine"},
                      {0.35, 1.1, 1.05, "in-out-sine"},
                      {0.7, 0.9, 0.75, "in-out-sine"},
                      {1.05, 1.1, 1.05, "in-out-sine"},
                      {1.4, 1.0, 0.9}});
    a.Attach("tear_l", {{0, "tear_stream"}}).Attach("tear_r", {{0, "tear_stream"}});
    // Raising the tear bones by 0.1 puts them at -0.04 in the face, above the eyes' lower edge at
    // 0.06 - 0.24 = -0.18, so the streams start inside the eyes.
    a.Translate("tear_l", {{0, 0, 0.1}}).Translate("tear_r", {{0, 0, 0.1}});
    // The picture hangs below its bone, so growing y from 0.1 to 1 makes the stream pour down
    // while its top stays nearly still.
    a.Scale("tear_l", {{0, 1, 0.1, "out-quad"}, {0.4, 1, 1}, {0.7, 1.1, 1.1, "in-out-sine"}, {1.4, 1, 1}});
    a.Scale("tear_r", {{0, 1, 0.1, "out-quad"}, {0.4, 1, 1}, {0.7, 1.1, 1.1, "in-out-sine"}, {1.4, 1, 1}});
    // Four small heaves, about 0.35 s apart, run against the slower mouth, which opens twice.
    a.Translate("head", {{0, 0, 0},
                         {0.18, 0, 0.03},
                         {0.35, 0, 0},
                         {0.53, 0, 0.03},
                         {0.7, 0, 0},
                         {0.88, 0, 0.03},
                         {1.05, 0, 0},
                         {1.23, 0, 0.03},
                         {1.4, 0, 0}});
    Blush(a);
    return a;
}

// Falling, knocked out: X eyes, tongue out, head lolled over.
Anim FallKnockedOut() {
    Anim a(1.2);
    Eyes(a, {{0, "eye_x"}});
    Pupils(a, {{0, nullptr}});
    Brows(a, 0, -0.03);
    a.Attach("mouth", {{0, "mouth_tongue"}});
    a.Scale("head", {{0, 1.12, 0.88, "out-back"}, {0.25, 1, 1}});
    // The head flops over to 16 degrees by 0.4 and then lolls between 12 and 16; it is not brought
    // upright again.
    a.Rotate("neck", {{0, 0, "out-back"}, {0.4, 16, "in-out-sine"}, {0.8, 12, "in-out-sine"}, {1.2, 15}});
    a.Rotate("mouth", {{0, 0}, {0.4, -6}});
    // The face pales over the same 0.4 s in which the head falls to the side.
    a.Color("head_base", {{0, "#ffffffff"}, {0.4, "#eef0ffff"}});
    a.Attach("sweat2", {{0, "sweat"}});
    a.Translate("sweat2", {{0, 0, 0.1, "in-quad"}, {1.2, 0, -0.15}});
    return a;
}

// Reached the goal: happy eyes, a big grin and a bounce.
Anim WinBounce() {
    Anim a(1.0);
    Eyes(a, {{0, "eye_happy"}});
    Pupils(a, {{0, nullptr}});
    Brows(a, 4, 0.07);
    a.Attach("mouth", {{0, "mouth_grin"}});
    Blush(a);
    // The second hop, 0.07, is about half the first, 0.15, so the bounce dies away; the landings
    // are at 0.4 and 0.7.
    a.Translate("head", {{0, 0, 0, "out-quad"},
                         {0.2, 0, 0.15, "in-quad"},
                         {0.4, 0, 0, "out-quad"},
                         {0.55, 0, 0.07, "in-quad"},
                         {0.7, 0, 0}});
    // The squashes at 0.4 and 0.7 fall on the landings, the second one weaker. Move them along
    // with the translate keys.
    a.Scale("head", {{0, 1.06, 0.94},
                     {0.1, 0.96, 1.05},
                     {0.4, 1.07, 0.93, "out-back"},
                     {0.55, 1, 1},
                     {0.7, 1.03, 0.97, "out-back"},
                     {0.85, 1, 1}});
    return a;
}

// Reached the goal: a wink and a laugh, head rocking, sparkles.
Anim WinWink() {
    Anim a(1.0);
    // The eyes differ, so Eyes() and Pupils() can't be used: the winking left eye loses its pupil
    // and the open right one keeps it.
    a.Attach("eye_l", {{0, "eye_happy"}}).Attach("eye_r", {{0, "eye_open"}});
    a.Attach("pupil_l", {{0, nullptr}}).Attach("pupil_r", {{0, "pupil"}});
    a.Rotate("brow_l", {{0, -10}}).Rotate("brow_r", {{0, 10}});
    a.Translate("brow_l", {{0, 0, -0.02}}).Translate("brow_r", {{0, 0, 0.08}});
    a.Attach("mouth", {{0, "mouth_laugh"}});
    a.Scale("mouth", {{0, 1, 1}, {0.15, 1.05, 0.85}, {0.3, 1, 1}, {0.45, 1.05, 0.85}, {0.6, 1, 1}});
    Blush(a);
    a.Rotate(
        "neck",
        {{0, 0, "out-quad"}, {0.25, 10, "in-out-sine"}, {0.55, -6, "in-out-sine"}, {0.8, 4, "in-out-sine"}, {1.0, 0}});
    // The sparkle appears only at 0.1, already at scale 0.2, and springs to full size by 0.35.
    a.Attach("fx_top", {{0, nullptr}, {0.1, "fx_sparkle"}});
    a.Scale("fx_top", {{0, 0, 0}, {0.1, 0.2, 0.2, "out-back"}, {0.35, 1, 1}});
    return a;
}

// Reached the goal: star-struck eyes, grin, the head pops.
Anim WinStars() {
    Anim a(1.0);
    Eyes(a, {{0, "eye_wide"}});
    Pupils(a, {{0, "pupil_star"}});
    // Both pupils get the same pulse, scaled about their own bones so they stay centred. At 1.45
    // the 0.28 star is about 0.41 wide.
    a.Scale("pupil_l", {{0, 1, 1, "out-back"},
                        {0.2, 1.45, 1.45, "in-out-sine"},
                        {0.5, 1.2, 1.2, "in-out-sine"},
                        {0.75, 1.45, 1.45, "in-out-sine"},
                        {1.0, 1.3, 1.3}});
    a.Scale("pupil_r", {{0, 1, 1, "out-back"},
                        {0.2, 1.45, 1.45, "in-out-sine"},
                        {0.5, 1.2, 1.2, "in-out-sine"},
                        {0.75, 1.45, 1.45, "in-out-sine"},
                        {1.0, 1.3, 1.3}});
    Brows(a, 6, 0.1);
    a.Attach("mouth", {{0, "mouth_grin"}});
    a.Scale("mouth", {{0, 1, 1, "out-back"}, {0.25, 1.15, 1.15}});
    a.Scale("head", {{0, 1, 1, "out-back"}, {0.15, 1.1, 1.1, "in-out-quad"}, {0.45, 1, 1}});
    a.Attach("fx_top", {{0, "fx_sparkle"}});
    a.Scale("fx_top", {{0, 0.3, 0.3, "out-back"},
                       {0.3, 1.05, 1.05, "in-out-sine"},
                       {0.65, 0.95, 0.95, "in-out-sine"},
                       {1.0, 1.05, 1.05}});
    Blush(a);
    return a;
}

}  // namespace

Skeleton Head() {
    Skeleton s("head");
    // The skeleton's origin is the neck; the head turns around it.
    s.Bone("root", "", 0, 0).Bone("neck", "root", 0, 0).Bone("head", "neck", 0, 0.72);
    // Needs the "head" bone added just above, as the face bones name it as their parent. Slots and
    // attachments then refer to the bones and slots made before them.
    AddFaceBones(s);
    AddFaceSlots(s);
    AddFaceAttachments(s);
    // The strings are what ends up in the file and what a player must ask for; the function names
    // have no effect on them. Look() serves four entries through its two arguments.
    s.Animation("z-04-be", Idle())
        .Animation("z-04-up-left", Look(-1, true))
        .Animation("z-04-down-left", Look(-1, false))
        .Animation("z-04-up-right", Look(1, true))
        .Animation("z-04-down-right", Look(1, false))
        .Animation("z-lose-max3", StretchWarning())
        .Animation("z-lose-max4", StretchLimit())
        .Animation("z-lose1", Ouch())
        .Animation("z-lose2", Shock())
        .Animation("z-roi1", FallScream())
        .Animation("z-roi2", FallDizzy())
        .Animation("z-roi3", FallCry())
        .Animation("z-roi4", FallKnockedOut())
        .Animation("z-win1", WinBounce())
        .Animation("z-win2", WinWink())
        .Animation("z-win3", WinStars());
    return s;
}

}  // namespace skelgen
