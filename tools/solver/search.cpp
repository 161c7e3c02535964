#include "search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <queue>
#include <unordered_map>

#include "gameplay/game_handler.h"
#include "gameplay/hand_controller.h"
#include "gameplay/hand_tutorial.h"
#include "gameplay/level.h"
#include "gameplay/node.h"
#include "gameplay/player_controller.h"
#include "level_objects/pickups/items.h"
#include "level_objects/traps/trap.h"
#include "level_run.h"
#include "platform/engine/physics/collider2d.h"
#include "platform/engine/physics/rigidbody2d.h"

using engine::Vec2;

namespace {

// The pointer moves this far a frame: a quick, even drag the hand keeps up with.
constexpr float kPointerStep = 0.3f;
constexpr int kMaxDragFrames = 150;
// Frames the pointer may rest on its node before the hand is let go anyway.
constexpr int kReleaseWaitFrames = 8;
// After a release: at least this long, then at rest for a few frames in a row.
constexpr int kSettleMinFrames = 18;
constexpr int kStillFrames = 5;
constexpr float kRestSpeed = 0.5f;
// A character still swinging after this long is taken as it is.
constexpr int kSettleMaxFrames = 180;
// Every outcome sequence is over well within this.
constexpr int kOutcomeMaxFrames = 600;
// Let-go points: this far from the hand, in eight directions.
constexpr float kLetGoDistance = 2.0f;
// How often the start is watched for things that move on their own.
constexpr int kWatchFrames = 240, kWatchEvery = 10;
// At every rest, frames watched for anything still moving.
constexpr int kMotionFrames = 6;
// The plainest way: at most this many moves longer than the shortest, and
// looked for this long at most.
constexpr size_t kPlainestExtraMoves = 3;
constexpr double kPlainestSeconds = 60;
// Delays of a move tried when timing matters, in frames.
constexpr int kDelays[] = {3, 6, 9, 12, 18, 24, 30, 45, 60};

Vec2 Pos(const engine::Component* c) { return c->transform().position().xy(); }

Vec2 Toward(Vec2 from, Vec2 to, float step) {
    Vec2 d = to - from;
    float len = d.Length();
    return len <= step ? to : from + d * (step / len);
}

Vec2 ClampToDragBox(Vec2 p) {
    return {std::clamp(p.x, HandController::kMinX, HandController::kMaxX),
            std::clamp(p.y, HandController::kMinY, HandController::kMaxY)};
}

void Mix(uint64_t& h, int64_t v) { h ^= static_cast<uint64_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

// Where everything that can touch the character is: nodes, pickups, and
// whatever has a body or a collider, coarsely, with whether it is there.
// `perUnit` steps a unit and `perTurn` steps a full turn: coarse for telling
// positions apart, fine for seeing whether anything moves.
void MixSignature(uint64_t& h, const engine::GameObject* o, float perUnit, float perTurn) {
    if (o->GetComponent<PlayerController>() || o->GetComponent<HandTutorial>()) return;
    bool counts = o->GetComponent<engine::Rigidbody2D>() || o->GetComponent<engine::Collider2D>() ||
                  o->GetComponent<Node>() || o->GetComponent<Items>();
    if (counts) {
        Vec2 p = o->transform().position().xy();
        Mix(h, std::lround(p.x * perUnit));
        Mix(h, std::lround(p.y * perUnit));
        Mix(h, std::lround(o->transform().rotation() * perTurn / 360));
        Mix(h, o->activeInHierarchy());
    }
    for (const auto& child : o->children()) MixSignature(h, child.get(), perUnit, perTurn);
}

uint64_t Signature(LevelRun& run, float perUnit = 2, float perTurn = 12) {
    uint64_t h = 1;
    if (Level* lv = run.level()) MixSignature(h, lv->gameObject(), perUnit, perTurn);
    return h;
}

uint64_t MotionSignature(LevelRun& run) { return Signature(run, 50, 360); }

// The position at rest: which node each hand holds, which pickups wait, and
// where the level's things are.
uint64_t Key(LevelRun& run) {
    uint64_t h = Signature(run);
    for (int i = 0; i < 2; ++i) {
        HandController* hand = run.hand(i);
        Mix(h, hand && hand->currentNode ? hand->currentNode->nodeId : -1);
    }
    for (auto& item : run.level()->items) Mix(h, item && item->isActivated);
    return h;
}

bool HandHolds(HandController* h) {
    return h && h->IsKinematic() && !h->isMove && h->currentNode && h->currentNode->hasHand;
}

bool AtRest(LevelRun& run) {
    Level* lv = run.level();
    PlayerController* p = run.player();
    if (!lv || !p || lv->IsMoving || !HandHolds(run.hand(0)) || !HandHolds(run.hand(1))) return false;
    auto* body = p->body ? p->body->GetComponent<engine::Rigidbody2D>() : nullptr;
    return !body || body->velocity().Length() < kRestSpeed;
}

bool Live() { return GameController::Live(); }

// Can a fall end the level with a win: a win zone, or a fall goal below the nodes.
bool FallsCanWin(LevelRun& run) {
    Level* lv = run.level();
    if (!lv->gameObject()->GetComponentsInChildren<CheckWin>(true).empty()) return true;
    float top = -1e9f;
    for (auto& n : lv->listNodes)
        if (n) top = std::max(top, Pos(n.get()).y);
    return lv->finishPos && lv->finishPos->transform().position().y < top + 3.5f;
}

// Things a hand may brush on its way: trigger colliders of the level that are
// not nodes, pickups, traps or the character (a switch, a lever, a win zone).
void CollectTouchPoints(const engine::GameObject* o, std::vector<Vec2>& out) {
    if (o->GetComponent<PlayerController>() || o->GetComponent<HandTutorial>() || o->GetComponent<Trap>()) return;
    if (!o->activeInHierarchy()) return;
    if (!o->GetComponent<Node>() && !o->GetComponent<Items>())
        for (auto* c : o->GetComponents<engine::Collider2D>())
            if (c->isTrigger) {
                out.push_back(o->transform().position().xy());
                break;
            }
    for (const auto& child : o->children()) CollectTouchPoints(child.get(), out);
}

struct Context {
    GameSetup setup;
    bool moving = false;
    bool falls = false;
};

std::vector<Move> Candidates(LevelRun& run, const Context& cx, bool movingNow = false) {
    std::vector<Move> out;
    Level* lv = run.level();
    bool itemsWaiting = false;
    for (auto& item : lv->items) itemsWaiting = itemsWaiting || (item && item->isActivated);
    std::vector<Vec2> touchPoints;
    CollectTouchPoints(lv->gameObject(), touchPoints);
    for (int h = 0; h < 2; ++h) {
        HandController* hand = run.hand(h);
        HandController* other = run.hand(1 - h);
        if (!HandHolds(hand) || !HandHolds(other)) continue;
        Vec2 o = Pos(other);
        for (size_t i = 0; i < lv->listNodes.size(); ++i) {
            Node* n = lv->listNodes[i].get();
            if (!n || !n->gameObject()->activeInHierarchy() || n->isHide) continue;
            if (n == hand->currentNode.get() || n == other->currentNode.get()) continue;
            Vec2 np = Pos(n);
            // Out of reach: too far from the other hand, or outside the box the drag keeps to.
            if (Vec2::Distance(np, o) >= Level::kReachFromOther) continue;
            if (Vec2::Distance(ClampToDragBox(np), np) >= Level::kPickRadius) continue;
            Move m;
            m.kind = Move::Kind::Drag;
            m.hand = h;
            m.node = static_cast<int>(i);
            out.push_back(m);
            // A pickup still waits: the body's way matters, so bent drags are tried too.
            if (itemsWaiting)
                for (int side : {-1, 1}) {
                    m.bend = side;
                    out.push_back(m);
                }
            m.bend = 0;
            for (Vec2 t : touchPoints) {
                if (Vec2::Distance(t, o) > HandController::kReach) continue;
                if (Vec2::Distance(ClampToDragBox(t), t) > 0.3f) continue;
                m.touch = true;
                m.point = t;
                out.push_back(m);
            }
        }
        if (!cx.falls) continue;
        Vec2 from = Pos(hand);
        // Downward first: of two wins as short, the plainer let-go is found first.
        for (int deg : {270, 315, 225, 0, 180, 45, 135, 90}) {
            float a = static_cast<float>(deg) * 3.14159265f / 180;
            Vec2 p = ClampToDragBox(from + Vec2(std::cos(a), std::sin(a)) * kLetGoDistance);
            if (Vec2::Distance(p, o) > HandController::kReach) continue;
            // A point where the hand would land on a node is a drag, not a let-go.
            bool lands = Vec2::Distance(p, from) < Level::kReturnRadius;
            for (auto& n : lv->listNodes)
                if (n && Vec2::Distance(Pos(n.get()), p) < Level::kPickRadius) lands = true;
            if (lands) continue;
            Move m;
            m.kind = Move::Kind::LetGo;
            m.hand = h;
            m.point = p;
            out.push_back(m);
        }
    }
    if (cx.moving || movingNow) {
        for (float s : {0.3f, 1.0f}) {
            Move m;
            m.kind = Move::Kind::Wait;
            m.seconds = s;
            out.push_back(m);
        }
    }
    return out;
}

struct Played {
    enum class End { Rest, Win, Lose };
    End end = End::Lose;
    long frame = 0;  // at rest
    uint64_t key = 0;
    std::vector<Move> candidates;
    PlayedMove played;
    double outcomeTime = 0;
    double restStretch = 0;  // the hands' distance at rest
    std::vector<InputEvent> events;
};

void Finish(LevelRun& run, Played& r) {
    r.events = run.events();
    r.end = run.outcome() == GameController::Outcome::Win ? Played::End::Win : Played::End::Lose;
    if (GameController::Instance) r.outcomeTime = GameController::Instance->lastOutcomeTime;
}

// The waypoint of a bent drag: off the straight line to one side.
Vec2 BendPoint(Vec2 from, Vec2 to, int side) {
    Vec2 d = to - from;
    Vec2 normal = Vec2(-d.y, d.x).Normalized();
    float off = std::max(1.5f, 0.4f * d.Length());
    return ClampToDragBox((from + to) * 0.5f + normal * (off * static_cast<float>(side)));
}

// Plays `m` from the position at rest the run is in, until the next position
// at rest or the outcome.
Played PlayMove(LevelRun& run, const Move& m, const Context& cx, bool wantCandidates = true) {
    Played r;
    r.played.move = m;
    Level* lv = run.level();
    long from = run.frames();
    if (m.kind == Move::Kind::Wait) {
        long frames = std::lround(m.seconds * 60);
        for (long i = 0; i < frames; ++i)
            if (!run.Step()) return Finish(run, r), r;
    } else {
        HandController* hand = run.hand(m.hand);
        Node* target = m.kind == Move::Kind::Drag && m.node >= 0 && m.node < static_cast<int>(lv->listNodes.size())
                           ? lv->listNodes[m.node].get()
                           : nullptr;
        // The node is gone (a level may destroy one): nothing to drag to.
        if (!hand || (m.kind == Move::Kind::Drag && !target)) return r;
        Vec2 p = Pos(hand);
        r.played.path.push_back(p);
        Vec2 goal = target ? Pos(target) : m.point;
        bool bent = m.bend != 0 || m.touch;
        Vec2 via = m.touch ? m.point : m.bend != 0 ? BendPoint(p, goal, m.bend) : goal;
        run.Add(InputEvent::Kind::Down, p);
        if (!run.Step()) return Finish(run, r), r;
        int hold = 0;
        for (int f = 0; f < kMaxDragFrames; ++f) {
            // A node that moves is followed where it is now.
            if (target) goal = Pos(target);
            Vec2 aim = bent ? via : goal;
            p = Toward(p, aim, kPointerStep);
            if (bent && Vec2::Distance(p, via) < 1e-3f) {
                bent = false;
                r.played.path.push_back(via);
            }
            run.Add(InputEvent::Kind::Move, p);
            if (!run.Step()) return Finish(run, r), r;
            if (!bent && Vec2::Distance(p, goal) < 1e-3f) {
                bool ready = target ? lv->selectedNode.get() == target : true;
                if (ready || ++hold > kReleaseWaitFrames) break;
            }
        }
        r.played.path.push_back(p);
        run.Add(InputEvent::Kind::Up, p);
        if (!run.Step()) return Finish(run, r), r;
        from = run.frames();
    }
    int still = 0;
    while (true) {
        if (run.decided()) return Finish(run, r), r;
        long since = run.frames() - from;
        if (Live() && AtRest(run)) {
            if (++still >= kStillFrames && (since >= kSettleMinFrames || m.kind == Move::Kind::Wait)) break;
        } else {
            still = 0;
        }
        if (Live() && since >= kSettleMaxFrames && HandHolds(run.hand(0)) && HandHolds(run.hand(1))) break;
        if (since >= kOutcomeMaxFrames) {
            // Neither at rest nor ended: a dead end for the search.
            r.events = run.events();
            r.end = Played::End::Lose;
            return r;
        }
        run.Step();
    }
    // Something set going by the move (a girder coming in) may be worth waiting for.
    uint64_t before = MotionSignature(run);
    for (int i = 0; i < kMotionFrames; ++i)
        if (!run.Step()) return Finish(run, r), r;
    bool movingNow = MotionSignature(run) != before;
    r.end = Played::End::Rest;
    r.frame = run.frames();
    if (run.hand(0) && run.hand(1)) r.restStretch = Vec2::Distance(Pos(run.hand(0)), Pos(run.hand(1)));
    r.key = Key(run);
    if (wantCandidates) r.candidates = Candidates(run, cx, movingNow);
    r.events = run.events();
    return r;
}

// What a move adds to the way's cost. Shortest: one a move. Comfortable: long
// reaches, rests in the warning zone and let-goes that are not downward cost
// more, so that the way a hint shows is the plain one.
double MoveCost(Route route, const Move& m, Vec2 from, const Played& p) {
    if (route == Route::Shortest) return 1;
    if (m.kind == Move::Kind::Wait) return 0.2;
    double cost = 1;
    Vec2 to = p.played.path.empty() ? from : p.played.path.back();
    double length = 0;
    for (size_t i = 1; i < p.played.path.size(); ++i) length += Vec2::Distance(p.played.path[i - 1], p.played.path[i]);
    cost += 0.4 * std::max(0.0, length - 3.5);
    if (p.end == Played::End::Rest && p.restStretch > Level::kRestNormal) cost += 2;
    if (m.kind == Move::Kind::LetGo && to.y > from.y + 0.1f) cost += 1.5;
    if (m.bend != 0 || m.touch) cost += 0.5;
    return cost;
}

struct Position {
    std::vector<InputEvent> events;
    long frame = 0;
    std::vector<PlayedMove> moves;
    std::vector<long> moveFrames;    // the frame each move began at
    std::vector<size_t> moveEvents;  // how many events were recorded before it
    std::vector<Move> candidates;
};

double Elapsed(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Plays moves from the position reached after `prefix` events at `frame`, with
// a delay first; true when they still win.
bool WinsWithDelay(const Context& cx, const std::vector<InputEvent>& prefix, long frame,
                   const std::vector<PlayedMove>& moves, size_t first, int delay) {
    LevelRun run(cx.setup);
    if (!run.ok()) return false;
    run.Append(prefix);
    if (!run.RunTo(frame + delay)) return run.outcome() == GameController::Outcome::Win;
    for (size_t i = first; i < moves.size(); ++i) {
        Played p = PlayMove(run, moves[i].move, cx, false);
        if (p.end == Played::End::Win) return true;
        if (p.end == Played::End::Lose) return false;
    }
    return false;
}

void Measure(SearchResult& r, const Context& cx, const Position& last, int movesTried) {
    std::vector<bool> used(r.nodes, false);
    for (const auto& pm : r.solution)
        if (pm.move.kind == Move::Kind::Drag && pm.move.node >= 0 && pm.move.node < r.nodes) used[pm.move.node] = true;
    {
        LevelRun run(cx.setup);
        if (run.ok())
            for (int h = 0; h < 2; ++h)
                if (auto* hand = run.hand(h); hand && hand->currentNode) used[hand->currentNode->nodeId] = true;
    }
    r.decoys = static_cast<int>(std::count(used.begin(), used.end(), false));
    r.branching = r.states ? static_cast<double>(movesTried) / r.states : 0;
    if (cx.moving) {
        // The share of small delays before each move after which the rest of
        // the win still works; the tightest move counts.
        double window = 1;
        for (size_t i = 0; i < last.moves.size(); ++i) {
            if (last.moves[i].move.kind == Move::Kind::Wait) continue;
            // The events before move i: those recorded before its first frame.
            long frame = last.moveFrames[i];
            std::vector<InputEvent> prefix(r.events.begin(), r.events.begin() + last.moveEvents[i]);
            int ok = 0, tried = 0;
            for (int d : kDelays) {
                ++tried;
                if (WinsWithDelay(cx, prefix, frame, r.solution, i, d)) ++ok;
            }
            window = std::min(window, static_cast<double>(ok) / tried);
        }
        r.timingWindow = window;
    }
    if (!last.moves.empty() && last.moves.back().move.kind == Move::Kind::LetGo) {
        // How many of the let-go points of the last position win: a fall that
        // wins from one point only asks for a precise release.
        long frame = last.moveFrames.back();
        std::vector<InputEvent> prefix(r.events.begin(), r.events.begin() + last.moveEvents.back());
        std::vector<Move> letGos;
        {
            LevelRun run(cx.setup);
            run.Append(prefix);
            if (run.RunTo(frame))
                for (const Move& m : Candidates(run, cx))
                    if (m.kind == Move::Kind::LetGo) letGos.push_back(m);
        }
        for (const Move& m : letGos) {
            LevelRun run(cx.setup);
            run.Append(prefix);
            if (!run.RunTo(frame)) continue;
            ++r.letGoPoints;
            if (PlayMove(run, m, cx, false).end == Played::End::Win) ++r.letGoWins;
        }
    }
    int drags = 0;
    for (const auto& pm : r.solution)
        if (pm.move.kind != Move::Kind::Wait) ++drags;
    double lostShare = r.firstMoves ? static_cast<double>(r.firstMovesLost) / r.firstMoves : 0;
    double letGoShare = r.letGoPoints ? static_cast<double>(r.letGoWins) / r.letGoPoints : 1;
    r.score = drags + 0.5 * r.decoys + 3 * lostShare + 0.5 * std::log2(1.0 + r.states) + 4 * (1 - r.timingWindow) +
              2 * (1 - letGoShare);
}

}  // namespace

std::string Move::Describe() const {
    const char* h = hand == 0 ? "left" : "right";
    char buf[128];
    switch (kind) {
        case Kind::Drag:
            if (touch)
                std::snprintf(buf, sizeof buf, "%s hand to node %d by way of (%.2f, %.2f)", h, node, point.x, point.y);
            else
                std::snprintf(buf, sizeof buf, "%s hand to node %d%s", h, node,
                              bend == 0 ? "" : (bend < 0 ? " (bent right)" : " (bent left)"));
            break;
        case Kind::LetGo: std::snprintf(buf, sizeof buf, "%s hand let go at (%.2f, %.2f)", h, point.x, point.y); break;
        case Kind::Wait: std::snprintf(buf, sizeof buf, "wait %.1f s", seconds); break;
    }
    return buf;
}

namespace {

// The search proper; positions `depthBound` moves deep are not explored further.
SearchResult Search(const GameSetup& setup, const SearchLimits& limits, size_t depthBound) {
    auto started = std::chrono::steady_clock::now();
    SearchResult r;
    Context cx;
    cx.setup = setup;

    Position root;
    uint64_t rootKey = 0;
    {
        // The start: settled, and watched a while for anything that moves on its own.
        LevelRun run(setup);
        if (!run.ok()) {
            r.error = "the level could not be loaded";
            return r;
        }
        r.nodes = static_cast<int>(run.level()->listNodes.size());
        r.title = run.level()->strTitle;
        cx.falls = FallsCanWin(run);
        for (int f = 0; f < kSettleMaxFrames && !AtRest(run); ++f) run.Step();
        root.frame = run.frames();
        rootKey = Key(run);
        uint64_t sig = MotionSignature(run);
        for (int f = 0; f < kWatchFrames && !run.decided(); ++f) {
            run.Step();
            if (f % kWatchEvery == 0 && MotionSignature(run) != sig) cx.moving = true;
        }
    }
    {
        LevelRun run(setup);
        run.RunTo(root.frame);
        root.candidates = Candidates(run, cx);
    }
    r.moving = cx.moving;

    // Positions by the cost of their way there; among equal costs, the first found.
    struct Entry {
        double cost;
        long order;
        bool operator<(const Entry& o) const { return cost != o.cost ? cost > o.cost : order > o.order; }
    };
    std::vector<Position> positions;
    std::priority_queue<Entry> queue;
    std::unordered_map<uint64_t, double> bestCost{{rootKey, 0}};
    positions.push_back(std::move(root));
    queue.push({0, 0});
    int movesTried = 0;
    bool atStart = true;
    // The best win so far, and the position and move that reached it.
    double winCost = 1e300;
    Position winner;
    Played winning;
    while (!queue.empty() && queue.top().cost < winCost) {
        Entry entry = queue.top();
        queue.pop();
        Position pos = std::move(positions[entry.order]);
        ++r.states;
        for (size_t c = 0; c < pos.candidates.size(); ++c) {
            if (r.states > limits.maxStates || Elapsed(started) > limits.maxSeconds) {
                if (winCost < 1e300) break;
                r.verdict = SearchResult::Verdict::GaveUp;
                r.seconds = Elapsed(started);
                return r;
            }
            Move m = pos.candidates[c];
            LevelRun run(setup);
            run.Append(pos.events);
            if (!run.ok() || !run.RunTo(pos.frame)) continue;
            Vec2 from = m.kind == Move::Kind::Wait ? Vec2() : Pos(run.hand(m.hand));
            Played p = PlayMove(run, m, cx);
            ++movesTried;
            ++r.plays;
            if (atStart && m.bend == 0 && !m.touch) {
                ++r.firstMoves;
                if (p.end == Played::End::Lose) ++r.firstMovesLost;
            }
            if (p.end == Played::End::Lose) {
                // A straight drag that loses may pass a trap: try it bent round either side.
                if (m.kind == Move::Kind::Drag && m.bend == 0 && !m.touch &&
                    std::none_of(pos.candidates.begin(), pos.candidates.end(), [&](const Move& o) {
                        return o.kind == m.kind && o.hand == m.hand && o.node == m.node && o.bend != 0;
                    }))
                    for (int side : {-1, 1}) {
                        Move bent = m;
                        bent.bend = side;
                        pos.candidates.push_back(bent);
                    }
                continue;
            }
            double cost = entry.cost + MoveCost(limits.route, m, from, p);
            if (p.end == Played::End::Win) {
                if (cost < winCost) {
                    winCost = cost;
                    winner = pos;
                    winning = std::move(p);
                }
                // The fewest moves: the first win found is the one.
                if (limits.route == Route::Shortest) break;
                continue;
            }
            if (pos.moves.size() + 1 >= depthBound) continue;
            auto known = bestCost.find(p.key);
            if (known != bestCost.end() && known->second <= cost) continue;
            bestCost[p.key] = cost;
            Position next;
            next.events = std::move(p.events);
            next.frame = p.frame;
            next.moves = pos.moves;
            next.moves.push_back(p.played);
            next.moveFrames = pos.moveFrames;
            next.moveFrames.push_back(pos.frame);
            next.moveEvents = pos.moveEvents;
            next.moveEvents.push_back(pos.events.size());
            next.candidates = std::move(p.candidates);
            positions.push_back(std::move(next));
            queue.push({cost, static_cast<long>(positions.size() - 1)});
        }
        atStart = false;
        if (limits.route == Route::Shortest && winCost < 1e300) break;
    }
    if (winCost < 1e300) {
        Position last = winner;
        last.moves.push_back(winning.played);
        last.moveFrames.push_back(winner.frame);
        last.moveEvents.push_back(winner.events.size());
        r.verdict = SearchResult::Verdict::Win;
        r.solution = last.moves;
        r.events = winning.events;
        r.winTime = winning.outcomeTime;
        Measure(r, cx, last, movesTried);
        r.seconds = Elapsed(started);
        return r;
    }
    r.verdict = SearchResult::Verdict::NoWin;
    r.seconds = Elapsed(started);
    return r;
}

}  // namespace

SearchResult Solve(const GameSetup& setup, const SearchLimits& limits) {
    SearchLimits shortestLimits = limits;
    shortestLimits.route = Route::Shortest;
    SearchResult shortest = Search(setup, shortestLimits, SIZE_MAX);
    if (limits.route == Route::Shortest || shortest.verdict != SearchResult::Verdict::Win) return shortest;
    // The plainest way is looked for among ways a few moves longer than the
    // shortest, for a while; failing that, the shortest is the plainest known.
    SearchLimits plain = limits;
    plain.maxSeconds = std::min(limits.maxSeconds, kPlainestSeconds);
    SearchResult r = Search(setup, plain, shortest.solution.size() + kPlainestExtraMoves);
    if (r.verdict != SearchResult::Verdict::Win) {
        shortest.seconds += r.seconds;
        return shortest;
    }
    r.route = Route::Comfortable;
    r.seconds += shortest.seconds;
    return r;
}

bool ReplayWins(const GameSetup& setup, const std::vector<InputEvent>& events, double* outcomeTime) {
    LevelRun run(setup);
    if (!run.ok()) return false;
    run.Append(events);
    double limit = (events.empty() ? 0 : events.back().t) + 10;
    while (run.time() < limit - 1e-4 && run.Step()) {
    }
    if (outcomeTime && GameController::Instance) *outcomeTime = GameController::Instance->lastOutcomeTime;
    return run.outcome() == GameController::Outcome::Win;
}
