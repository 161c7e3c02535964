#pragma once
// The sound effects of a level play, each with the moment it is first wanted.
// Every one decodes on a worker thread ahead of its moment (an effect decoded
// when it is played would stall that frame): those any level plays from
// start-up on, a level's own (its catchers', its voices) when it loads. The
// worker takes the earliest moment first, whenever each was queued.
#include <string>
#include <vector>

// The moments of a level play, in the order they come.
enum class PlayMoment {
    Drag,     // a hand is picked up: the arm stretches
    Landing,  // the hand snaps onto a node
    Stretch,  // the arm is pulled too far
    Touch,    // a pickup taken, a switch thrown, a trap touched
    Catch,    // a trap has caught the character
    Fall,     // the character lets go
    Outcome,  // the level is lost, or the character is at the goal
    Pose,     // the ending pose and its voice
    Ending,   // the won level's fanfare and its popup
};

struct PlaySound {
    std::string name;  // "sfx_tay_co_gian", under Sounds/
    PlayMoment moment;
};

// Those every level may play, by moment.
const std::vector<PlaySound>& CommonPlaySounds();
// Queues the decoding of `sounds` (when sound is on).
void PreloadPlaySounds(const std::vector<PlaySound>& sounds);
