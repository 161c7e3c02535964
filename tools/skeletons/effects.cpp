// Small effect skeletons: node highlight, landing ring, hit burst, hint hand.
#include "skeletons.h"

namespace skelgen {

Skeleton NodeHighlight() {
    Skeleton s("node_highlight");
    s.Bone("root", "", 0, 0).Bone("glow", "root", 0, 0).Bone("marks", "root", 0, 0);
    s.Slot("glow", "glow", "glow").Slot("marks", "marks", "marks");
    s.Attachment("glow", "glow", "Nodes/node_highlight", 1.7, 1.7);
    s.Attachment("marks", "marks", "Nodes/node_highlight_marks", 2.1, 2.1);
    // Loops while the node is the landing candidate: the ring breathes and
    // the chevrons tap inward.
    Anim a(0.8);
    a.Scale("glow", {{0, 1, 1, "in-out-sine"}, {0.4, 1.08, 1.08, "in-out-sine"}, {0.8, 1, 1}});
    a.Color("glow", {{0, "#ffffffff", "in-out-sine"}, {0.4, "#ffffffb0", "in-out-sine"}, {0.8, "#ffffffff"}});
    a.Scale("marks", {{0, 1, 1, "in-quad"}, {0.25, 0.86, 0.86, "out-quad"}, {0.5, 1, 1}, {0.8, 1, 1}});
    s.Animation("anim", a);
    return s;
}

Skeleton HandHighlight() {
    Skeleton s("hand_highlight");
    s.Bone("root", "", 0, 0).Bone("ring", "root", 0, 0).Bone("sparks", "root", 0, 0);
    s.Slot("ring", "ring", "ring").Slot("sparks", "sparks", "sparks");
    s.Attachment("ring", "ring", "Effects/land_ring", 1.6, 1.6);
    s.Attachment("sparks", "sparks", "Effects/land_sparks", 1.8, 1.8);
    // Played once when a hand lands; the object hides when it completes.
    Anim a(0.45);
    a.Scale("ring", {{0, 0.5, 0.5, "out-quad"}, {0.45, 1.3, 1.3}});
    a.Color("ring", {{0, "#ffffffff", "in-quad"}, {0.45, "#ffffff00"}});
    a.Scale("sparks", {{0, 0.45, 0.45, "out-quad"}, {0.4, 1.15, 1.15}});
    a.Rotate("sparks", {{0, 0, "out-quad"}, {0.45, -25}});
    a.Color("sparks", {{0, "#ffffffff"}, {0.2, "#ffffffff", "in-quad"}, {0.45, "#ffffff00"}});
    s.Animation("anim", a);
    return s;
}

Skeleton Impact() {
    Skeleton s("impact");
    s.Bone("root", "", 0, 0).Bone("ring", "root", 0, 0).Bone("bits", "root", 0, 0).Bone("burst", "root", 0, 0);
    s.Slot("ring", "ring", "ring").Slot("bits", "bits", "bits").Slot("burst", "burst", "burst");
    s.Attachment("ring", "ring", "Effects/impact_ring", 1.6, 1.6);
    s.Attachment("bits", "bits", "Effects/impact_bits", 2.0, 2.0);
    s.Attachment("burst", "burst", "Effects/impact_burst", 1.5, 1.5);
    // Played once at the contact point; hidden 0.2 s or 0.5 s later.
    Anim a(0.5);
    a.Scale("burst", {{0, 0.2, 0.2, "out-back"}, {0.12, 1.15, 1.15, "in-out-quad"}, {0.25, 1, 1}, {0.5, 0.9, 0.9}});
    a.Rotate("burst", {{0, -10, "out-quad"}, {0.5, 12}});
    a.Color("burst", {{0, "#ffffffff"}, {0.35, "#ffffffff", "in-quad"}, {0.5, "#ffffff00"}});
    a.Scale("ring", {{0, 0.4, 0.4, "out-quad"}, {0.35, 1.6, 1.6}});
    a.Color("ring", {{0, "#ffffffff", "in-quad"}, {0.35, "#ffffff00"}});
    a.Scale("bits", {{0, 0.5, 0.5, "out-quad"}, {0.3, 1.3, 1.3}});
    a.Color("bits", {{0, "#ffffffff"}, {0.12, "#ffffffff", "in-quad"}, {0.3, "#ffffff00"}});
    s.Animation("animation", a);
    return s;
}

Skeleton HintHand() {
    Skeleton s("hint_hand");
    // The bone sits on the fingertip, so the path moves the fingertip.
    s.Bone("root", "", 0, 0).Bone("tap", "root", 0, 0).Bone("hand", "root", 0, 0, 12);
    s.Slot("tap", "tap", nullptr).Slot("hand", "hand", "hand");
    s.Attachment("tap", "tap", "Tutorial/hint_tap", 1.0, 1.0);
    s.Attachment("hand", "hand", "Tutorial/hint_hand", 1.0, 1.3, 0.2, -0.57);

    // A tap: the finger comes down, a ring spreads.
    Anim click(0.4);
    click.Translate("hand", {{0, 0.05, 0.12, "in-quad"}, {0.12, 0, 0}});
    click.Scale("hand", {{0, 1, 1, "in-quad"}, {0.12, 0.86, 0.86, "out-back"}, {0.3, 0.92, 0.92}});
    click.Attach("tap", {{0, nullptr}, {0.1, "tap"}, {0.4, nullptr}});
    click.Scale("tap", {{0.1, 0.3, 0.3, "out-quad"}, {0.4, 1.1, 1.1}});
    click.Color("tap", {{0.1, "#ffffffff", "in-quad"}, {0.4, "#ffffff00"}});
    s.Animation("click", click);

    // Runs while the hand travels the hint line: it presses down, then stays
    // pressed and leans a little, as a finger dragging across glass does.
    Anim move(0.8);
    move.Translate("hand", {{0, 0.05, 0.12, "in-quad"}, {0.12, 0, 0}});
    move.Scale("hand", {{0, 1, 1, "in-quad"}, {0.12, 0.86, 0.86, "out-quad"}, {0.25, 0.9, 0.9}});
    move.Rotate("hand", {{0, 0, "in-out-sine"}, {0.4, -6, "in-out-sine"}, {0.8, -3}});
    move.Attach("tap", {{0, nullptr}, {0.1, "tap"}, {0.45, nullptr}});
    move.Scale("tap", {{0.1, 0.3, 0.3, "out-quad"}, {0.45, 1.0, 1.0}});
    move.Color("tap", {{0.1, "#ffffffff", "in-quad"}, {0.45, "#ffffff00"}});
    s.Animation("move", move);
    return s;
}

}  // namespace skelgen
