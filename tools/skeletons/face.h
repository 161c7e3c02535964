#pragma once
// The face shared by the head skeleton and the pose skeleton: bones under a
// bone named "head", slots, attachments and small expression helpers.
#include <initializer_list>
#include <string>
#include <vector>

#include "builder.h"

namespace skelgen {

// Bones "face", eyes, pupils, brows, mouth, blush, tears, sweat and effects,
// all below the existing bone "head" (head centre).
void AddFaceBones(Skeleton& s);
// The face's slots in draw order, starting with the head picture.
void AddFaceSlots(Skeleton& s);
void AddFaceAttachments(Skeleton& s);
// Slot names added by AddFaceSlots, in order.
const std::vector<std::string>& FaceSlots();

// Both eyes (or pupils) take the same attachment keys.
void Eyes(Anim& a, std::initializer_list<Name> eyes);
void Pupils(Anim& a, std::initializer_list<Name> pupils);
void PupilsAt(Anim& a, std::initializer_list<XY> keys);
// Brows turned toward each other: positive `inner` lifts their inner ends
// (worry), negative lowers them (anger, effort); `lift` raises both.
void Brows(Anim& a, double inner, double lift);
void Blush(Anim& a);

}  // namespace skelgen
