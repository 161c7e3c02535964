#pragma once
// Every skeleton file of the game, built in code and written to
// assets/Skeletons/ by skeleton_gen.
#include <string>
#include <vector>

#include "builder.h"

namespace skelgen {

Skeleton Head();           // Skeletons/head: the character's face in play
Skeleton Pose();           // Skeletons/pose: the whole character for win and lose
Skeleton NodeHighlight();  // Skeletons/node_highlight: the landing candidate's glow
Skeleton HandHighlight();  // Skeletons/hand_highlight: the ring when a hand lands
Skeleton Impact();         // Skeletons/impact: the hit burst at a trap contact
Skeleton HintHand();       // Skeletons/hint_hand: the pointing hand of the hint

// A skeleton with the name of its file under Skeletons/ (no extension).
struct NamedSkeleton {
    std::string file;
    Skeleton skeleton;
};
// The trap characters and the bomb (traps.cpp).
std::vector<NamedSkeleton> TrapSkeletons();

}  // namespace skelgen
