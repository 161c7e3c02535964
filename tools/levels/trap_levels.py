#!/usr/bin/env python3
"""Writes levels 13 to 26 (one for each trap kind, then levels that rely on
saws, lasers and bombs) and their recorded runs:

    python3 tools/levels/trap_levels.py [N...] [--out=DIR] [--inp=DIR]

Each level is its nodes (the two the hands start on marked), its traps
(prefabs under Prefabs/Traps/) and the drags that win it and lose it on its
trap. The winning drags become the hint lines; both lists become the
recordings tests/fixtures/inputs/level_N_win.jsonl and level_N_lose.jsonl
(a drag: down, twelve moves 25 ms apart, up; a second between drags; a
losing drag may hold still before letting go so that the trap reaches it).
Levels are written 1 unit lower than the numbers below, clear of the title.
Try one without rebuilding: handhold --level-file assets/Levels/level_N.json
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "Levels")
INP = os.path.join(ROOT, "tests", "fixtures", "inputs")

def line(pts):
    return pts
def hint_points(a,b,n=11):
    return [[round(a[0]+(b[0]-a[0])*i/n,3), round(a[1]+(b[1]-a[1])*i/n,3), 0] for i in range(n+1)]

DY=-1.0  # every level sits this much lower than written, clear of the title
def sh(p): return [p[0], round(p[1]+DY,3)]
class L:
    def __init__(s, n, title):
        s.n=n; s.title=title; s.nodes=[]; s.traps=[]; s.objs=[]; s.hints=[]; s.trapids=[]
        s.win=[0,0]; s.lose=[0,0]; s.finish=[0,40]; s.target=[0,1]
    def node(s, x, y, finish=False, hand=False):
        s.nodes.append((x,round(y+DY,3),finish,hand)); return len(s.nodes)-1
    def trap(s, prefab, pos, rot=None, overrides=None, inlist=True, name=None, extra_ids=()):
        i=len(s.objs)
        tid=f"t{i}"
        o={"template":"Prefabs/Traps/"+prefab,"id":tid,"name":name or f"{prefab}{i}","position":sh(pos)}
        if rot: o["rotation"]=rot
        if overrides: o["overrides"]=overrides
        s.objs.append(o)
        if inlist: s.trapids.append("@"+tid)
        for e in extra_ids: s.trapids.append("@"+tid+"/"+e)
        return tid
    def deco(s, prefab, pos, rot=None):
        o={"template":"Prefabs/Traps/"+prefab,"name":f"{prefab}{len(s.objs)}","position":sh(pos)}
        if rot: o["rotation"]=rot
        s.objs.append(o)
    def receiver(s, pos, rot):
        # where a beam ends: a solid catcher, the second surface the beam meets
        s.objs.append({"name":f"Receiver{len(s.objs)}","position":sh(pos),"rotation":[0,0,rot],"components":[
            {"type":"BoxCollider2D","fields":{"size":[0.9,0.9],"offset":[0.05,0]}}],"children":[
            {"name":"Picture","components":[{"type":"SpriteRenderer","fields":{"sprite":"Traps/laser_emitter","sortingOrder":7}}]}]})
    def saw(s, a, b, start_at=None):
        # the root sits at the middle of the track
        c=[(a[0]+b[0])/2,(a[1]+b[1])/2]  # shifted by trap()
        la=[a[0]-c[0],a[1]-c[1]]; lb=[b[0]-c[0],b[1]-c[1]]
        return s.trap("SawBlade", c, overrides=[
            {"path":"Pos0","position":la},{"path":"Pos1","position":lb},{"path":"Blade","position":la},
            {"path":"Track","type":"LineRenderer","fields":{"positions":[[la[0],la[1],0],[lb[0],lb[1],0]]}}])
    def conveyor(s, pos, bombs=None, start=None):
        ov=[{"path":"Bomb1","position":[bombs[0],0]},{"path":"Bomb2","position":[bombs[1],0]}] if bombs else []
        if start is not None:
            # a shorter belt: the bombs still roll off the same end
            ov+=[{"path":"Belt","type":"LineRenderer","fields":{"positions":[[start-0.3,-0.64,0],[2.3,-0.64,0]]}},
                 {"path":"WheelStart","position":[start-0.3,-0.64]},{"path":"Pos0","position":[start,0]},
                 {"path":"BombTemplate","position":[start,0]}]
        ov=ov or None
        return s.trap("BombConveyor", pos, overrides=ov, inlist=False, extra_ids=("Bomb1","Bomb2"))
    def drag(s, frm, to):
        s.hints.append((sh(frm),sh(to)))
    def write(s):
        nodes=[]
        for i,(x,y,f,h) in enumerate(s.nodes):
            o={"template":"Prefabs/FinishNode" if f else "Prefabs/Node","id":f"n{i}","name":f"Node{i}","position":[x,y]}
            if h: o["overrides"]=[{"type":"Node","fields":{"hasHand":True}}]
            nodes.append(o)
        hands=[i for i,(x,y,f,h) in enumerate(s.nodes) if h]
        li,ri=sorted(hands,key=lambda i:s.nodes[i][0])
        lp=s.nodes[li][:2]; rp=s.nodes[ri][:2]
        body=[round((lp[0]+rp[0])/2,3), round((lp[1]+rp[1])/2-0.7,3)]
        player={"template":"Prefabs/Character","id":"player","overrides":[
            {"path":"Show/LeftHand","position":list(lp),"type":"HandController","fields":{"currentNode":f"@n{li}","level":"@root"}},
            {"path":"Show/RightHand","position":list(rp),"type":"HandController","fields":{"currentNode":f"@n{ri}","level":"@root"}},
            {"path":"Show/LeftPoint","position":list(lp)},{"path":"Show/RightPoint","position":list(rp)},
            {"path":"Show/Body","position":body}]}
        hints=[]
        for k,(a,b) in enumerate(s.hints):
            hints.append({"name":f"HintLine{k}","id":f"hint{k}","active":False,"components":[{"type":"LineRenderer","fields":{
                "useWorldSpace":True,"width":0.14,"color":"#ffffffb0","sortingOrder":25,"positions":hint_points(a,b)}}]})
        d={"name":f"Level{s.n}","id":"root","components":[{"type":"Level","fields":{
            "player":"@player","listNodes":[f"@n{i}" for i in range(len(s.nodes))],"items":[],"traps":s.trapids,
            "endingFeatures":[],"skeletons":[],"particles":[],"strTitle":s.title,
            "listLineHint":[f"@hint{k}" for k in range(len(s.hints))],"handTutorial":"@tutorial",
            "finishPos":"@finishPos","winPos":"@winPos","losePos":"@losePos","targetPos":"@targetPos"}}],
          "children": s.objs+nodes+[player,{"template":"Prefabs/HandTutorial","id":"tutorial"}]+hints+[
            {"name":"FinishPos","id":"finishPos","position":s.finish},{"name":"WinPos","id":"winPos","position":sh(s.win)},
            {"name":"LosePos","id":"losePos","position":sh(s.lose)},{"name":"TargetPos","id":"targetPos","position":sh(s.target)}]}
        os.makedirs(OUT, exist_ok=True)
        open(f"{OUT}/level_{s.n}.json","w").write(json.dumps(d,indent=1)+"\n")

def record(path, drags, start=1.0, gap=1.0, steps=12, hold=0.0):
    """drags: list of (from, to[, via...]) ; each a straight press-move-release."""
    t=start; lines=[]
    for d in drags:
        pts=[sh(p) for p in [d[0]]+list(d[1:])]
        lines.append({"t":t,"event":"down","x":pts[0][0],"y":pts[0][1]})
        for a,b in zip(pts,pts[1:]):
            for i in range(1,steps+1):
                t+=0.025
                lines.append({"t":t,"event":"move","x":a[0]+(b[0]-a[0])*i/steps,"y":a[1]+(b[1]-a[1])*i/steps})
        t+=0.025+hold
        lines.append({"t":t,"event":"up","x":pts[-1][0],"y":pts[-1][1]})
        t+=gap
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path,"w") as f:
        for l in lines: f.write('{"t": %.3f, "event": "%s", "x": %.3f, "y": %.3f}\n'%(l["t"],l["event"],l["x"],l["y"]))

only = [int(a) for a in sys.argv[1:] if a.isdigit()]
for a in sys.argv[1:]:
    if a.startswith("--out="): OUT = a[6:]
    if a.startswith("--inp="): INP = a[6:]
defs = {}
def level(fn): defs[int(fn.__name__[1:])] = fn; return fn

def finish(l, win_drags, lose_drags, lose_hold=0.0, lose_gap=1.0):
    for d in win_drags: l.drag(d[0], d[-1])
    l.write()
    record(f"{INP}/level_{l.n}_win.jsonl", win_drags)
    record(f"{INP}/level_{l.n}_lose.jsonl", lose_drags, hold=lose_hold, gap=lose_gap)

@level
def l13():
    l = L(13, "Mind the spikes")
    l.node(-3,5,hand=True); l.node(-0.5,5,hand=True); l.node(2.5,5.5)
    l.node(0.5,2.5,True); l.node(3.5,2.5,True)
    for x in (-3.7,-1.85,0,1.85,3.7): l.trap("Spikes",[x,-3.5])
    l.win=[2,-0.6]; l.lose=[-1.5,-0.6]; l.target=[0,1]
    finish(l, [((-0.5,5),(2.5,5.5)), ((-3,5),(0.5,2.5)), ((2.5,5.5),(3.5,2.5))],
              [((-0.5,5),(2.5,5.5)), ((-3,5),(-2.5,3.0))])
@level
def l14():
    l = L(14, "The thorny node")
    l.node(-1.5,6,hand=True); l.node(1.5,6,hand=True)
    l.node(-3.8,3.2,True); l.node(-1.2,2.6,True); l.node(1.8,2.6,True)
    l.trap("Thorns",[-3.8,2.55])
    l.win=[0.3,-0.9]; l.lose=[-2.5,-0.9]
    finish(l, [((-1.5,6),(-1.2,2.6)), ((1.5,6),(1.8,2.6))],
              [((1.5,6),(1.8,2.6)), ((-1.5,6),(-3.8,3.2))])
@level
def l15():
    l = L(15, "Spring-loaded")
    l.node(-1.5,6.5,hand=True); l.node(1.5,6.5,hand=True)
    l.node(-1.5,3,True); l.node(1.5,3,True); l.node(4,4.5)
    l.trap("Spring",[0,-0.2])
    l.trap("Spring",[4,3.65])
    l.win=[-2.5,-1.0]; l.lose=[2.5,-1.0]
    finish(l, [((-1.5,6.5),(-1.5,3)), ((1.5,6.5),(1.5,3))],
              [((1.5,6.5),(4,4.5))])
@level
def l16():
    l = L(16, "Campfire")
    l.node(-3.5,6,hand=True); l.node(-1,6,hand=True); l.node(1.5,6.5); l.node(4,5.5)
    l.node(1.5,2.5,True); l.node(4,2.5,True)
    l.trap("Fire",[-1.2,0.8])
    l.win=[2.8,-1.2]; l.lose=[-1,-1.2]
    finish(l, [((-1,6),(1.5,6.5)), ((-3.5,6),(-1,6)), ((1.5,6.5),(4,5.5)), ((-1,6),(1.5,2.5)), ((4,5.5),(4,2.5))],
              [((-1,6),(-1.2,1.2))])
@level
def l17():
    l = L(17, "Eight legs")
    l.node(-3.5,5,hand=True); l.node(-1,5,hand=True); l.node(1.2,5.5); l.node(3.8,5)
    l.node(1.5,2.0,True); l.node(4,2.0,True)
    l.trap("Spider",[0.1,2.7])
    l.win=[2.8,-1.6]; l.lose=[-1,-1.6]
    finish(l, [((-1,5),(1.2,5.5)), ((-3.5,5),(3.8,5)), ((1.2,5.5),(1.5,2.0)), ((3.8,5),(4,2.0))],
              [((-1,5),(1.2,5.5)), ((-3.5,5),(1.5,2.0))], lose_hold=0.0)
@level
def l18():
    l = L(18, "Quiet in class")
    l.node(-1.5,6.5,hand=True); l.node(1.5,6.5,hand=True)
    l.node(-4,4); l.node(-2.5,2.5,True); l.node(0,2.5,True); l.node(3.2,1.5,True)
    l.trap("Teacher",[3.6,-2.6])
    l.win=[-1.2,-2.0]; l.lose=[1,-2.0]
    finish(l, [((-1.5,6.5),(-2.5,2.5)), ((1.5,6.5),(0,2.5))],
              [((1.5,6.5),(3.2,1.5)), ((-1.5,6.5),(3.4,-1.0))])
@level
def l19():
    l = L(19, "Don't wake Dad")
    l.node(1.5,6.5,hand=True); l.node(4,6.5,hand=True); l.node(-1,6); l.node(-3.5,6.5)
    l.node(-4,3,True); l.node(-1.5,3,True)
    l.trap("Father",[2.7,-1.6])
    l.win=[-2.7,-0.5]; l.lose=[0.9,-1.0]
    finish(l, [((1.5,6.5),(-1,6)), ((4,6.5),(1.5,6.5)), ((-1,6),(-3.5,6.5)), ((1.5,6.5),(-1.5,3)), ((-3.5,6.5),(-4,3))],
              [((1.5,6.5),(0.5,4.0))])
@level
def l20():
    l = L(20, "Past the guard")
    l.node(-3.8,6,hand=True); l.node(-1.3,6,hand=True); l.node(1.2,6.5); l.node(3.8,6)
    l.node(1.5,2.8,True); l.node(4.2,2.8,True); l.node(-1,2.0,True)
    l.trap("Guard",[-2.6,-2.8])
    l.win=[2.8,-0.6]; l.lose=[0.2,-2.4]
    finish(l, [((-1.3,6),(1.2,6.5)), ((-3.8,6),(-1.3,6)), ((1.2,6.5),(3.8,6)), ((-1.3,6),(1.5,2.8)), ((3.8,6),(4.2,2.8))],
              [((-1.3,6),(-1,2.0)), ((-3.8,6),(-2.6,-1.5))], lose_hold=0.6)
@level
def l21():
    l = L(21, "Sneak past the law")
    l.node(-1.5,7,hand=True); l.node(1.5,7,hand=True)
    l.node(-4,4.5); l.node(-3.8,1.5,True); l.node(-1.3,1.5,True); l.node(2.2,2.5,True)
    l.trap("Police",[2.2,-2.2])
    l.win=[-2.5,-1.6]; l.lose=[-2.5,-1.6]
    finish(l, [((-1.5,7),(-4,4.5)), ((1.5,7),(-1.3,1.5)), ((-4,4.5),(-3.8,1.5))],
              [((1.5,7),(2.2,2.5)), ((-1.5,7),(2.0,-0.8))], lose_hold=0.6)
@level
def l22():
    l = L(22, "Saw shuttle")
    l.node(-1.5,6.5,hand=True); l.node(1.5,6.5,hand=True)
    l.node(-1.5,2.5,True); l.node(1.5,2.5,True)
    l.saw([-4.5,4.5],[-4.5,-1.5])
    l.saw([4.5,-1.5],[4.5,4.5])
    l.win=[0,-1.2]; l.lose=[0,-1.2]
    finish(l, [((-1.5,6.5),(-1.5,2.5)), ((1.5,6.5),(1.5,2.5))],
              [((-1.5,6.5),(-4.5,3.0))], lose_hold=2.0)
@level
def l23():
    l = L(23, "Mirror, mirror")
    l.node(-1.5,6.5,hand=True); l.node(1.5,6.5,hand=True)
    l.node(-3.5,2.8,True); l.node(-1,2.8,True); l.node(3.6,3.2,True)
    l.trap("Laser",[-4.8,-3.2])
    l.deco("Mirror",[3.6,-3.2],[0,0,45])
    l.receiver([3.6,5.6],-90)
    l.win=[-2.2,-0.6]; l.lose=[-2.2,-0.6]
    finish(l, [((-1.5,6.5),(-3.5,2.8)), ((1.5,6.5),(-1,2.8))],
              [((1.5,6.5),(3.6,3.2))], lose_hold=0.6)
@level
def l24():
    l = L(24, "Bomb belt")
    # the character hangs well under the belt, the bombs roll over its head
    d=-0.7
    l.node(-1.5,5.5+d,hand=True); l.node(1.5,5.5+d,hand=True)
    l.node(-4,3.5+d); l.node(-3.5,1.0+d,True); l.node(-1,1.0+d,True); l.node(3.5,2.0+d,True)
    l.conveyor([0.9,7.6])
    l.win=[-2.2,-2.6+d]; l.lose=[2,-2.6+d]
    finish(l, [((-1.5,5.5+d),(-4,3.5+d)), ((1.5,5.5+d),(-1,1.0+d)), ((-4,3.5+d),(-3.5,1.0+d))],
              [((1.5,5.5+d),(3.3,3.6+d))], lose_hold=5.0)
@level
def l25():
    l = L(25, "Saws and spikes")
    l.node(-3.8,6.5,hand=True); l.node(-1.3,6.5,hand=True); l.node(1.3,6.8); l.node(3.8,6.5)
    l.node(1.2,2.8,True); l.node(3.8,2.8,True)
    l.saw([-4.6,3.4],[-0.6,3.4])
    l.saw([0,0.2],[4.6,0.2])
    for x in (-3.7,-1.85,0,1.85,3.7): l.trap("Spikes",[x,-4.2])
    l.win=[2.5,2.6]; l.lose=[-2,2.6]
    finish(l, [((-1.3,6.5),(1.3,6.8)), ((-3.8,6.5),(-1.3,6.5)), ((1.3,6.8),(3.8,6.5)), ((-1.3,6.5),(1.2,2.8)), ((3.8,6.5),(3.8,2.8))],
              [((-1.3,6.5),(-2.6,3.4))], lose_hold=4.0)
@level
def l26():
    l = L(26, "Rush hour")
    # everything but the belt sits half a unit lower, clear of the belt
    d=-0.5
    l.node(-3.8,6.5+d,hand=True); l.node(-1.3,6.5+d,hand=True); l.node(1.3,6.7+d); l.node(3.8,6.5+d)
    l.node(1.2,3.2+d,True); l.node(3.8,3.2+d,True)
    l.saw([-4.6,1.6+d],[-0.6,1.6+d]); l.saw([0.4,-0.6+d],[4.6,-0.6+d]); l.saw([-4.6,-3.0+d],[4.6,-3.0+d])
    l.trap("Laser",[-4.9,-5.3])
    l.deco("Mirror",[2.0,-5.55],[0,0,10])
    l.receiver([4.8,-4.7],200)
    l.conveyor([-3.4,8.3], bombs=(-0.5,0.7), start=-0.6)
    l.win=[2.5,4.0+d]; l.lose=[-2.5,4.0+d]
    finish(l, [((-1.3,6.5+d),(1.3,6.7+d)), ((-3.8,6.5+d),(-1.3,6.5+d)), ((1.3,6.7+d),(3.8,6.5+d)), ((-1.3,6.5+d),(1.2,3.2+d)), ((3.8,6.5+d),(3.8,3.2+d))],
              [((-1.3,6.5+d),(-1.3,6.5+d))], lose_hold=3.0)
for n in sorted(defs):
    if not only or n in only: defs[n]()
