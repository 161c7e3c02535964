/*
 * Builds one face that more than one skeleton can carry, and the helpers that animate it. The
 * bones hang below a "head" bone that the caller supplies, slots ride on those bones, and
 * attachments put named pictures into the slots. The helpers then write keys into an Anim under
 * the same bone and slot names, so a name changed in one function has to change in the others.
 */
#include "face.h"

namespace skelgen {

namespace {
std::string Face(const char* name) { return std::string("Character/Face/") + name; }
}  // namespace

void AddFaceBones(Skeleton& s) {
    // Offsets are from the parent: pupil_l at (0, -0.02) inside eye_l at (-0.28, 0.06) sits at
    // (-0.28, 0.04) in the face. Sweat and effects hang from "head", so moving "face" leaves them
    // in place.
    s.Bone("face", "head", 0, 0)
        .Bone("eye_l", "face", -0.28, 0.06)
        .Bone("eye_r", "face", 0.28, 0.06)
        .Bone("pupil_l", "eye_l", 0, -0.02)
        .Bone("pupil_r", "eye_r", 0, -0.02)
        .Bone("brow_l", "face", -0.29, 0.36)
        .Bone("brow_r", "face", 0.29, 0.36)
        .Bone("mouth", "face", 0, -0.34)
        .Bone("blush_l", "face", -0.47, -0.16)
        .Bone("blush_r", "face", 0.47, -0.16)
        .Bone("tear_l", "face", -0.3, -0.14)
        .Bone("tear_r", "face", 0.3, -0.14)
        .Bone("sweat", "head", 0.62, 0.36)
        .Bone("sweat2", "head", -0.66, 0.18)
        .Bone("fx_side", "head", 0.7, 0.58)
        .Bone("fx_top", "head", 0, 0.95);
}

const std::vector<std::string>& FaceSlots() {
    // Repeats by hand the 16 names of AddFaceSlots in the same order; a slot added there must be
    // added here. Built on the first call, so the returned reference stays valid.
    static const std::vector<std::string> slots = {"head_base", "blush_l", "blush_r", "eye_l", "pupil_l", "eye_r",
                                                   "pupil_r",   "brow_l",  "brow_r",  "mouth", "tear_l",  "tear_r",
                                                   "sweat",     "sweat2",  "fx_side", "fx_top"};
    return slots;
}

void AddFaceSlots(Skeleton& s) {
    // Later slots draw over earlier ones, which puts pupils on top of eyes. A null attachment
    // leaves the slot empty until an animation attaches a picture.
    s.Slot("head_base", "head", "head_base")
        .Slot("blush_l", "blush_l", nullptr)
        .Slot("blush_r", "blush_r", nullptr)
        .Slot("eye_l", "eye_l", "eye_open")
        .Slot("pupil_l", "pupil_l", "pupil")
        .Slot("eye_r", "eye_r", "eye_open")
        .Slot("pupil_r", "pupil_r", "pupil")
        .Slot("brow_l", "brow_l", "brow")
        .Slot("brow_r", "brow_r", "brow")
        .Slot("mouth", "mouth", "mouth_smile")
        .Slot("tear_l", "tear_l", nullptr)
        .Slot("tear_r", "tear_r", nullptr)
        .Slot("sweat", "sweat", nullptr)
        .Slot("sweat2", "sweat2", nullptr)
        .Slot("fx_side", "fx_side", nullptr)
        .Slot("fx_top", "fx_top", nullptr);
}

void AddFaceAttachments(Skeleton& s) {
    s.Attachment("head_base", "head_base", "Character/head_base", 1.8, 1.8);
    for (const char* side : {"l", "r"}) {
        std::string eye = std::string("eye_") + side;
        for (const char* e : {"eye_open", "eye_wide", "eye_closed", "eye_happy", "eye_x", "eye_spiral", "eye_cry"})
            s.Attachment(eye, e, Face(e), 0.4, 0.48);
        // Left and right have their own picture under one attachment name, so Eyes() can key both
        // sides with "eye_squeeze".
        s.Attachment(eye, "eye_squeeze", Face(side[0] == 'l' ? "eye_squeeze_l" : "eye_squeeze_r"), 0.4, 0.48);
        std::string pupil = std::string("pupil_") + side;
        s.Attachment(pupil, "pupil", Face("pupil"), 0.2, 0.2);
        s.Attachment(pupil, "pupil_small", Face("pupil_small"), 0.2, 0.2);
        s.Attachment(pupil, "pupil_star", Face("pupil_star"), 0.28, 0.28);
        s.Attachment(std::string("brow_") + side, "brow", Face("brow"), 0.3, 0.12);
        s.Attachment(std::string("blush_") + side, "blush", Face("blush"), 0.3, 0.16);
        std::string tear = std::string("tear_") + side;
        s.Attachment(tear, "tear", Face("tear"), 0.2, 0.26, 0, -0.1);
        // The stream hangs from its bone, so scaling the bone in y makes it run down.
        s.Attachment(tear, "tear_stream", Face("tear_stream"), 0.2, 0.64, 0, -0.3);
    }
    for (const char* m : {"mouth_smile", "mouth_grin", "mouth_laugh", "mouth_o", "mouth_scream", "mouth_wavy",
                          "mouth_frown", "mouth_grit", "mouth_tongue"})
        s.Attachment("mouth", m, Face(m), 0.6, 0.4);
    s.Attachment("sweat", "sweat", Face("sweat"), 0.24, 0.32);
    // The picture in slot "sweat2" is named "sweat", so keys for that slot must say "sweat".
    s.Attachment("sweat2", "sweat", Face("sweat"), 0.24, 0.32);
    s.Attachment("fx_side", "fx_stress", Face("fx_stress"), 0.44, 0.44);
    s.Attachment("fx_top", "fx_stars", Face("fx_stars"), 1.4, 0.44);
    s.Attachment("fx_top", "fx_sparkle", Face("fx_sparkle"), 1.8, 0.7);
    s.Attachment("fx_top", "fx_cloud", Face("fx_cloud"), 1.1, 0.8, 0, 0.25);
}

void Eyes(Anim& a, std::initializer_list<Name> eyes) { a.Attach("eye_l", eyes).Attach("eye_r", eyes); }

void Pupils(Anim& a, std::initializer_list<Name> pupils) { a.Attach("pupil_l", pupils).Attach("pupil_r", pupils); }

void PupilsAt(Anim& a, std::initializer_list<XY> keys) { a.Translate("pupil_l", keys).Translate("pupil_r", keys); }

// Sets a still pose with single keys at time 0. Uneven brows need direct keys on brow_l and
// brow_r, as in WinWink().
void Brows(Anim& a, double inner, double lift) {
    a.Rotate("brow_l", {{0, -inner}}).Rotate("brow_r", {{0, inner}});
    a.Translate("brow_l", {{0, 0, lift}}).Translate("brow_r", {{0, 0, lift}});
}

void Blush(Anim& a) { a.Attach("blush_l", {{0, "blush"}}).Attach("blush_r", {{0, "blush"}}); }

}  // namespace skelgen
