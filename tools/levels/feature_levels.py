#!/usr/bin/env python3
"""Writes levels 35 to 42 (the ending features, the switch and the barrier)
and their recorded runs:

    python3 tools/levels/feature_levels.py

Each level is its nodes, where the hands start, its scenery and features,
and the drags that win it and lose it. The drags become the level's hint
lines and its recordings tests/fixtures/inputs/level_N_win.jsonl and
level_N_lose.jsonl (a drag: down, twenty moves 25 ms apart per leg, up 0.1 s
later, the next drag a second after).
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = os.path.join(ROOT, "assets/Levels")
INPUTS = os.path.join(ROOT, "tests/fixtures/inputs")

def r3(v): return round(v, 3)

class L:
    def __init__(self, num, title):
        self.num, self.title = num, title
        self.nodes, self.children, self.features, self.hints = [], [], [], []
        self.steps = {}
    def node(self, nid, pos, finish=False, hand=False, parent=None):
        ov = []
        if hand: ov.append({"type": "Node", "fields": {"hasHand": True}})
        o = {"template": "Prefabs/FinishNode" if finish else "Prefabs/Node", "id": nid, "name": "Node" + nid[1:] if nid[0]=="n" else nid,
             "position": list(pos)}
        if ov: o["overrides"] = ov
        self.nodes.append("@" + nid)
        (parent if parent is not None else self.children).append(o)
        return o
    def obj(self, name, pos=None, components=None, children=None, oid=None, active=True, scale=None, tag=None):
        o = {"name": name}
        if oid: o["id"] = oid
        if tag: o["tag"] = tag
        if not active: o["active"] = False
        if pos is not None: o["position"] = list(pos)
        if scale is not None: o["scale"] = scale
        if components: o["components"] = components
        if children: o["children"] = children
        return o
    def add(self, o): self.children.append(o); return o

def sprite(path, order=5, color=None, size=None, flip=False):
    f = {"sprite": path, "sortingOrder": order}
    if color: f["color"] = color
    if size: f["size"] = size
    if flip: f["flipX"] = True
    return {"type": "SpriteRenderer", "fields": f}

def skel(path, anim, order=5, loop=True):
    return {"type": "SkeletonAnimation", "fields": {"skeletonData": path, "animationName": anim, "loop": loop, "sortingOrder": order}}

def box(size, offset=None, trigger=False):
    f = {"size": list(size)}
    if offset: f["offset"] = list(offset)
    if trigger: f["isTrigger"] = True
    return {"type": "BoxCollider2D", "fields": f}

def circle(radius, trigger=True):
    return {"type": "CircleCollider2D", "fields": {"radius": radius, "isTrigger": trigger}}

def bar(width, thick, color="#8a5a3c", order=3, vertical=False):
    pts = [[0, -width / 2, 0], [0, width / 2, 0]] if vertical else [[-width / 2, 0, 0], [width / 2, 0, 0]]
    return {"type": "LineRenderer", "fields": {"useWorldSpace": False, "width": thick, "color": color, "sortingOrder": order, "positions": pts}}

def ledge(name, pos, width, thick=0.4, color="#8a5a3c"):
    return {"name": name, "position": list(pos), "components": [box((width, thick)), bar(width, thick, color)]}

def line_points(a, b, n=12):
    return [[r3(a[0] + (b[0] - a[0]) * i / (n - 1)), r3(a[1] + (b[1] - a[1]) * i / (n - 1)), 0] for i in range(n)]

def hint(idx, path):
    pts = []
    segs = list(zip(path[:-1], path[1:]))
    for k, (a, b) in enumerate(segs):
        p = line_points(a, b, 12 if len(segs) == 1 else 7)
        pts += p if k == 0 else p[1:]
    return {"name": "HintLine%d" % idx, "id": "hint%d" % idx, "active": False,
            "components": [{"type": "LineRenderer", "fields": {"useWorldSpace": True, "width": 0.14, "color": "#ffffffb0",
                                                                "sortingOrder": 25, "positions": pts}}]}

def build(lv, left, right, win_steps, lose_steps, finish, winpos, losepos=None, target=None):
    """left/right: (node id, pos). steps: lists of paths [from, (waypoint...), to]."""
    losepos = losepos or winpos
    target = target or (winpos[0], winpos[1] + 0.7)
    (ln, lp), (rn, rp) = left, right
    body = ((lp[0] + rp[0]) / 2, (lp[1] + rp[1]) / 2 - 0.7)
    char = {"template": "Prefabs/Character", "id": "player", "overrides": [
        {"path": "Show/LeftHand", "position": list(lp), "type": "HandController", "fields": {"currentNode": "@" + ln, "level": "@root"}},
        {"path": "Show/RightHand", "position": list(rp), "type": "HandController", "fields": {"currentNode": "@" + rn, "level": "@root"}},
        {"path": "Show/LeftPoint", "position": list(lp)}, {"path": "Show/RightPoint", "position": list(rp)},
        {"path": "Show/Body", "position": [r3(body[0]), r3(body[1])]}]}
    hints = [hint(i, p) for i, p in enumerate(win_steps)]
    children = lv.children[:]
    # Nodes first (as the other levels), then the character, the tutorial, hints, points, scenery.
    nodes = [c for c in children if c.get("template", "").endswith("Node")]
    rest = [c for c in children if c not in nodes]
    tree = {"name": "Level%d" % lv.num, "id": "root", "components": [{"type": "Level", "fields": {
        "player": "@player", "listNodes": lv.nodes, "items": [], "traps": [], "endingFeatures": lv.features,
        "skeletons": getattr(lv, "skeletons", []), "particles": [], "strTitle": lv.title,
        "listLineHint": ["@hint%d" % i for i in range(len(hints))], "handTutorial": "@tutorial",
        "finishPos": "@finishPos", "winPos": "@winPos", "losePos": "@losePos", "targetPos": "@targetPos"}}],
        "children": nodes + [char, {"template": "Prefabs/HandTutorial", "id": "tutorial"}] + hints + [
            {"name": "FinishPos", "id": "finishPos", "position": list(finish)},
            {"name": "WinPos", "id": "winPos", "position": list(winpos)},
            {"name": "LosePos", "id": "losePos", "position": list(losepos)},
            {"name": "TargetPos", "id": "targetPos", "position": [r3(target[0]), r3(target[1])]}] + rest}
    with open(os.path.join(LEVELS, "level_%d.json" % lv.num), "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")
    for kind, steps in (("win", win_steps), ("lose", lose_steps)):
        write_input(os.path.join(INPUTS, "level_%d_%s.jsonl" % (lv.num, kind)), steps)

def write_input(path, steps, start=1.0, pause=1.0):
    t = start
    lines = []
    for path_pts in steps:
        if isinstance(path_pts, (int, float)):  # a wait
            t += path_pts
            continue
        a = path_pts[0]
        lines.append((t, "down", a))
        for s, (p, q) in enumerate(zip(path_pts[:-1], path_pts[1:])):
            for i in range(1, 21):
                t += 0.025
                lines.append((t, "move", (p[0] + (q[0] - p[0]) * i / 20, p[1] + (q[1] - p[1]) * i / 20)))
        t += 0.1
        lines.append((t, "up", path_pts[-1]))
        t += pause
    with open(path, "w") as f:
        for tt, ev, p in lines:
            f.write('{"t": %.3f, "event": "%s", "x": %.3f, "y": %.3f}\n' % (tt, ev, p[0], p[1]))

FAR = (0, -40)  # a goal that is not a fall: out of reach

# ---- 35: the flower on the sill (FeatureEnd) --------------------------------------------
lv = L(35, "A flower for the sill")
n0, n1, n2, n3, n4 = (-3, -2), (-1, -2.5), (0.5, 1), (1.5, 4.5), (4, 4)
lv.node("n0", n0, hand=True); lv.node("n1", n1, hand=True); lv.node("n2", n2)
lv.node("n3", n3, finish=True); lv.node("n4", n4, finish=True)
lv.add(ledge("Sill", (-3.2, 4.3), 2.6, 0.3, "#FFFFFF"))
lv.add(lv.obj("Flower", (-3.2, 4.45), oid="flower", scale=1.4, components=[{"type": "FeatureEnd", "fields": {"be": "@flowerBe", "lose": "@flowerLose", "active": "@flowerActive"}}],
              children=[lv.obj("Bud", (0, 0.8), [sprite("Features/flower_bud")], oid="flowerBe"),
                        lv.obj("Wilted", (0, 0.75), [sprite("Features/flower_wilted")], oid="flowerLose", active=False),
                        lv.obj("Bloom", (0, 0.95), [sprite("Features/flower_bloom")], oid="flowerActive", active=False)]))
lv.features = ["@flower"]
# The boy next door on his pull-up bar: a display-only character of his own look, there
# to look at; the frame stands on the grass, clear of the replay and skip buttons.
lv.add({"template": "Prefabs/Neighbour", "name": "Neighbour", "position": [3.3, -3.4], "scale": 0.75})
lv.add({"name": "BarPostLeft", "position": [1.9, -5.05], "components": [bar(3.3, 0.2, "#8a5a3c", 3, True)]})
lv.add({"name": "BarPostRight", "position": [4.7, -5.05], "components": [bar(3.3, 0.2, "#8a5a3c", 3, True)]})
build(lv, ("n0", n0), ("n1", n1), [[n0, n2], [n1, n3], [n2, n4]], [[n0, (-4.5, -6)]], FAR, (2.75, 2.6))

# ---- 36: under the balcony (FeatureGirl) -------------------------------------------------
lv = L(36, "Under the balcony")
n0, n1, n2, n3, n4, n5 = (-4, -5), (-1.5, -5.5), (-4.2, 0.5), (0, 1.5), (1, 4.5), (4.2, 4.2)
lv.node("n0", n0, hand=True); lv.node("n1", n1, hand=True); lv.node("n2", n2); lv.node("n3", n3)
lv.node("n4", n4, finish=True); lv.node("n5", n5, finish=True)
lv.add(ledge("Balcony", (-3.7, 5.0), 3.2, 0.35, "#C0C0D0"))
lv.add(lv.obj("Railing", (-3.7, 5.6), [bar(3.2, 0.1, "#2B2140", 3)]))
lv.add(lv.obj("Girl", (-3.9, 5.18), oid="girl", scale=1.25, components=[skel("Skeletons/girl", "", 5), {"type": "FeatureGirl", "fields": {
    "skeleton": "@girl", "animBe": "girl-be", "AnimLose": "girl-lose", "AnimWin": "girl-win"}}]))
lv.features = ["@girl"]
lv.skeletons = ["@girl"]
build(lv, ("n0", n0), ("n1", n1), [[n0, n2], [n1, n3], [n2, n4], [n3, n5]], [[n0, n2], [n1, (3, -7)]], FAR, (2.6, 2.6))

# ---- 37: the mouse hole (FeatureMouse): let go over the rug -------------------------------
lv = L(37, "Drop in on the mouse")
n0, n1, n2, n3 = (-4, 4), (-2, 4.5), (0.5, 5), (3, 4.5)
lv.node("n0", n0, hand=True); lv.node("n1", n1, hand=True); lv.node("n2", n2); lv.node("n3", n3)
lv.add(ledge("Floor", (0, -6.3), 11.4, 0.5, "#C99066"))
lv.add(lv.obj("Rug", (1.9, -5.98), [sprite("Nodes/node_finish", 2, "#ffffffc0")], scale=0.7))
lv.add(lv.obj("Mouse", (-3.9, -5.45), oid="mouse", components=[{"type": "FeatureMouse", "fields": {
    "render": "@hole", "renderActive": "@holeLit", "mouseRender": "@mouseItself", "ballRender": "@cheese", "ballActive": "@cheeseBitten"}}],
    children=[lv.obj("Hole", (0, 0), [sprite("Features/mousehole", 4)], oid="hole", scale=1.2),
              lv.obj("HoleLit", (0, 0), [sprite("Features/mousehole_open", 4)], oid="holeLit", scale=1.2, active=False),
              lv.obj("Cheese", (1.4, -0.45), [sprite("Features/cheese", 5)], oid="cheese"),
              lv.obj("CheeseBitten", (1.4, -0.45), [sprite("Features/cheese_bitten", 5)], oid="cheeseBitten", active=False),
              lv.obj("MouseItself", (0.55, -0.45), [sprite("Features/mouse", 6)], oid="mouseItself", active=False)]))
lv.features = ["@mouse"]
build(lv, ("n0", n0), ("n1", n1), [[n1, n2], [n0, n3], [n2, (1.5, 2)]], [[n0, (-4.5, 1)]], (1.9, -5.6), (1.9, -4.4))

# ---- 38: the camel (FeatureCamel): land on its saddle ------------------------------------
lv = L(38, "A ride on the camel")
n0, n1, n2, n3, n4 = (-4, 6), (-2, 6.5), (-0.5, 5), (1.8, 3), (3.5, 0.5)
lv.node("n0", n0, hand=True); lv.node("n1", n1, hand=True); lv.node("n2", n2); lv.node("n3", n3); lv.node("n4", n4)
lv.add(ledge("Sand", (0, -7.5), 11.4, 0.5, "#E8C27A"))
lv.add(lv.obj("Camel", (1.8, -7.25), oid="camelRoot", scale=1.4, components=[{"type": "FeatureCamel", "fields": {
    "skeleton": "@camel", "bay": "@bags", "bayWin": "@garland"}}],
    children=[lv.obj("CamelSkeleton", (0, 0), [skel("Skeletons/camel", "", 4)], oid="camel"),
              lv.obj("Saddle", (0, 1.62), [box((1.5, 0.2))]),
              lv.obj("Bags", (0, 1.55), [sprite("Features/camel_bags", 5)], oid="bags"),
              lv.obj("Garland", (1.0, 1.25), [sprite("Features/camel_garland", 5)], oid="garland", active=False)]))
lv.features = ["@camelRoot"]
lv.skeletons = ["@camel"]
build(lv, ("n0", n0), ("n1", n1), [[n0, n2], [n1, n3], [n2, n4], [n3, (2.2, -1)]], [[n1, (-2, 2)]], (1.8, -3.9), (1.8, -3.55))

def deco_ledge(name, pos, width, thick=0.3, color="#8a5a3c"):
    return {"name": name, "position": list(pos), "components": [bar(width, thick, color)]}

# ---- 39: the kitten up the tree (FeatureJump) ----------------------------------------------
lv = L(39, "Kitten up a tree")
n0, n1, n2, n3, n4, n5, n6 = (-4, -6), (-2, -6.5), (-3.5, -2), (-0.5, -1.5), (-1.5, 2.5), (1.5, 5), (4.5, 5.5)
lv.node("n0", n0, hand=True); lv.node("n1", n1, hand=True)
for i, p in ((2, n2), (3, n3), (4, n4)): lv.node("n%d" % i, p)
lv.node("n5", n5, finish=True); lv.node("n6", n6, finish=True)
lv.add(lv.obj("Branch", (-3.3, 5.55), [sprite("Features/branch", 3)], scale=1.1))
lv.add(deco_ledge("Stump", (-3.3, 2.4), 1.8, 0.35))
lv.add(lv.obj("Kitten", (-3.5, 5.7), oid="kitten", scale=1.3, components=[skel("Skeletons/kitten", "", 5), {"type": "FeatureJump", "fields": {
    "skeleton": "@kitten", "animBe": "kitten-be", "AnimLose": "kitten-lose", "AnimWin": "kitten-win"}}]))
lv.features = ["@kitten"]
lv.skeletons = ["@kitten"]
build(lv, ("n0", n0), ("n1", n1), [[n0, n2], [n1, n3], [n2, n4], [n3, n5], [n4, n6]], [[n0, n2], [n1, n3], [n2, (-4.5, 1)]], FAR, (3.0, 3.2))

# ---- 40: the rabbit's carrots (FeatureRabbit5) -------------------------------------------
lv = L(40, "Down to the carrot patch")
n0, n1, n2, n3, n4, n5, n6 = (-1, 6.2), (1.5, 6.7), (3.5, 3.2), (0.5, 2.2), (-2.5, -0.8), (-4, -4.3), (-1, -4.8)
lv.node("n0", n0, hand=True); lv.node("n1", n1, hand=True)
for i, p in ((2, n2), (3, n3), (4, n4)): lv.node("n%d" % i, p)
lv.node("n5", n5, finish=True); lv.node("n6", n6, finish=True)
lv.add(ledge("Garden", (0, -7.2), 11.4, 0.5, "#7ED957"))
lv.add(lv.obj("Rabbit", (2.6, -6.95), oid="rabbit", components=[{"type": "FeatureRabbit5", "fields": {
    "be": "@peek", "active": "@carrots", "lose": "@empty", "skeleton": "@rabbitWin", "skeleton2": "@rabbitLose"}}],
    children=[lv.obj("Peek", (0, 0.6), [sprite("Features/rabbit_peek", 4)], oid="peek", scale=1.2),
              lv.obj("Carrots", (-0.4, 0.5), [sprite("Features/carrot_pile", 4)], oid="carrots", scale=1.2),
              lv.obj("Empty", (0, 0.45), [sprite("Features/burrow_empty", 4)], oid="empty", scale=1.2),
              lv.obj("RabbitWin", (1.2, 0), [skel("Skeletons/rabbit", "", 5)], oid="rabbitWin", scale=1.2),
              lv.obj("RabbitLose", (1.2, 0), [skel("Skeletons/rabbit", "", 5)], oid="rabbitLose", scale=1.2)]))
lv.features = ["@rabbit"]
lv.skeletons = ["@rabbitWin", "@rabbitLose"]
build(lv, ("n0", n0), ("n1", n1), [[n1, n2], [n0, n3], [n2, n4], [n3, n5], [n4, n6]], [[n1, n2], [n0, n3], [n2, (4, -3)]], FAR, (-2.5, -5.3))

# ---- 41: the trapdoor (FeatureSwith) -------------------------------------------------------
# The whole level sits UP higher than first drawn, so the cellar clears the replay button.
UP = 0.9
def up(p): return (r3(p[0]), r3(p[1] + UP))
lv = L(41, "Open the trapdoor")
n0, n1, n2, n3 = up((-3, 4)), up((-0.5, 4.5)), up((-2.8, 1.2)), up((1.8, 1.8))
lever = up((-4.4, 1.5))
lv.node("n0", n0, hand=True); lv.node("n1", n1, hand=True); lv.node("n2", n2); lv.node("n3", n3)
lv.add(ledge("FloorLeft", up((-3.75, -3.5)), 3.9, 0.4, "#C99066"))
lv.add(ledge("FloorRight", up((3.75, -3.5)), 3.9, 0.4, "#C99066"))
lv.add(ledge("CellarFloor", up((0, -8.5)), 4.3, 0.4, "#8a5a3c"))
lv.add({"name": "CellarLeft", "position": list(up((-2.0, -6.0))), "components": [box((0.3, 5.0)), bar(5.0, 0.3, "#8a5a3c", 3, True)]})
lv.add({"name": "CellarRight", "position": list(up((2.0, -6.0))), "components": [box((0.3, 5.0)), bar(5.0, 0.3, "#8a5a3c", 3, True)]})
lv.add(lv.obj("Lid", up((0, -3.35)), [box((3.7, 0.3)), sprite("Features/lid", 4, size=[3.7, 0.4])], oid="lid"))
lv.add(lv.obj("LidShut", up((0, -3.35)), oid="lidShut"))
lv.add(lv.obj("LidOpen", up((3.7, -3.0)), oid="lidOpen"))
lv.add(lv.obj("Switch", lever, oid="switch", components=[circle(0.45), {"type": "FeatureSwith", "fields": {
    "render": "@switchOff", "renderOpen": "@switchOn", "thanhChan": "@lid", "point0": "@lidShut", "point1": "@lidOpen", "isOneTurn": False}}],
    children=[lv.obj("Off", (0, 0), [sprite("Features/switch_off", 4)], oid="switchOff"),
              lv.obj("On", (0, 0), [sprite("Features/switch_on", 4)], oid="switchOn", active=False)]))
lv.add(lv.obj("GoalMark", up((0, -7.6)), [sprite("Nodes/node_finish", 2, "#ffffffc0")], scale=0.8))
lv.features = ["@switch"]
build(lv, ("n0", n0), ("n1", n1), [[n0, lever, n2], [n1, n3], [n2, up((-1, -1))]], [[n0, n2], [n1, n3], [n2, up((-1, -1))]], up((0, -9.2)), up((0, -6.7)))

# ---- 42: stop, thief! (FeaturePolice, FeatureTheft, the barrier FeatureRay, FeatureBD) ----
lv = L(42, "Stop, thief!")
n0, n1, n2, n3, n4 = (-4, -2), (-1.5, -2.5), (-3, 3), (-0.5, 4), (0.2, 6.8)
# The girder waits wholly off screen at the right and runs in under the settings button.
button, g_start, g_end, g_node = (-4.8, 0.8), (7.0, 5.7), (2.4, 5.7), (0.8, 0.3)
lv.node("n0", n0, hand=True); lv.node("n1", n1, hand=True); lv.node("n2", n2); lv.node("n3", n3)
lv.node("n4", n4, finish=True)
girder = lv.obj("Girder", g_start, [sprite("Features/gate", 4)], oid="girder")
girder["children"] = []
lv.node("n5", g_node, finish=True, parent=girder["children"])
lv.add(girder)
lv.add(lv.obj("GirderStart", g_start, oid="girderStart"))
lv.add(lv.obj("GirderEnd", g_end, oid="girderEnd"))
lv.add(lv.obj("Button", button, oid="button", components=[circle(0.45), sprite("Features/push_button", 4), {"type": "FeatureRay", "fields": {
    "thanhChan": "@girder", "point0": "@girderStart", "point1": "@girderEnd"}}]))
lv.add(lv.obj("Street", (0, -7.3), [box((11.4, 0.4)), bar(11.4, 0.4, "#A096C2"), {"type": "FeatureBD"}]))
lv.add(lv.obj("Police", (-4.2, -7.1), oid="police", components=[skel("Skeletons/police", "", 5), {"type": "FeaturePolice", "fields": {
    "skeleton": "@police", "animBe": "police-be", "animLose": "police-lose", "animWin": "police-win"}}]))
lv.add(lv.obj("Thief", (1.3, -7.1), oid="thiefRoot", components=[{"type": "FeatureTheft", "fields": {
    "skeleton": "@thief", "animBe": "thief-be", "AnimLose": "thief-lose", "AnimWin": "thief-win", "phu": "@dust"}}],
    children=[lv.obj("ThiefSkeleton", (0, 0), [skel("Skeletons/thief", "", 5)], oid="thief"),
              lv.obj("Dust", (0.2, 0.7), [sprite("Features/dust_cloud", 6)], oid="dust")]))
lv.features = ["@police", "@thiefRoot"]
lv.skeletons = ["@police", "@thief"]
n5w = (g_end[0] + g_node[0], g_end[1] + g_node[1])
build(lv, ("n0", n0), ("n1", n1), [[n0, button, n2], [n1, n3], [n2, n4], [n3, n5w]], [[n0, n2], [n1, n3], [n2, n4], [n3, n5w]], FAR, (1.7, 4.6))
