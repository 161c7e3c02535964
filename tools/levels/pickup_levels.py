#!/usr/bin/env python3
"""Writes levels 27 to 34 (pickups, moving platforms and props) and their
recorded runs:

    python3 tools/levels/pickup_levels.py

Each level is a list of nodes, where the hands start, its pickups and props,
and the drags that win it and lose it. The drags become the level's hint
lines and its recordings tests/fixtures/inputs/level_N_win.jsonl and
level_N_lose.jsonl (a drag: down, twenty moves 25 ms apart, up 0.1 s later).
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ICON_Y = 7.0  # the play screen's item icon (Scenes/Main ItemPos)


def node(i, x, y, finish=False, held=False, parent=None):
    return {"id": f"n{i}", "pos": [x, y], "finish": finish, "held": held, "parent": parent}


def node_entry(n, local=None):
    e = {"template": "Prefabs/FinishNode" if n["finish"] else "Prefabs/Node", "id": n["id"],
         "name": ("Finish" if n["finish"] else "Node") + n["id"][1:],
         "position": local if local is not None else n["pos"]}
    if n["held"]:
        e["overrides"] = [{"type": "Node", "fields": {"hasHand": True}}]
    return e


def hint_line(i, a, b):
    pts = [[round(a[0] + (b[0] - a[0]) * k / 11, 3), round(a[1] + (b[1] - a[1]) * k / 11, 3), 0] for k in range(12)]
    return {"name": f"HintLine{i}", "id": f"hint{i}", "active": False, "components": [
        {"type": "LineRenderer", "fields": {"useWorldSpace": True, "width": 0.14, "color": "#ffffffb0",
                                            "sortingOrder": 25, "positions": pts}}]}


def point(name, pos):
    return {"name": name, "id": name[0].lower() + name[1:], "position": pos}


def sprite(name, path, pos, order=3, scale=None, rotation=None, color=None):
    e = {"name": name, "position": pos, "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": path, "sortingOrder": order}}]}
    if color:
        e["components"][0]["fields"]["color"] = color
    if scale is not None:
        e["scale"] = scale
    if rotation is not None:
        e["rotation"] = rotation
    return e


def drags_to_events(drags):
    out = []
    for t, a, b in drags:
        out.append({"t": t, "event": "down", "x": a[0], "y": a[1]})
        for k in range(1, 21):
            f = k / 20
            out.append({"t": t + 0.025 * k, "event": "move", "x": a[0] + (b[0] - a[0]) * f, "y": a[1] + (b[1] - a[1]) * f})
        out.append({"t": t + 0.6, "event": "up", "x": b[0], "y": b[1]})
    return "".join('{"t": %.3f, "event": "%s", "x": %.3f, "y": %.3f}\n' % (e["t"], e["event"], e["x"], e["y"]) for e in out)


def basket(cx, y, width=4.2):
    half = width / 2
    wall = lambda name, pos, size, pts: {"name": name, "position": pos, "components": [
        {"type": "BoxCollider2D", "fields": {"size": size}},
        {"type": "LineRenderer", "fields": {"useWorldSpace": False, "width": min(size), "color": "#8a5a3c",
                                            "sortingOrder": 3, "positions": pts}}]}
    return [wall("Basket", [cx, y], [width, 0.5], [[-half, 0, 0], [half, 0, 0]]),
            wall("BasketRimLeft", [cx - half + 0.15, y + 0.6], [0.3, 1.0], [[0, -0.5, 0], [0, 0.5, 0]]),
            wall("BasketRimRight", [cx + half - 0.15, y + 0.6], [0.3, 1.0], [[0, -0.5, 0], [0, 0.5, 0]]),
            sprite("GoalMark", "Nodes/node_finish", [cx, y + 2.0], 2, 0.8, color="#ffffffc0")]


def coin_group(gid, coins, parent_local=None):
    """A coin group: its object and coins at world (or, inside a parent, local) points."""
    children = [{"template": "Prefabs/Coin", "id": f"{gid}c{i}", "name": f"Coin{i}", "position": p}
                for i, p in enumerate(coins)]
    return {"name": "Coins", "id": gid, "components": [
        {"type": "ItemCoinGroup", "fields": {"listCoins": [f"@{gid}c{i}" for i in range(len(coins))]}}],
        "children": children}


def star_group(gid, stars):
    n = len(stars)
    slots = [[0.9 + 0.75 * i, ICON_Y] for i in range(n)]
    children = [{"template": "Prefabs/Star", "id": f"{gid}s{i}", "name": f"Star{i}", "position": p}
                for i, p in enumerate(stars)]
    children += [{"template": "Prefabs/StarSlot", "id": f"{gid}slot{i}", "name": f"Slot{i}", "position": p}
                 for i, p in enumerate(slots)]
    return {"name": "Stars", "id": gid, "components": [
        {"type": "ItemStarGroup", "fields": {
            "liststars": [f"@{gid}s{i}" for i in range(n)],
            "listItems": [f"@{gid}slot{i}" for i in range(n)],
            "listSpActive": ["Items/star_slot_lit"] * n}}],
        "children": children}


def track_ends(prefix, a, b):
    return [{"name": prefix + "Start", "id": prefix.lower() + "Start", "position": a},
            {"name": prefix + "End", "id": prefix.lower() + "End", "position": b},
            sprite(prefix + "StartMark", "Props/post", a, 1), sprite(prefix + "EndMark", "Props/post", b, 1)]


def level(n, title, nodes, left, right, wins, loses, finish, pose, target=None, items=(), extra=(),
          icon=False, balloon=None, nested=None):
    """nested: node id -> (parent object entry id, local position) for nodes riding on something."""
    nested = nested or {}
    byid = {x["id"]: x for x in nodes}
    lh, rh = byid[left]["pos"], byid[right]["pos"]
    body = [(lh[0] + rh[0]) / 2, (lh[1] + rh[1]) / 2 - 0.7]
    children = []
    extra = list(extra)
    for x in nodes:
        if x["id"] in nested:
            parent_id, local = nested[x["id"]]
            for e in extra:
                if e.get("id") == parent_id:
                    e.setdefault("children", []).append(node_entry(x, local))
        else:
            children.append(node_entry(x))
    children.append({"template": "Prefabs/Character", "id": "player", "overrides": [
        {"path": "Show/LeftHand", "position": lh, "type": "HandController", "fields": {"currentNode": "@" + left, "level": "@root"}},
        {"path": "Show/RightHand", "position": rh, "type": "HandController", "fields": {"currentNode": "@" + right, "level": "@root"}},
        {"path": "Show/LeftPoint", "position": lh}, {"path": "Show/RightPoint", "position": rh},
        {"path": "Show/Body", "position": body}]})
    children.append({"template": "Prefabs/HandTutorial", "id": "tutorial"})
    for i, (_, a, b) in enumerate(wins):
        children.append(hint_line(i, a, b))
    children += [point("FinishPos", finish), point("WinPos", pose), point("LosePos", pose),
                 point("TargetPos", target or [pose[0], pose[1] + 0.5])]
    children += extra
    fields = {"player": "@player", "listNodes": ["@" + x["id"] for x in nodes], "items": ["@" + i for i in items],
              "traps": [], "endingFeatures": [], "skeletons": [], "particles": [], "strTitle": title,
              "listLineHint": [f"@hint{i}" for i in range(len(wins))], "handTutorial": "@tutorial",
              "finishPos": "@finishPos", "winPos": "@winPos", "losePos": "@losePos", "targetPos": "@targetPos"}
    if icon:
        children.append({"template": "Prefabs/ItemIcon", "id": "itemIcon", "position": [0, ICON_Y]})
        fields["spItems"] = "@itemIcon"
        fields["spItemActive"] = "Items/item_icon_active"
    if balloon:
        fields["balloonHandle"] = "@" + balloon
    doc = {"name": f"Level{n}", "id": "root", "components": [{"type": "Level", "fields": fields}], "children": children}
    with open(os.path.join(ROOT, "assets", "Levels", f"level_{n}.json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    for name, drags in (("win", wins), ("lose", loses)):
        with open(os.path.join(ROOT, "tests", "fixtures", "inputs", f"level_{n}_{name}.jsonl"), "w") as f:
            f.write(drags_to_events(drags))


def on_track(a, b, t, one_way=False):
    """Where a 1 unit/s shuttle from a to b is after t seconds."""
    length = math.dist(a, b)
    s = t if one_way else t % (2 * length)
    s = min(s, length) if one_way else (s if s <= length else 2 * length - s)
    f = s / length if length else 0
    return [round(a[0] + (b[0] - a[0]) * f, 3), round(a[1] + (b[1] - a[1]) * f, 3)]


def main():
    # 27: coins a hand sweeps up on the way; the straight way down leaves them behind.
    level(27, "Sweep up the coins",
          [node(0, -1.5, 5, held=True), node(1, 1.5, 5, held=True), node(2, -4, 2.4), node(3, 4, 2.4),
           node(4, -1.5, -1, finish=True), node(5, 1.5, -1, finish=True)],
          "n0", "n1",
          wins=[(1.0, [-1.5, 5], [-4, 2.4]), (2.6, [-4, 2.4], [-1.5, -1]),
                (4.2, [1.5, 5], [4, 2.4]), (5.8, [4, 2.4], [1.5, -1])],
          loses=[(1.0, [-1.5, 5], [-1.5, -1]), (2.6, [1.5, 5], [1.5, -1])],
          finish=[0, 40], pose=[0, -1.5], items=["coins"], icon=True,
          extra=[coin_group("coins", [[-2.75, 3.7], [-3.4, 3.05], [2.75, 3.7], [3.4, 3.05]])])

    # 28: stars only the body collects: climb down so that it hangs through them.
    level(28, "Star by star",
          [node(0, -1, 5.0, held=True), node(1, 1, 5.0, held=True), node(2, -1, 2.0), node(3, 1, 2.0),
           node(4, -1, -1.0), node(5, 1, -1.0), node(6, -1, -4.5, finish=True), node(7, 1, -4.5, finish=True)],
          "n0", "n1",
          wins=[(1.0, [-1, 5.0], [-1, 2.0]), (2.6, [1, 5.0], [1, 2.0]), (4.2, [-1, 2.0], [-1, -1.0]),
                (5.8, [1, 2.0], [1, -1.0]), (7.4, [-1, -1.0], [-1, -4.5]), (9.0, [1, -1.0], [1, -4.5])],
          loses=[(1.0, [-1, 5.0], [-1, 2.0]), (2.6, [1, 5.0], [3.5, 1.0])],
          finish=[0, 39.0], pose=[0, -5.0], items=["stars"], icon=True,
          extra=[star_group("stars", [[0, 2.0], [0, -0.4], [0, -2.6]])])

    # 29: a floating gem over the basket: let go so that the falling body passes it.
    level(29, "Drop through the gem",
          [node(0, -3.5, 6, held=True), node(1, -1.5, 6, held=True), node(2, 0.5, 6.3), node(3, 3.5, 5.8)],
          "n0", "n1",
          wins=[(1.0, [-3.5, 6], [0.5, 6.3]), (2.6, [-1.5, 6], [3.5, 5.8]), (4.2, [0.5, 6.3], [1.5, 3.5])],
          loses=[(1.0, [-3.5, 6], [-4.5, 3.5])],
          finish=[2.5, -4.5], pose=[2.5, -4.2], items=["gem"], icon=True,
          extra=[{"template": "Prefabs/Gem", "id": "gem", "position": [2.75, 0.6]}] + basket(2.5, -5.2))

    # 30: a shuttling platform carries a node across the gap; catch it on its way.
    pa, pb = [-3.0, 1.0], [1.5, 1.0]
    level(30, "Catch the platform",
          [node(0, -3.5, 6, held=True), node(1, -1.5, 6, held=True), node(2, 4.0, 1.5),
           node(3, 1.5, -4, finish=True), node(4, 3.5, -4, finish=True), node(5, 0, 0)],
          "n0", "n1",
          wins=[(1.0, [-1.5, 6], on_track(pa, pb, 1.6, False)), (5.0, [-3.5, 6], [4.0, 1.5]),
                (6.6, on_track(pa, pb, 6.6, False), [3.5, -4]), (8.2, [4.0, 1.5], [1.5, -4])],
          loses=[(1.0, [-1.5, 6], on_track(pa, pb, 6.0, False))],
          finish=[0, 40], pose=[2.5, -4.5], items=[],
          nested={"n5": ("platform", [0, 0])},
          extra=track_ends("Track", pa, pb) + [
              {"name": "Platform", "id": "platform", "position": pa, "components": [
                  {"type": "SpriteRenderer", "fields": {"sprite": "Props/platform", "sortingOrder": 1}},
                  {"type": "MoveObject", "fields": {"pos0": "@trackStart", "pos1": "@trackEnd"}}]}])

    # 31: a cart takes a node one way across and is gone; ride it, and bring the other hand along.
    ca, cb = [-3.0, -1.0], [3.0, -1.0]
    cart = lambda t: [on_track(ca, cb, t, True)[0], -0.4]
    level(31, "Ride the cart",
          [node(0, -4.5, 4, held=True), node(1, -2.5, 4, held=True), node(2, -0.5, 3),
           node(3, 3.5, -6.5, finish=True), node(4, 5.0, -5.5, finish=True), node(5, 0, 0)],
          "n0", "n1",
          wins=[(0.6, [-2.5, 4], cart(1.2)), (2.4, [-4.5, 4], [-0.5, 3]),
                (6.5, [-0.5, 3], [3.5, -6.5]), (8.1, cart(8.1), [5.0, -5.5])],
          loses=[(0.6, [-2.5, 4], cart(1.2))],
          finish=[0, 40], pose=[3.4, -5.6], items=[],
          nested={"n5": ("cart", [0, 0.6])},
          extra=track_ends("Rail", ca, cb) + [
              {"name": "Cart", "id": "cart", "position": ca, "components": [
                  {"type": "SpriteRenderer", "fields": {"sprite": "Props/carrier", "sortingOrder": 1}},
                  {"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}},
                  {"type": "MovePosition", "fields": {"pos0": "@railStart", "pos1": "@railEnd", "isFacing": True,
                                                      "noRepeat": True}}]}])

    # 32: a tilted seesaw rights itself; let go above it to land on it.
    level(32, "Onto the seesaw",
          [node(0, -3.5, 6, held=True), node(1, -1.5, 6, held=True), node(2, 0.5, 6), node(3, 2.0, 5.5)],
          "n0", "n1",
          wins=[(1.0, [-3.5, 6], [0.5, 6]), (2.6, [-1.5, 6], [2.0, 5.5]), (6.0, [0.5, 6], [1.5, 3.0])],
          loses=[(1.0, [-3.5, 6], [-4.5, 3.5])],
          finish=[1.3, -3.6], pose=[1.3, -3.4], items=[],
          extra=[{"name": "SeesawStand", "position": [1.3, -5.0],
                  "components": [{"type": "SpriteRenderer", "fields": {"sprite": "Props/seesaw_stand", "sortingOrder": 2}}]},
                 {"name": "Seesaw", "position": [1.3, -4.45], "rotation": 40, "components": [
                     {"type": "SpriteRenderer", "fields": {"sprite": "Props/seesaw", "sortingOrder": 3}},
                     {"type": "BoxCollider2D", "fields": {"size": [4.3, 0.3]}},
                     {"type": "Rigidbody2D", "fields": {"mass": 3}},
                     {"type": "HingeJoint2D"},
                     {"type": "Balance", "fields": {"targetRotation": 0, "force": 0.35}}]}])

    # 33: a balloon lifts a node; ride it up, bring the other hand along, and get off before it stops.
    ba, bb = [-0.5, -2.1], [-0.5, 6.4]  # the balloon; its node hangs 1.4 below
    up = lambda t: [-0.5, round(min(-2.1 + t, 6.4) - 1.4, 3)]
    level(33, "Balloon lift",
          [node(0, -4, -5, held=True), node(1, -2, -5, held=True), node(2, -4, -0.5),
           node(3, 2, 4.8, finish=True), node(4, 4, 4.2, finish=True), node(5, 0, 0)],
          "n0", "n1",
          wins=[(0.6, [-2, -5], up(1.2)), (2.2, [-4, -5], [-4, -0.5]), (6.6, [-4, -0.5], [2, 4.8]),
                (8.0, up(8.0), [4, 4.2])],
          loses=[(0.6, [-2, -5], up(1.2)), (2.2, [-4, -5], [-4, -0.5])],
          finish=[0, 40], pose=[3.0, 3.6], items=[], balloon="balloon",
          nested={"n5": ("balloon", [0, -1.4])},
          extra=[point("BalloonStart", ba), point("BalloonEnd", bb),
                 {"name": "Balloon", "id": "balloon", "position": ba, "components": [
                     {"type": "SpriteRenderer", "fields": {"sprite": "Props/balloon", "sortingOrder": 4}},
                     {"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}},
                     {"type": "BalloonHandle", "fields": {"pos0": "@balloonStart", "pos1": "@balloonEnd", "node": "@n5"}}]}])

    # 34: coins ride a platform through the lane the body hangs in: wait there for them.
    la, lb = [-4.5, 0.0], [4.5, 0.0]
    level(34, "Coins on the move",
          [node(0, -1.5, 5, held=True), node(1, 1.5, 5, held=True), node(2, -1.5, 1.6), node(3, 1.5, 1.6),
           node(4, -1.5, -4.5, finish=True), node(5, 1.5, -4.5, finish=True)],
          "n0", "n1",
          wins=[(1.0, [-1.5, 5], [-1.5, 1.6]), (2.6, [1.5, 5], [1.5, 1.6]),
                (11.0, [-1.5, 1.6], [-1.5, -4.5]), (12.6, [1.5, 1.6], [1.5, -4.5])],
          loses=[(1.0, [-1.5, 5], [-1.5, 1.6]), (1.8, [1.5, 5], [1.5, 1.6]),
                 (2.6, [-1.5, 1.6], [-1.5, -4.5]), (3.4, [1.5, 1.6], [1.5, -4.5])],
          finish=[0, 40], pose=[0, -5], items=["coins", "gem"], icon=True,
          extra=track_ends("Lane", la, lb) + [
              {"name": "Shuttle", "id": "shuttle", "position": la, "components": [
                  {"type": "SpriteRenderer", "fields": {"sprite": "Props/platform", "sortingOrder": 1}},
                  {"type": "MoveObject", "fields": {"pos0": "@laneStart", "pos1": "@laneEnd"}}],
               "children": [coin_group("coins", [[-0.9, 0.55], [0, 0.55], [0.9, 0.55]])]},
              {"template": "Prefabs/Gem", "id": "gem", "position": [0, -2.2]}])


if __name__ == "__main__":
    main()
