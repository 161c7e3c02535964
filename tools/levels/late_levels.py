#!/usr/bin/env python3
"""Writes levels 43 on (traps, pickups, movers, props and ending features met
again, two or three at a time) and their recorded runs:

    python3 tools/levels/late_levels.py [N...] [--no-solve]

Each level is its nodes (the two the hands start on marked), its traps,
pickups, movers, props and features, one designed win and the drags that
lose it the way the level is about (a trap, a missed fall, a pickup left).
The designed win is written as the first hint lines; then, unless
--no-solve, the level solver (build/default/tools/solver/handhold-solve,
or $HANDHOLD_SOLVE) plays the written level, rewrites its hint lines from
the plainest win it finds and records that win as
tests/fixtures/inputs/level_N_win.jsonl. The loss is recorded as
level_N_lose.jsonl (a drag: down, twenty moves 25 ms apart per leg, up
0.1 s later, the next drag a second after; a number is a wait, a number
ending a drag holds it still that long before letting go).
The levels are written by name; ORDER (at the end) numbers them from 43 in
the order of play. After changing a level, run the solver's report and keep
ORDER rising with it (docs/solver.md).
Try a level without rebuilding: handhold --level-file assets/Levels/level_N.json
"""
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = os.path.join(ROOT, "assets", "Levels")
INPUTS = os.path.join(ROOT, "tests", "fixtures", "inputs")
SOLVER = os.environ.get("HANDHOLD_SOLVE", os.path.join(ROOT, "build", "default", "tools", "solver", "handhold-solve"))
ICON_Y = 7.0   # the play screen's item icon (Scenes/Main ItemPos)
EMITTER_X = -4.95  # a laser on the left edge: its box (1.1 wide) wholly on screen
FAR = (0, 40)  # the fall goal of a level whose goal is not a fall: out of reach


def r3(v): return round(v, 3)


# ---- pieces ---------------------------------------------------------------------------------

def sprite(path, order=5, color=None, size=None):
    f = {"sprite": path, "sortingOrder": order}
    if color: f["color"] = color
    if size: f["size"] = size
    return {"type": "SpriteRenderer", "fields": f}

def skel(path, order=5):
    return {"type": "SkeletonAnimation", "fields": {"skeletonData": path, "animationName": "", "loop": True, "sortingOrder": order}}

def box(size):
    return {"type": "BoxCollider2D", "fields": {"size": list(size)}}

def bar(width, thick, color="#8a5a3c", order=3, vertical=False):
    pts = [[0, -width / 2, 0], [0, width / 2, 0]] if vertical else [[-width / 2, 0, 0], [width / 2, 0, 0]]
    return {"type": "LineRenderer", "fields": {"useWorldSpace": False, "width": thick, "color": color, "sortingOrder": order, "positions": pts}}

def obj(name, pos=None, components=None, children=None, oid=None, active=True, scale=None, rotation=None):
    o = {"name": name}
    if oid: o["id"] = oid
    if not active: o["active"] = False
    if pos is not None: o["position"] = list(pos)
    if scale is not None: o["scale"] = scale
    if rotation is not None: o["rotation"] = rotation
    if components: o["components"] = components
    if children: o["children"] = children
    return o

def ledge(name, pos, width, thick=0.4, color="#8a5a3c"):
    """A solid ledge the body lands on."""
    return obj(name, pos, [box((width, thick)), bar(width, thick, color)])

def post(name, pos, oid=None):
    return obj(name, pos, [sprite("Props/post", 1)], oid=oid)

def basket(cx, y, width=4.2):
    half = width / 2
    wall = lambda name, pos, size, vertical: obj(name, pos, [box(size), bar(max(size), min(size), vertical=vertical)])
    return [wall("Basket", (cx, y), (width, 0.5), False),
            wall("BasketRimLeft", (cx - half + 0.15, y + 0.6), (0.3, 1.0), True),
            wall("BasketRimRight", (cx + half - 0.15, y + 0.6), (0.3, 1.0), True),
            obj("GoalMark", (cx, y + 2.0), [sprite("Nodes/node_finish", 2, "#ffffffc0")], scale=0.8)]


CELLAR_FLOOR = -7.3  # the cellar's floor: above the play screen's replay button


def trapdoor_cellar(lv, top=-3.5):
    """The trapdoor scene: both hands up top, two nodes below them, a lever on
    the left and a cellar between two floors (at `top`) under a sliding lid (the
    lever's switch is the level's to add: lid_way(top) gives its way). Gives the
    four nodes, the lever and the lid."""
    a, b = lv.node((-3, 4), hand=True), lv.node((-0.5, 4.5), hand=True)
    c, d = lv.node((-2.8, 1.2)), lv.node((1.8, 1.8))
    lever = (-4.4, 1.5)
    lv.add(ledge("FloorLeft", (-3.75, top), 3.9, 0.4, "#C99066"))
    lv.add(ledge("FloorRight", (3.75, top), 3.9, 0.4, "#C99066"))
    lv.add(ledge("CellarFloor", (0, CELLAR_FLOOR), 4.3, 0.4))
    wall_y, wall_h = r3((CELLAR_FLOOR + top) / 2), r3(top - CELLAR_FLOOR)
    lv.add(obj("CellarLeft", (-2.0, wall_y), [box((0.3, wall_h)), bar(wall_h, 0.3, vertical=True)]))
    lv.add(obj("CellarRight", (2.0, wall_y), [box((0.3, wall_h)), bar(wall_h, 0.3, vertical=True)]))
    lid = lv.add(obj("Lid", lid_way(top)[0], [box((3.7, 0.3)), sprite("Features/lid", 4, size=[3.7, 0.4])], oid="lid"))
    return a, b, c, d, lever, lid


def lid_way(top):
    """Where the cellar's lid lies shut and where it slides to, open."""
    return (0, r3(top + 0.15)), (3.7, r3(top + 0.5))


class Level:
    def __init__(self, num, title):
        self.num, self.title = num, title
        self.children, self.node_ids, self.traps, self.items, self.features, self.skeletons = [], [], [], [], [], []
        self.icon = False
        self.balloon = None
        self.hands = []

    def add(self, o):
        self.children.append(o)
        return o

    def node(self, pos, finish=False, hand=False, parent=None, world=None):
        """A node at pos (local to parent, if given; world is then where it starts, for the hint lines)."""
        nid = "n%d" % len(self.node_ids)
        o = {"template": "Prefabs/FinishNode" if finish else "Prefabs/Node", "id": nid,
             "name": ("Finish" if finish else "Node") + nid[1:], "position": list(pos)}
        if hand:
            o["overrides"] = [{"type": "Node", "fields": {"hasHand": True}}]
            self.hands.append((nid, list(pos)))
        self.node_ids.append("@" + nid)
        if parent is not None:
            parent.setdefault("children", []).append(o)
        else:
            self.add(o)
        return tuple(world or pos)

    # traps (prefabs under Prefabs/Traps/)
    def trap(self, prefab, pos, rotation=None, overrides=None, parent=None):
        tid = "t%d" % len(self.traps)
        o = {"template": "Prefabs/Traps/" + prefab, "id": tid, "name": "%s%d" % (prefab, len(self.traps)), "position": list(pos)}
        if rotation is not None: o["rotation"] = rotation
        if overrides: o["overrides"] = overrides
        self.traps.append("@" + tid)
        (parent.setdefault("children", []) if parent is not None else self.children).append(o)
        return tid

    def mirror(self, pos, angle):
        self.add({"template": "Prefabs/Traps/Mirror", "name": "Mirror%d" % len(self.children), "position": list(pos), "rotation": [0, 0, angle]})

    def saw(self, a, b):
        c = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        la, lb = [r3(a[0] - c[0]), r3(a[1] - c[1])], [r3(b[0] - c[0]), r3(b[1] - c[1])]
        return self.trap("SawBlade", c, overrides=[
            {"path": "Pos0", "position": la}, {"path": "Pos1", "position": lb}, {"path": "Blade", "position": la},
            {"path": "Track", "type": "LineRenderer", "fields": {"positions": [la + [0], lb + [0]]}}])

    def conveyor(self, pos, bombs=None):
        tid = "t%d" % len(self.traps)
        o = {"template": "Prefabs/Traps/BombConveyor", "id": tid, "name": "BombConveyor%d" % len(self.traps), "position": list(pos)}
        if bombs: o["overrides"] = [{"path": "Bomb1", "position": [bombs[0], 0]}, {"path": "Bomb2", "position": [bombs[1], 0]}]
        self.add(o)
        self.traps += ["@%s/Bomb1" % tid, "@%s/Bomb2" % tid]

    # pickups
    def coins(self, points, parent=None, gid=None):
        gid = gid or "coins%d" % len(self.items)
        kids = [{"template": "Prefabs/Coin", "id": "%sc%d" % (gid, i), "name": "Coin%d" % i, "position": list(p)} for i, p in enumerate(points)]
        o = obj("Coins", oid=gid, components=[{"type": "ItemCoinGroup", "fields": {"listCoins": ["@%sc%d" % (gid, i) for i in range(len(points))]}}], children=kids)
        (parent.setdefault("children", []) if parent is not None else self.children).append(o)
        self.items.append("@" + gid)
        self.icon = True

    def stars(self, points, gid="stars"):
        n = len(points)
        kids = [{"template": "Prefabs/Star", "id": "%ss%d" % (gid, i), "name": "Star%d" % i, "position": list(p)} for i, p in enumerate(points)]
        kids += [{"template": "Prefabs/StarSlot", "id": "%sslot%d" % (gid, i), "name": "Slot%d" % i, "position": [0.9 + 0.75 * i, ICON_Y]} for i in range(n)]
        self.add(obj("Stars", oid=gid, children=kids, components=[{"type": "ItemStarGroup", "fields": {
            "liststars": ["@%ss%d" % (gid, i) for i in range(n)], "listItems": ["@%sslot%d" % (gid, i) for i in range(n)],
            "listSpActive": ["Items/star_slot_lit"] * n}}]))
        self.items.append("@" + gid)
        self.icon = True

    def gem(self, pos, gid="gem"):
        self.add({"template": "Prefabs/Gem", "id": gid, "position": list(pos)})
        self.items.append("@" + gid)
        self.icon = True

    # movers and props
    def shuttle(self, name, a, b, picture="Props/platform", body=False, one_way=False, facing=False):
        """A platform from a to b and back at 1 unit/s (one way and fading with one_way); returns it, for nodes to ride."""
        sid = name[0].lower() + name[1:]
        self.add(obj(name + "Start", a, oid=sid + "Start")); self.add(obj(name + "End", b, oid=sid + "End"))
        self.add(post(name + "StartMark", a)); self.add(post(name + "EndMark", b))
        fields = {"pos0": "@%sStart" % sid, "pos1": "@%sEnd" % sid}
        if one_way: fields["noRepeat"] = True
        if facing: fields["isFacing"] = True
        comps = [sprite(picture, 1)]
        if body: comps.append({"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}})
        comps.append({"type": "MovePosition" if body else "MoveObject", "fields": fields})
        return self.add(obj(name, a, comps, oid=sid))

    def balloon_lift(self, a, b, hang=1.4):
        """A balloon from a up to b; its node hangs `hang` below it. Returns the node's start."""
        self.add(obj("BalloonStart", a, oid="balloonStart")); self.add(obj("BalloonEnd", b, oid="balloonEnd"))
        o = self.add(obj("Balloon", a, [sprite("Props/balloon", 4), {"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}}], oid="balloon"))
        n = self.node((0, -hang), parent=o, world=(a[0], a[1] - hang))
        o["components"].append({"type": "BalloonHandle", "fields": {"pos0": "@balloonStart", "pos1": "@balloonEnd", "node": self.node_ids[-1]}})
        self.balloon = "@balloon"
        return n

    def seesaw(self, pos, tilt=40, force=0.35):
        self.add(obj("SeesawStand", (pos[0], pos[1] - 0.55), [sprite("Props/seesaw_stand", 2)]))
        self.add(obj("Seesaw", pos, [sprite("Props/seesaw", 3), box((4.3, 0.3)), {"type": "Rigidbody2D", "fields": {"mass": 3}},
                                     {"type": "HingeJoint2D"}, {"type": "Balance", "fields": {"targetRotation": 0, "force": force}}], rotation=tilt))

    # ending features
    def flower(self, pos):
        self.add(obj("Flower", pos, oid="flower", scale=1.4, components=[{"type": "FeatureEnd", "fields": {"be": "@flowerBe", "lose": "@flowerLose", "active": "@flowerActive"}}],
                     children=[obj("Bud", (0, 0.8), [sprite("Features/flower_bud")], oid="flowerBe"),
                               obj("Wilted", (0, 0.75), [sprite("Features/flower_wilted")], oid="flowerLose", active=False),
                               obj("Bloom", (0, 0.95), [sprite("Features/flower_bloom")], oid="flowerActive", active=False)]))
        self.features.append("@flower")

    def watcher(self, kind, component, pos, scale=1.25, lose_field="AnimLose"):
        """The girl, the kitten: a skeleton that waits, cheers a win and cries at a loss."""
        self.add(obj(kind.capitalize(), pos, oid=kind, scale=scale, components=[skel("Skeletons/" + kind), {"type": component, "fields": {
            "skeleton": "@" + kind, "animBe": kind + "-be", lose_field: kind + "-lose", "AnimWin": kind + "-win"}}]))
        self.features.append("@" + kind); self.skeletons.append("@" + kind)

    def camel(self, pos, scale=1.4):
        self.add(obj("Camel", pos, oid="camelRoot", scale=scale, components=[{"type": "FeatureCamel", "fields": {"skeleton": "@camel", "bay": "@bags", "bayWin": "@garland"}}],
                     children=[obj("CamelSkeleton", (0, 0), [skel("Skeletons/camel", 4)], oid="camel"), obj("Saddle", (0, 1.62), [box((1.5, 0.2))]),
                               obj("Bags", (0, 1.55), [sprite("Features/camel_bags")], oid="bags"),
                               obj("Garland", (1.0, 1.25), [sprite("Features/camel_garland")], oid="garland", active=False)]))
        self.features.append("@camelRoot"); self.skeletons.append("@camel")

    def mouse(self, pos):
        self.add(obj("Mouse", pos, oid="mouse", components=[{"type": "FeatureMouse", "fields": {
            "render": "@hole", "renderActive": "@holeLit", "mouseRender": "@mouseItself", "ballRender": "@cheese", "ballActive": "@cheeseBitten"}}],
            children=[obj("Hole", (0, 0), [sprite("Features/mousehole", 4)], oid="hole", scale=1.2),
                      obj("HoleLit", (0, 0), [sprite("Features/mousehole_open", 4)], oid="holeLit", scale=1.2, active=False),
                      obj("Cheese", (1.4, -0.45), [sprite("Features/cheese")], oid="cheese"),
                      obj("CheeseBitten", (1.4, -0.45), [sprite("Features/cheese_bitten")], oid="cheeseBitten", active=False),
                      obj("MouseItself", (0.55, -0.45), [sprite("Features/mouse", 6)], oid="mouseItself", active=False)]))
        self.features.append("@mouse")

    def rabbit(self, pos):
        self.add(obj("Rabbit", pos, oid="rabbit", components=[{"type": "FeatureRabbit5", "fields": {
            "be": "@peek", "active": "@carrots", "lose": "@empty", "skeleton": "@rabbitWin", "skeleton2": "@rabbitLose"}}],
            children=[obj("Peek", (0, 0.6), [sprite("Features/rabbit_peek", 4)], oid="peek", scale=1.2),
                      obj("Carrots", (-0.4, 0.5), [sprite("Features/carrot_pile", 4)], oid="carrots", scale=1.2),
                      obj("Empty", (0, 0.45), [sprite("Features/burrow_empty", 4)], oid="empty", scale=1.2),
                      obj("RabbitWin", (1.2, 0), [skel("Skeletons/rabbit")], oid="rabbitWin", scale=1.2),
                      obj("RabbitLose", (1.2, 0), [skel("Skeletons/rabbit")], oid="rabbitLose", scale=1.2)]))
        self.features.append("@rabbit"); self.skeletons += ["@rabbitWin", "@rabbitLose"]

    def police_and_thief(self, police_pos, thief_pos):
        self.add(obj("Police", police_pos, oid="police", components=[skel("Skeletons/police"), {"type": "FeaturePolice", "fields": {
            "skeleton": "@police", "animBe": "police-be", "animLose": "police-lose", "animWin": "police-win"}}]))
        self.add(obj("Thief", thief_pos, oid="thiefRoot", components=[{"type": "FeatureTheft", "fields": {
            "skeleton": "@thief", "animBe": "thief-be", "AnimLose": "thief-lose", "AnimWin": "thief-win", "phu": "@dust"}}],
            children=[obj("ThiefSkeleton", (0, 0), [skel("Skeletons/thief")], oid="thief"), obj("Dust", (0.2, 0.7), [sprite("Features/dust_cloud", 6)], oid="dust")]))
        self.features += ["@police", "@thiefRoot"]; self.skeletons += ["@police", "@thief"]

    def switch(self, pos, moving, shut, opened, one_turn=False):
        """A lever a hand brushes: it slides `moving` (an object id) from `shut` to `opened` and back."""
        self.add(obj("MovingShut", shut, oid="movingShut")); self.add(obj("MovingOpen", opened, oid="movingOpen"))
        self.add(obj("Switch", pos, oid="switch", components=[{"type": "CircleCollider2D", "fields": {"radius": 0.45, "isTrigger": True}}, {"type": "FeatureSwith", "fields": {
            "render": "@switchOff", "renderOpen": "@switchOn", "thanhChan": "@" + moving, "point0": "@movingShut", "point1": "@movingOpen", "isOneTurn": one_turn}}],
            children=[obj("Off", (0, 0), [sprite("Features/switch_off", 4)], oid="switchOff"),
                      obj("On", (0, 0), [sprite("Features/switch_on", 4)], oid="switchOn", active=False)]))
        self.features.append("@switch")

    def button(self, pos, moving, start, end):
        """A button a hand touches: it brings `moving` in from start to end (the barrier)."""
        self.add(obj("GirderStart", start, oid="girderStart")); self.add(obj("GirderEnd", end, oid="girderEnd"))
        self.add(obj("Button", pos, oid="button", components=[{"type": "CircleCollider2D", "fields": {"radius": 0.45, "isTrigger": True}},
                                                           sprite("Features/push_button", 4),
                                                           {"type": "FeatureRay", "fields": {"thanhChan": "@" + moving, "point0": "@girderStart", "point1": "@girderEnd"}}]))

    # writing
    def write(self, win, lose, finish, winpos, losepos=None, target=None):
        """win/lose: drags (lists of points, from the hand to where it is let go) and waits (numbers)."""
        losepos = losepos or winpos
        target = target or (winpos[0], winpos[1] + 0.7)
        (ln, lp), (rn, rp) = sorted(self.hands, key=lambda h: h[1][0])
        body = [r3((lp[0] + rp[0]) / 2), r3((lp[1] + rp[1]) / 2 - 0.7)]
        char = {"template": "Prefabs/Character", "id": "player", "overrides": [
            {"path": "Show/LeftHand", "position": lp, "type": "HandController", "fields": {"currentNode": "@" + ln, "level": "@root"}},
            {"path": "Show/RightHand", "position": rp, "type": "HandController", "fields": {"currentNode": "@" + rn, "level": "@root"}},
            {"path": "Show/LeftPoint", "position": lp}, {"path": "Show/RightPoint", "position": rp}, {"path": "Show/Body", "position": body}]}
        drags = [d for d in win if not isinstance(d, (int, float))]
        hints = [hint(i, d) for i, d in enumerate(drags)]
        nodes = [c for c in self.children if c.get("template", "").endswith("Node")]
        rest = [c for c in self.children if c not in nodes]
        fields = {"player": "@player", "listNodes": self.node_ids, "items": self.items, "traps": self.traps,
                  "endingFeatures": self.features, "skeletons": self.skeletons, "particles": [], "strTitle": self.title,
                  "listLineHint": ["@hint%d" % i for i in range(len(hints))], "handTutorial": "@tutorial",
                  "finishPos": "@finishPos", "winPos": "@winPos", "losePos": "@losePos", "targetPos": "@targetPos"}
        extra = []
        if self.icon:
            extra.append({"template": "Prefabs/ItemIcon", "id": "itemIcon", "position": [0, ICON_Y]})
            fields["spItems"] = "@itemIcon"
            fields["spItemActive"] = "Items/item_icon_active"
        if self.balloon:
            fields["balloonHandle"] = self.balloon
        tree = {"name": "Level%d" % self.num, "id": "root", "components": [{"type": "Level", "fields": fields}],
                "children": nodes + [char, {"template": "Prefabs/HandTutorial", "id": "tutorial"}] + hints + [
                    {"name": "FinishPos", "id": "finishPos", "position": list(finish)},
                    {"name": "WinPos", "id": "winPos", "position": list(winpos)},
                    {"name": "LosePos", "id": "losePos", "position": list(losepos)},
                    {"name": "TargetPos", "id": "targetPos", "position": [r3(target[0]), r3(target[1])]}] + rest + extra}
        path = os.path.join(LEVELS, "level_%d.json" % self.num)
        with open(path, "w") as f:
            json.dump(tree, f, indent=1)
            f.write("\n")
        write_input(os.path.join(INPUTS, "level_%d_win.jsonl" % self.num), win)
        write_input(os.path.join(INPUTS, "level_%d_lose.jsonl" % self.num), lose)
        return path


def line_points(a, b, n):
    return [[r3(a[0] + (b[0] - a[0]) * i / (n - 1)), r3(a[1] + (b[1] - a[1]) * i / (n - 1)), 0] for i in range(n)]

def hint(idx, path):
    segs = list(zip(path[:-1], path[1:]))
    pts = []
    for k, (a, b) in enumerate(segs):
        p = line_points(a, b, 12 if len(segs) == 1 else 7)
        pts += p if k == 0 else p[1:]
    return {"name": "HintLine%d" % idx, "id": "hint%d" % idx, "active": False, "components": [{"type": "LineRenderer", "fields": {
        "useWorldSpace": True, "width": 0.14, "color": "#ffffffb0", "sortingOrder": 25, "positions": pts}}]}

def write_input(path, steps, start=1.0, pause=1.0):
    t, lines = start, []
    for step in steps:
        if isinstance(step, (int, float)):  # a wait
            t += step
            continue
        hold = 0.0
        if isinstance(step[-1], (int, float)):  # a drag held still before letting go
            step, hold = step[:-1], step[-1]
        lines.append((t, "down", step[0]))
        for p, q in zip(step[:-1], step[1:]):
            for i in range(1, 21):
                t += 0.025
                lines.append((t, "move", (p[0] + (q[0] - p[0]) * i / 20, p[1] + (q[1] - p[1]) * i / 20)))
        t += 0.1 + hold
        lines.append((t, "up", step[-1]))
        t += pause
    with open(path, "w") as f:
        for tt, ev, p in lines:
            f.write('{"t": %.3f, "event": "%s", "x": %.3f, "y": %.3f}\n' % (tt, ev, p[0], p[1]))


# ---- the levels -----------------------------------------------------------------------------

LEVEL_DEFS = {}
def level(fn):
    LEVEL_DEFS[fn.__name__] = fn
    return fn


@level
def coins_over_the_spikes(num):
    # Coins hang on the way round by the left; the straight way down leaves them, a fall ends on the spikes.
    lv = Level(num, "Coins over the spikes")
    a, b = lv.node((-1, 5.5), hand=True), lv.node((1.5, 5.5), hand=True)
    c, d = lv.node((-4, 3)), lv.node((-3.5, -0.5))
    e, f = lv.node((-1, -1.5), finish=True), lv.node((1.5, -1.5), finish=True)
    lv.node((4, 2.5))
    lv.coins([(-2.5, 4.25), (-3.75, 1.25)])
    for x in (-3.7, -1.85, 0, 1.85, 3.7): lv.trap("Spikes", (x, -7))
    return lv.write([[a, c], [c, d], [b, f], [d, e]], [[a, c], [b, (2.5, 1.5)]], FAR, (0.2, -2.2))


@level
def stars_past_the_spider(num):
    # Stars down the middle column; the spider waits beside it for a hand that strays right.
    lv = Level(num, "Stars past the spider")
    a, b = lv.node((-1, 5.5), hand=True), lv.node((1, 5.5), hand=True)
    c, d = lv.node((-1, 2.2)), lv.node((1, 2.2))
    e, f = lv.node((-1, -1.2)), lv.node((1, -1.2))
    g, h = lv.node((-1, -4.6), finish=True), lv.node((1, -4.6), finish=True)
    lv.node((3.8, 2.0))
    lv.trap("Spider", (3.0, 0.0))
    lv.stars([(0, 2.2), (0, -0.6), (0, -2.8)])
    return lv.write([[a, c], [b, d], [c, e], [d, f], [e, g], [f, h]], [[b, d], [d, (3.0, 0.0)]], FAR, (0, -5.0))


@level
def ferry_over_the_fire(num):
    # The platform ferries a node over the campfires: catch it on its way, then drop down on the far side.
    lv = Level(num, "Ferry over the fire")
    a, b = lv.node((-3.5, 6), hand=True), lv.node((-1.5, 6), hand=True)
    lv.node((4.0, 1.5))
    lv.node((1.5, -3.5), finish=True); lv.node((3.8, -3.5), finish=True)
    plat = lv.shuttle("Platform", (-3.0, 1.0), (1.5, 1.0))
    lv.node((0, 0), parent=plat, world=(-3.0, 1.0))
    for x in (-3.4, -1.6): lv.trap("Fire", (x, -5.6))
    lv.add(ledge("Hearth", (-2.5, -6.5), 4.4, 0.3, "#8a5a3c"))
    return lv.write([[b, (-1.4, 1.0)], [a, (4.0, 1.5)], [(0.6, 1.0), (3.8, -3.5)], [(4.0, 1.5), (1.5, -3.5)]],
                    [[a, (-3.5, 3.5)]], FAR, (2.6, -4.3))


@level
def balloon_over_the_thorns(num):
    # The balloon lifts a node past thorns that guard one of the finish nodes; the spikes wait below.
    lv = Level(num, "Balloon over the thorns")
    a, b = lv.node((-4, -4.5), hand=True), lv.node((-2, -4.5), hand=True)
    c = lv.node((-4, 0))
    f1, f2 = lv.node((1.8, 5.0), finish=True), lv.node((4.2, 4.4), finish=True)
    lv.node((-2.8, 5.2), finish=True)
    lv.trap("Thorns", (-2.8, 4.65))
    n = lv.balloon_lift((-0.5, -1.6), (-0.5, 6.4))
    for x in (-3.7, -1.85, 0, 1.85, 3.7): lv.trap("Spikes", (x, -7.0))
    return lv.write([[b, (-0.5, -2.0)], [a, c], 4.0, [c, f1], [(-0.5, 4.0), f2]], [[a, (-4.5, -6.5)]], FAR, (3.0, 3.2))


@level
def seesaw_by_the_campfire(num):
    # Over the campfire to the seesaw: let go above it once it has righted itself; the flower on the sill waits.
    lv = Level(num, "Seesaw by the campfire")
    a, b = lv.node((-3.5, 6), hand=True), lv.node((-1.5, 6), hand=True)
    lv.node((0.5, 6)); lv.node((2.5, 5.5))
    lv.trap("Fire", (-2.5, -4.6))
    lv.add(ledge("Hearth", (-2.5, -5.5), 2.6, 0.3))
    lv.seesaw((1.8, -4.45))
    lv.add(ledge("Sill", (4.2, 1.2), 2.0, 0.3, "#FFFFFF"))
    lv.flower((4.2, 1.35))
    return lv.write([[a, (0.5, 6)], [b, (2.5, 5.5)], 3.0, [(0.5, 6), (1.8, 3.0)]], [[a, (-4.5, 3.5)]], (1.8, -3.6), (1.8, -3.3))


@level
def a_gem_behind_her_back(num):
    # The gem floats over the basket; the teacher stands under the start, so a fall there is seen.
    lv = Level(num, "A gem behind her back")
    a, b = lv.node((-3.5, 6), hand=True), lv.node((-1.5, 6), hand=True)
    lv.node((0.5, 6.3)); lv.node((3.5, 5.8))
    lv.trap("Teacher", (-2.5, -4.4))
    lv.gem((2.75, 0.6))
    for o in basket(2.5, -5.2): lv.add(o)
    lv.watcher("girl", "FeatureGirl", (-4.3, 0.5))
    lv.add(ledge("Balcony", (-4.3, 0.3), 2.2, 0.35, "#C0C0D0"))
    return lv.write([[a, (0.5, 6.3)], [b, (3.5, 5.8)], [(0.5, 6.3), (1.5, 3.5)]], [[a, (-4.5, 3.5)]], (2.5, -4.5), (2.5, -4.2))


@level
def spikes_on_the_lid(num):
    # Spikes ride on the cellar lid: brush the lever to slide lid and spikes aside before letting go.
    lv = Level(num, "Spikes on the lid")
    a, b, c, d, lever, lid = trapdoor_cellar(lv)
    lv.trap("Spikes", (0, 0.35), parent=lid)
    lv.switch(lever, "lid", *lid_way(-3.5))
    lv.add(obj("GoalMark", (0, CELLAR_FLOOR + 0.9), [sprite("Nodes/node_finish", 2, "#ffffffc0")], scale=0.8))
    return lv.write([[a, lever, c], [b, d], [c, (-1, -1)]], [[a, c], [b, d], [c, (-1, -1)]], (0, CELLAR_FLOOR - 0.7), (0, CELLAR_FLOOR + 1.8))


@level
def coins_on_the_girder(num):
    # Coins on the girder: press the button, and the girder brings the second finish node and its coins in.
    lv = Level(num, "Coins on the girder")
    a, b = lv.node((-4, -2), hand=True), lv.node((-1.5, -2.5), hand=True)
    c, d = lv.node((-3, 3)), lv.node((-0.5, 4))
    lv.node((0.2, 6.6), finish=True)
    btn, g_start, g_end = (-4.8, 0.8), (7.2, 6.0), (2.4, 6.0)  # the girder waits wholly off the right edge
    girder = lv.add(obj("Girder", g_start, [sprite("Features/gate", 4)], oid="girder"))
    lv.node((0.8, 0.3), finish=True, parent=girder, world=(g_end[0] + 0.8, g_end[1] + 0.3))
    lv.coins([(0.8, -0.7)], parent=girder)
    lv.button(btn, "girder", g_start, g_end)
    lv.add(obj("Street", (0, -7.3), [box((11.4, 0.4)), bar(11.4, 0.4, "#A096C2"), {"type": "FeatureBD"}]))
    lv.police_and_thief((-4.2, -7.1), (1.3, -7.1))
    for x in (2.5, 4.3): lv.trap("Spikes", (x, -6.85))
    n5 = (g_end[0] + 0.8, g_end[1] + 0.3)
    return lv.write([[a, btn, c], [b, d], [c, (0.2, 6.6)], [d, (3.2, 5.6), n5]],
                    [[a, btn, c], [b, d], [c, (0.2, 6.6)], [d, n5]], FAR, (1.7, 4.4))


@level
def cart_over_the_beam(num):
    # The cart takes a node one way across and fades; a laser fences the bottom, so a fall is caught.
    lv = Level(num, "Cart over the beam")
    a, b = lv.node((-4.5, 4), hand=True), lv.node((-2.5, 4), hand=True)
    c = lv.node((-0.5, 3))
    f1, f2 = lv.node((3.2, -4.6), finish=True), lv.node((4.8, -3.6), finish=True)
    cart = lv.shuttle("Rail", (-3.0, -1.0), (3.0, -1.0), picture="Props/carrier", body=True, one_way=True, facing=True)
    lv.node((0, 0.6), parent=cart, world=(-3.0, -0.4))
    lv.trap("Laser", (EMITTER_X, -6.4))
    lv.add(obj("BeamStop", (5.25, -6.4), [box((0.3, 1.2)), bar(1.2, 0.3, vertical=True)]))
    cart_at = lambda t: (round(-3.0 + t, 3), -0.4)
    return lv.write([[b, cart_at(1.6)], [a, c], 3.0, [c, f1], [cart_at(8.5), f2]], [[a, (-4.5, 2.0)]], FAR, (3.4, -4.6))


@level
def kitten_between_the_saws(num):
    # Two saws shuttle up and down the sides; the nodes beside them are bait. The kitten watches from its branch.
    lv = Level(num, "Kitten between the saws")
    a, b = lv.node((-1.5, 6), hand=True), lv.node((1.5, 6), hand=True)
    c, d = lv.node((-1.5, 2.5)), lv.node((1.5, 2.5))
    lv.node((-4.0, 3.5)); lv.node((4.0, 3.5))
    e, f = lv.node((-1.5, -1.5), finish=True), lv.node((1.5, -1.5), finish=True)
    lv.saw((-4.5, 5.0), (-4.5, 0.5))
    lv.saw((4.5, 0.5), (4.5, 5.0))
    lv.add(obj("Branch", (3.4, -3.6), [sprite("Features/branch", 3)], scale=1.1))
    lv.add(obj("Stump", (3.3, -6.6), [bar(1.8, 0.35)]))
    lv.watcher("kitten", "FeatureJump", (3.2, -3.45), scale=1.3)
    return lv.write([[a, c], [b, d], [c, e], [d, f]], [[b, (4.0, 3.5)], 6.0], FAR, (0, -2.4))


@level
def stars_and_the_spring(num):
    # Stars down the left column; a spring waits under the node on the right.
    lv = Level(num, "Stars and the spring")
    a, b = lv.node((-2.5, 5.5), hand=True), lv.node((-0.5, 5.5), hand=True)
    c, d = lv.node((-2.5, 2.2)), lv.node((-0.5, 2.2))
    e, f = lv.node((-2.5, -1.2)), lv.node((-0.5, -1.2))
    g, h = lv.node((-2.5, -4.6), finish=True), lv.node((-0.5, -4.6), finish=True)
    spring_node = lv.node((3.0, 2.5))
    lv.trap("Spring", (3.0, 1.65))
    lv.stars([(-1.5, 2.2), (-1.5, -0.6), (-1.5, -2.8)])
    return lv.write([[a, c], [b, d], [c, e], [d, f], [e, g], [f, h]], [[b, spring_node]], FAR, (-1.5, -5.0))


@level
def coins_over_the_guard(num):
    # Coins hang over both side nodes; the guard and his dog stand below, so a fall is seen.
    lv = Level(num, "Coins over the guard")
    a, b = lv.node((-1.5, 6), hand=True), lv.node((1.5, 6), hand=True)
    c, d = lv.node((-4, 3.5)), lv.node((4, 3.5))
    e, f = lv.node((-1.5, 0), finish=True), lv.node((1.5, 0), finish=True)
    lv.coins([(-2.75, 4.75), (2.75, 4.75)])
    lv.trap("Guard", (-0.3, -5.0))
    lv.add(ledge("Yard", (0, -6.6), 11.4, 0.4, "#A096C2"))
    return lv.write([[a, c], [c, e], [b, d], [d, f]], [[a, (-1.5, 4.0)]], FAR, (0, -0.7))


@level
def carrots_past_dad(num):
    # Down to the rabbit's burrow by the left; Dad reads on the right, under the way a fall would take.
    lv = Level(num, "Carrots past Dad")
    a, b = lv.node((-1, 6.2), hand=True), lv.node((1.5, 6.7), hand=True)
    c, d, e = lv.node((3.5, 3.2)), lv.node((0.5, 2.2)), lv.node((-2.5, -0.8))
    f, g = lv.node((-4, -4.3), finish=True), lv.node((-1, -4.8), finish=True)
    lv.add(ledge("Garden", (0, -7.2), 11.4, 0.5, "#7ED957"))
    lv.trap("Father", (1.2, -5.6))
    lv.rabbit((3.6, -6.95))
    return lv.write([[b, c], [a, d], [c, e], [d, f], [e, g]], [[b, c], [a, (-2.0, 4.0)]], FAR, (-2.5, -5.3))


@level
def mouse_behind_the_beam(num):
    # A laser stands up the right edge through a tempting node; let go over the rug instead and the mouse comes out.
    lv = Level(num, "Mouse behind the beam")
    a, b = lv.node((-4, 4), hand=True), lv.node((-2, 4.5), hand=True)
    c, d = lv.node((0.5, 5)), lv.node((2.8, 4.5))
    lv.node((4.6, 1.5))
    lv.trap("Laser", (4.6, -6.0), rotation=[0, 0, 90])
    lv.add(ledge("Shelf", (4.6, 5.4), 1.2, 0.3))  # stops the beam under the gear
    lv.add(ledge("Floor", (0, -6.3), 11.4, 0.5, "#C99066"))
    lv.add(obj("Rug", (1.4, -5.98), [sprite("Nodes/node_finish", 2, "#ffffffc0")], scale=0.7))
    lv.mouse((-3.9, -5.45))
    return lv.write([[b, c], [a, d], [c, (1.0, 2.0)]], [[b, c], [a, d], [d, (4.6, 1.5)]], (1.4, -5.6), (1.4, -4.4))


@level
def camel_past_the_spider(num):
    # Land on the camel's saddle; the spider hangs beside the way down to it.
    lv = Level(num, "Camel past the spider")
    a, b = lv.node((-4, 6), hand=True), lv.node((-2, 6.5), hand=True)
    lv.node((-0.5, 5)); lv.node((1.8, 3)); lv.node((3.5, 0.5))
    lv.trap("Spider", (0.2, 1.2))
    lv.add(ledge("Sand", (0, -7.5), 11.4, 0.5, "#E8C27A"))
    lv.camel((1.8, -7.25))
    return lv.write([[a, (-0.5, 5)], [b, (1.8, 3)], [(-0.5, 5), (3.5, 0.5)], [(1.8, 3), (2.2, -1)]],
                    [[b, (-2, 2)]], (1.8, -3.9), (1.8, -3.55))


@level
def coins_before_the_bombs(num):
    # Coins on the way left; the belt drops its bombs on the right, where the near finish node is.
    lv = Level(num, "Coins before the bombs")
    dy = -1.2  # the head clear of the belt, which sits under the item icon
    at = lambda x, y: (x, round(y + dy, 3))
    a, b = lv.node(at(-1.5, 4.5), hand=True), lv.node(at(1.5, 4.5), hand=True)
    c = lv.node(at(-4, 2.5))
    e, f = lv.node(at(-3.5, 0.0), finish=True), lv.node(at(-1, 0.0), finish=True)
    lv.node(at(3.5, 1.0), finish=True)
    lv.coins([at(-2.75, 3.5), at(-3.75, 1.25)])
    lv.conveyor((0.9, 5.8))
    return lv.write([[a, c], [b, f], [c, e]], [[b, at(3.3, 2.6), 5.0]], FAR, at(-2.2, -3.6))


@level
def seesaw_on_the_beat(num):
    # Let go over the seesaw once it has righted itself; the police officer patrols where a miss lands.
    lv = Level(num, "Seesaw on the beat")
    a, b = lv.node((-3.5, 6), hand=True), lv.node((-1.5, 6), hand=True)
    lv.node((0.5, 6)); lv.node((2.5, 5.5))
    lv.trap("Police", (-2.4, -5.0))
    lv.add(ledge("Pavement", (-2.5, -6.6), 6.0, 0.4, "#A096C2"))
    lv.seesaw((2.2, -4.45), tilt=-40)
    return lv.write([[a, (0.5, 6)], [b, (2.5, 5.5)], 3.0, [(0.5, 6), (2.2, 3.0)]], [[a, (-4.5, 3.5)]], (2.2, -3.6), (2.2, -3.3))


@level
def the_flower_and_the_thorns(num):
    # The gem hangs out on the right, on the body's way only if the right hand goes wide first; the thorny finish node wilts the flower.
    lv = Level(num, "The flower and the thorns")
    a, b = lv.node((-1.5, 6.0), hand=True), lv.node((1.5, 6.0), hand=True)
    m1, m2 = lv.node((4.2, 3.2)), lv.node((-4.0, 3.0))
    t = lv.node((-3.8, -0.8), finish=True)
    lv.trap("Thorns", (-3.8, -1.35))
    e, f = lv.node((-1.2, -2.2), finish=True), lv.node((1.8, -2.2), finish=True)
    lv.gem((3.2, 0.2))
    lv.add(ledge("Sill", (3.8, -4.6), 2.4, 0.3, "#FFFFFF"))
    lv.flower((3.8, -4.45))
    return lv.write([[b, m1], [a, f], [m1, e]], [[a, t]], FAR, (0.3, -3.0))


@level
def trapdoor_under_the_saw(num):
    # Brush the lever to slide the lid aside, then let go through the gap while the saw is away.
    lv = Level(num, "Trapdoor under the saw")
    top = -2.0  # a deeper cellar: the saw runs over the head of the win pose
    a, b, c, d, lever, _ = trapdoor_cellar(lv, top)
    lv.switch(lever, "lid", *lid_way(top))
    lv.saw((-1.4, top - 1.0), (1.4, top - 1.0))
    lv.add(obj("GoalMark", (0, CELLAR_FLOOR + 0.9), [sprite("Nodes/node_finish", 2, "#ffffffc0")], scale=0.8))
    return lv.write([[a, lever, c], [b, d], [c, (-1, -1)]], [[a, lever, c], [b, d], 1.5, [c, (-1, -1)]], (0, CELLAR_FLOOR - 0.7), (0, CELLAR_FLOOR + 1.5))


@level
def ferry_past_the_teacher(num):
    # The platform ferries a node over the teacher's desk; a fall lands in front of her.
    lv = Level(num, "Ferry past the teacher")
    a, b = lv.node((3.5, 6), hand=True), lv.node((1.5, 6), hand=True)
    lv.node((-4.0, 1.5))
    lv.node((-1.5, -3.5), finish=True); lv.node((-3.8, -3.5), finish=True)
    plat = lv.shuttle("Platform", (3.0, 1.0), (-1.5, 1.0))
    lv.node((0, 0), parent=plat, world=(3.0, 1.0))
    lv.trap("Teacher", (2.5, -4.6))
    lv.add(ledge("Classroom", (0, -6.2), 11.4, 0.4, "#C99066"))
    return lv.write([[b, (1.4, 1.0)], [a, (-4.0, 1.5)], [(-0.6, 1.0), (-3.8, -3.5)], [(-4.0, 1.5), (-1.5, -3.5)]],
                    [[a, (3.5, 3.5)]], FAR, (-2.6, -4.3))


@level
def stars_by_the_mirror(num):
    # A laser turned down by a mirror fences off the lower left; the stars wait on the way down the right.
    lv = Level(num, "Stars by the mirror")
    a, b = lv.node((-1.5, 5.5), hand=True), lv.node((1.0, 5.5), hand=True)
    c, d = lv.node((3.6, 4.4)), lv.node((4.8, 1.6))
    lv.node((-2.6, -2.2), finish=True); lv.node((-0.4, -2.6))
    g, h = lv.node((2.9, -3.4), finish=True), lv.node((4.8, -2.8), finish=True)
    lv.trap("Laser", (EMITTER_X, 0.0))
    lv.mirror((1.2, 0.0), -45)  # the beam down well left of the win pose
    lv.add(ledge("Ledge", (1.2, -6.0), 1.2, 0.3))  # the beam ends here, over the replay button
    lv.stars([(3.0, 3.6), (4.3, 0.2)])
    return lv.write([[b, c], [a, d], [c, g], [d, h]], [[a, (-2.6, -2.2)]], FAR, (3.3, -4.2))


@level
def balloon_past_the_spider(num):
    # Ride the balloon up past the spider that hangs by the straight way to the finish.
    lv = Level(num, "Balloon past the spider")
    a, b = lv.node((-4, -4.5), hand=True), lv.node((-2, -4.5), hand=True)
    c = lv.node((-4, 0))
    f1, f2 = lv.node((1.8, 5.0), finish=True), lv.node((4.2, 4.4), finish=True)
    lv.balloon_lift((-0.5, -1.6), (-0.5, 6.4))
    lv.trap("Spider", (1.4, 1.0))
    return lv.write([[b, (-0.5, -2.0)], [a, c], 4.0, [c, f1], [(-0.5, 4.0), f2]], [[b, (-0.5, -2.0)], [a, c], [c, (1.4, 1.0), 1.0]], FAR, (3.0, 3.2))


@level
def the_neighbours_coins(num):
    # Coins up a zig-zag to the sill; a campfire under the start, and the neighbour on his bar watches.
    lv = Level(num, "The neighbour's coins")
    a, b = lv.node((-3.0, -3.6), hand=True), lv.node((-1.0, -4.0), hand=True)
    c, d = lv.node((0.8, -0.8)), lv.node((-2.8, 1.2))
    e = lv.node((-0.2, 3.0))
    f1, f2 = lv.node((1.8, 5.6), finish=True), lv.node((4.2, 5.0), finish=True)
    lv.coins([(-1.2, -1.6), (-1.2, 1.0), (1.2, 3.4)])
    lv.trap("Fire", (-2.0, -7.5))  # below the feet at the start
    lv.add(ledge("Hearth", (-2.0, -8.4), 2.6, 0.3))
    # the boy next door in his own look; his frame clear of the replay and skip buttons
    lv.add({"template": "Prefabs/Neighbour", "name": "Neighbour", "position": [3.3, -3.4], "scale": 0.75})
    lv.add(obj("BarPostLeft", (1.9, -5.05), [bar(3.3, 0.2, vertical=True)]))
    lv.add(obj("BarPostRight", (4.7, -5.05), [bar(3.3, 0.2, vertical=True)]))
    return lv.write([[b, c], [a, d], [c, e], [d, f1], [e, f2]], [[a, (-4.5, -5.0)]], FAR, (3.0, 4.2))


@level
def cart_past_the_guard(num):
    # Ride the cart across while the girl watches; the guard and his dog stand under the start.
    lv = Level(num, "Cart past the guard")
    a, b = lv.node((-4.5, 4), hand=True), lv.node((-2.5, 4), hand=True)
    c = lv.node((-0.5, 3))
    f1, f2 = lv.node((3.2, -4.6), finish=True), lv.node((4.8, -3.6), finish=True)
    cart = lv.shuttle("Rail", (-3.0, -1.0), (3.0, -1.0), picture="Props/carrier", body=True, one_way=True, facing=True)
    lv.node((0, 0.6), parent=cart, world=(-3.0, -0.4))
    lv.trap("Guard", (-3.8, -5.6))
    lv.add(ledge("Yard", (0, -7.2), 11.4, 0.4, "#A096C2"))
    lv.add(ledge("Balcony", (3.8, 3.6), 2.6, 0.35, "#C0C0D0"))
    lv.watcher("girl", "FeatureGirl", (3.8, 3.8))
    cart_at = lambda t: (round(-3.0 + t, 3), -0.4)
    return lv.write([[b, cart_at(1.6)], [a, c], 3.0, [c, f1], [cart_at(8.5), f2]], [[a, (-4.5, 2.0)]], FAR, (3.1, -4.6))


@level
def spring_then_seesaw(num):
    # The spring waits under the near node on the way right; reach over it by the top, then let go onto the seesaw once it is level.
    lv = Level(num, "Spring, then seesaw")
    a, b = lv.node((-4.6, 6.0), hand=True), lv.node((-2.6, 6.4), hand=True)
    s = lv.node((-0.6, 5.2))
    lv.trap("Spring", (-0.6, 4.35))
    top = lv.node((-0.2, 7.0))
    c, d = lv.node((1.8, 6.0)), lv.node((3.8, 5.5))
    lv.seesaw((2.6, -4.45), tilt=35)
    lv.add(ledge("Sill", (-3.8, -2.2), 2.4, 0.3, "#FFFFFF"))
    lv.flower((-3.8, -2.05))
    return lv.write([[b, top], [a, c], [top, d], 3.0, [c, (2.6, 3.0)]], [[b, s]], (2.6, -3.6), (2.6, -3.3))


@level
def kitten_and_the_thorny_branch(num):
    # The long climb to the kitten's tree; the node on the right is thorny.
    lv = Level(num, "Kitten and the thorny branch")
    a, b = lv.node((-4, -6), hand=True), lv.node((-2, -6.5), hand=True)
    c, d, e = lv.node((-3.5, -2)), lv.node((-0.5, -1.5)), lv.node((-1.5, 2.5))
    t = lv.node((2.5, 0.5))
    lv.trap("Thorns", (2.5, -0.05))
    f1, f2 = lv.node((1.5, 5), finish=True), lv.node((4.5, 5.5), finish=True)
    lv.add(obj("Branch", (-3.3, 5.55), [sprite("Features/branch", 3)], scale=1.1))
    lv.add(obj("Stump", (-3.3, 2.4), [bar(1.8, 0.35)]))
    lv.watcher("kitten", "FeatureJump", (-3.5, 5.7), scale=1.3)
    return lv.write([[a, c], [b, d], [c, e], [d, f1], [e, f2]], [[a, c], [b, d], [d, t]], FAR, (3.0, 3.2))


@level
def round_the_thorns_to_the_gem(num):
    # The gem over the basket again, the top way past a thorny node: go round it by the lower one.
    lv = Level(num, "Round the thorns to the gem")
    a, b = lv.node((-3.5, 6), hand=True), lv.node((-1.5, 6), hand=True)
    t = lv.node((0.6, 5.6))
    lv.trap("Thorns", (0.6, 5.05))
    c, d = lv.node((0.8, 3.6)), lv.node((3.5, 5.8))
    lv.trap("Teacher", (-2.5, -4.4))
    lv.gem((2.75, 0.6))
    for o in basket(2.5, -5.2): lv.add(o)
    return lv.write([[a, c], [b, d], [c, (1.5, 2.0)]], [[a, t]], (2.5, -4.5), (2.5, -4.2))


@level
def the_cellar_coin(num):
    # A coin waits in the cellar and the officer on the right: brush the lever, then let go through the coin.
    lv = Level(num, "The cellar coin")
    a, b, c, d, lever, _ = trapdoor_cellar(lv)
    lv.switch(lever, "lid", *lid_way(-3.5))
    lv.coins([(0, -5.6)])
    lv.trap("Police", (4.2, -1.9))
    lv.add(obj("GoalMark", (0, CELLAR_FLOOR + 0.9), [sprite("Nodes/node_finish", 2, "#ffffffc0")], scale=0.8))
    return lv.write([[a, lever, c], [b, d], [c, (-1, -1)]], [[a, c], [b, d], [c, (-1, -1)]], (0, CELLAR_FLOOR - 0.7), (0, CELLAR_FLOOR + 1.5))


@level
def coins_on_the_way_up(num):
    # Coins on the balloon's way up: the hand riding it collects them, and must get off before it stops; the girl watches.
    lv = Level(num, "Coins on the way up")
    a, b = lv.node((-4, -4.5), hand=True), lv.node((-2, -4.5), hand=True)
    c = lv.node((-4, 0))
    f1, f2 = lv.node((1.8, 5.0), finish=True), lv.node((4.2, 4.4), finish=True)
    lv.balloon_lift((-0.5, -1.6), (-0.5, 6.4))
    lv.coins([(-0.5, 1.2), (-0.5, 2.6)])
    lv.add(ledge("Balcony", (-3.9, 5.0), 2.6, 0.35, "#C0C0D0"))
    lv.watcher("girl", "FeatureGirl", (-3.9, 5.2))
    return lv.write([[b, (-0.5, -2.0)], [a, c], 4.0, [c, f1], [(-0.5, 4.0), f2]], [[b, (-0.5, -2.0)], [a, c], 8.0], FAR, (3.0, 3.2))


@level
def coins_along_the_saw_lanes(num):
    # Cross along the top for the coins while two saws sweep the lanes below; spikes line the bottom.
    lv = Level(num, "Coins along the saw lanes")
    a, b = lv.node((-3.8, 5.5), hand=True), lv.node((-1.3, 5.5), hand=True)
    c, d = lv.node((1.3, 5.8)), lv.node((3.8, 5.5))
    e, f = lv.node((1.2, 1.8), finish=True), lv.node((3.8, 1.8), finish=True)
    lv.node((-2.6, 0.6), finish=True)
    lv.coins([(0.0, 5.65), (2.55, 5.65)])
    lv.saw((-4.6, 2.4), (-0.6, 2.4))
    lv.saw((0.0, -0.8), (4.6, -0.8))
    for x in (-3.7, -1.85, 0, 1.85, 3.7): lv.trap("Spikes", (x, -5.2))
    return lv.write([[b, c], [a, b], [c, d], [b, e], [d, f]], [[b, (-2.6, 2.4), 4.0]], FAR, (2.5, -2.9))


@level
def stars_round_the_spider(num):
    # The spider hangs on the straight way down; the body collects the stars only on the way round by the top.
    lv = Level(num, "Stars round the spider")
    a, b = lv.node((-3.5, 4), hand=True), lv.node((-1, 4), hand=True)
    c, d = lv.node((1.2, 4.5)), lv.node((3.8, 4))
    e, f = lv.node((1.5, 1.0), finish=True), lv.node((4, 1.0), finish=True)
    lv.node((-3.8, 0.5))
    lv.trap("Spider", (0.1, 1.7))
    lv.stars([(0.1, 3.55), (2.5, 3.55)])
    return lv.write([[b, c], [a, d], [c, e], [d, f]], [[b, c], [a, e]], FAR, (2.8, -2.6))


@level
def round_the_mirrors_fence(num):
    # A beam turned down by a mirror fences off the lower left; go round by the right and in under the shelf.
    lv = Level(num, "Round the mirror's fence")
    a, b = lv.node((-3.0, 5.5), hand=True), lv.node((-1.0, 6.0), hand=True)
    c, d = lv.node((2.5, 5.8)), lv.node((4.3, 2.8))
    e, f = lv.node((3.9, -1.8)), lv.node((1.6, -4.6))
    g, h = lv.node((-1.0, -3.8), finish=True), lv.node((-3.4, -3.3), finish=True)
    lv.node((-2.6, 0.8))
    sp = lv.node((-4.6, 4.5))
    lv.trap("Spring", (sp[0], sp[1] - 0.85))
    lv.trap("Laser", (EMITTER_X, 2.5))
    lv.mirror((0.8, 2.5), -45)
    lv.add(ledge("Shelf", (1.5, -1.3), 2.4, 0.3))
    for x in (-3.7, -1.85, 0, 1.85, 3.7): lv.trap("Spikes", (x, -7.4))
    return lv.write([[b, c], [a, d], [c, e], [d, f], [e, g], [f, h]], [[a, g]], FAR, (-2.2, -4.6))


@level
def between_the_bombs(num):
    # The belt drops its bombs between the two halves: cross while the drop is away, and never rest under it.
    lv = Level(num, "Between the bombs")
    a, b = lv.node((-4.2, 3.0), hand=True), lv.node((-2.2, 3.4), hand=True)
    c, d = lv.node((2.9, 3.6)), lv.node((4.5, 0.6))
    lv.node((0.8, 0.8)); lv.node((-3.2, -2.0))
    th = lv.node((1.4, 4.4))
    lv.trap("Thorns", (th[0], th[1] - 0.55))
    g, h = lv.node((2.4, -2.6), finish=True), lv.node((4.4, -3.2), finish=True)
    lv.trap("Police", (-3.0, -6.0))
    lv.add(ledge("Pavement", (0, -7.4), 11.4, 0.4, "#A096C2"))
    lv.conveyor((-1.6, 6.2), bombs=(0.2, 2.2))
    return lv.write([[b, c], [a, d], [c, g], [d, h]], [[b, c], 8.0], FAR, (3.4, -3.9))


@level
def the_spring_ladder(num):
    # Springs wait under the nearer nodes out by the edges of the zig-zag down; the coins hang on the way to the far ones.
    lv = Level(num, "The spring ladder")
    a, b = lv.node((-1.0, 6.2), hand=True), lv.node((1.2, 6.2), hand=True)
    c, s1 = lv.node((-3.8, 3.4)), lv.node((-4.4, 5.6))
    d, s2 = lv.node((3.6, 1.0)), lv.node((4.4, 4.0))
    e, s3 = lv.node((-3.4, -2.2)), lv.node((-4.6, 0.8))
    g, h = lv.node((0.6, -5.2), finish=True), lv.node((3.0, -5.0), finish=True)
    for n in (s1, s2, s3): lv.trap("Spring", (n[0], n[1] - 0.85))
    lv.coins([(-2.6, 4.8), (2.6, 2.4), (-2.4, -0.6)])
    return lv.write([[a, c], [b, d], [c, e], [d, h], [e, g]], [[a, s1]], FAR, (1.8, -5.9))


@level
def two_saws_one_gap(num):
    # Two saws cross the middle at different beats: wait for both before the long reach down.
    lv = Level(num, "Two saws, one gap")
    a, b = lv.node((-1.6, 6.0), hand=True), lv.node((1.6, 6.0), hand=True)
    c, d = lv.node((-3.8, 4.2)), lv.node((3.8, 4.2))
    e, f = lv.node((-1.4, -2.6), finish=True), lv.node((1.6, -2.6), finish=True)
    lv.saw((-4.8, 1.6), (4.8, 1.6))
    lv.saw((4.8, -0.2), (-4.8, -0.2))
    for x in (-3.7, -1.85, 0, 1.85, 3.7): lv.trap("Spikes", (x, -7.0))
    return lv.write([[a, c], [b, d], 1.0, [c, e], [d, f]], [[a, e], 6.0], FAR, (0.1, -3.4))


@level
def over_the_beam_to_the_basket(num):
    # A beam off the mirror walls in the basket; cross above its top, then let go through the gem.
    lv = Level(num, "Over the beam to the basket")
    a, b = lv.node((-3.5, 6.0), hand=True), lv.node((-1.5, 6.0), hand=True)
    c, d, e = lv.node((0.4, 6.4)), lv.node((2.8, 5.8)), lv.node((4.6, 4.4))
    lv.node((-2.4, 1.2))
    sp = lv.node((-5.0, 3.6))
    lv.trap("Spring", (sp[0], sp[1] - 0.85))
    lv.trap("Laser", (EMITTER_X, -1.4))
    lv.mirror((1.2, -1.4), 45)
    lv.add(ledge("Lintel", (1.2, 3.7), 1.6, 0.3))
    lv.gem((3.6, 0.6))
    for o in basket(3.5, -5.6, 2.8): lv.add(o)
    return lv.write([[b, c], [a, d], [c, e], [d, (3.4, 2.8)]], [[a, (-2.4, 1.2)], [b, (-0.5, 3.0)]], (3.5, -4.9), (3.1, -4.6))


@level
def stars_under_the_belt(num):
    # Stars under a belt of bombs, and a thorny node beside the way down: wait for the drop before the middle.
    lv = Level(num, "Stars under the belt")
    a, b = lv.node((-4.2, 4.0), hand=True), lv.node((-2.2, 4.4), hand=True)
    c, d = lv.node((0.4, 2.6)), lv.node((-1.6, -0.6))
    t = lv.node((3.0, 0.4))
    sp = lv.node((-4.4, 0.6))
    lv.trap("Spring", (sp[0], sp[1] - 0.85))
    lv.trap("Thorns", (3.0, -0.15))
    g, h = lv.node((1.2, -4.0), finish=True), lv.node((3.6, -3.6), finish=True)
    lv.conveyor((0.6, 5.6), bombs=(1.0, 2.2))
    lv.stars([(-0.9, 3.3), (-0.6, 1.0), (1.4, -1.6)])
    for x in (-3.7, -1.85, 0, 1.85, 3.7): lv.trap("Spikes", (x, -7.2))
    return lv.write([[b, c], [a, d], [c, g], [d, h]], [[b, c], [a, t]], FAR, (2.4, -4.8))


@level
def the_long_climb(num):
    # The long climb: up past the spider and under the beam off the mirror (a shelf stops it), coins on the way, then the last coin on the way down to the basket.
    lv = Level(num, "The long climb")
    a, b = lv.node((-4.2, -5.0), hand=True), lv.node((-2.2, -5.4), hand=True)
    c, d = lv.node((-4.0, -1.0)), lv.node((-1.4, -1.8))
    e, f = lv.node((-3.0, 2.6)), lv.node((-0.2, 2.0))
    g = lv.node((2.6, 3.0))
    lv.trap("Spider", (0.3, -2.4))
    lv.trap("Laser", (EMITTER_X, 5.0))
    lv.mirror((4.8, 5.0), -45)
    lv.add(ledge("Shelf", (4.8, 1.9), 1.4, 0.3))
    lv.coins([(-1.6, 2.7), (2.9, 0.2)])
    for o in basket(3.4, -5.6, 3.8): lv.add(o)
    lv.add(ledge("Sill", (-3.4, -6.6), 3.4, 0.3))
    return lv.write([[a, c], [b, d], [c, e], [d, f], [e, g], [f, (3.0, 1.0)]], [[b, d], [d, (0.3, -2.4)]], (3.4, -4.9), (3.1, -4.6), (2.9, -4.6))


# The order of play from level FIRST on: the difficulty table of docs/solver.md
# rises along it, with an easier level after each hard one.
FIRST = 43
ORDER = [
    "coins_before_the_bombs",
    "coins_over_the_spikes",
    "coins_over_the_guard",
    "ferry_past_the_teacher",
    "ferry_over_the_fire",
    "cart_over_the_beam",
    "coins_on_the_girder",
    "coins_along_the_saw_lanes",
    "cart_past_the_guard",
    "kitten_between_the_saws",
    "balloon_over_the_thorns",
    "carrots_past_dad",
    "balloon_past_the_spider",
    "seesaw_by_the_campfire",
    "coins_on_the_way_up",
    "seesaw_on_the_beat",
    "mouse_behind_the_beam",
    "kitten_and_the_thorny_branch",
    "the_neighbours_coins",
    "two_saws_one_gap",
    "a_gem_behind_her_back",
    "stars_past_the_spider",
    "spikes_on_the_lid",
    "stars_by_the_mirror",
    "the_cellar_coin",
    "stars_and_the_spring",
    "stars_round_the_spider",
    "between_the_bombs",
    "trapdoor_under_the_saw",
    "camel_past_the_spider",
    "over_the_beam_to_the_basket",
    "stars_under_the_belt",
    "the_flower_and_the_thorns",
    "spring_then_seesaw",
    "round_the_mirrors_fence",
    "the_spring_ladder",
    "the_long_climb",
    "round_the_thorns_to_the_gem",
]


def solve(num, path):
    """Hint lines and the recorded win from the solver's plainest win."""
    out = os.path.join(INPUTS, "level_%d_win.jsonl" % num)
    r = subprocess.run([SOLVER, path, "--level", str(num), "--write-hints", "--out", out], capture_output=True, text=True)
    print(r.stdout.strip())
    if r.returncode != 0:
        print("level %d: the solver found no win (exit %d) %s" % (num, r.returncode, r.stderr.strip()), file=sys.stderr)
    return r.returncode


def main():
    only = [int(a) for a in sys.argv[1:] if a.isdigit()]
    no_solve = "--no-solve" in sys.argv
    failed = []
    for num, name in enumerate(ORDER, FIRST):
        if only and num not in only:
            continue
        path = LEVEL_DEFS[name](num)
        if not no_solve and solve(num, path) != 0:
            failed.append(num)
    if failed:
        sys.exit("levels without a win: %s" % " ".join(map(str, failed)))


if __name__ == "__main__":
    main()
