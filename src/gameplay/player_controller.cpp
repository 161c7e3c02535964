/*
 * Draws the character's arms, turns its head towards the dragged hand, answers the level's
 * questions about hands and body, and swaps the character for a pose at the end. Every frame,
 * Update takes the anchor and body positions and feeds them to the line, the hand's rotation and
 * the edge collider of each arm. The head changes animation when folowState changes, so that state
 * must stay in step with what is playing. At an outcome the level first lets the hands fall, then
 * calls one of the pose methods, which fade the character out and the pose in.
 */
#include "gameplay/player_controller.h"

#include <cmath>

#include "gameplay/game_controller.h"
#include "gameplay/hand_controller.h"
#include "gameplay/level.h"
#include "gameplay/node.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "shell/audio/sound_manager.h"
#include "shell/core/motion.h"

namespace {
// Listed in the order of the enum's values, 0 to 6; a new state needs its name at the same
// position.
const bool kFolowStateNames =
    (engine::DeclareEnum<FolowState>({"Normal", "UpLeft", "DownLeft", "UpRight", "DownRight", "Max1", "Max2"}), true);

engine::Vec2 Pos(const engine::GameObject* o) { return o->transform().position().xy(); }

// The arm's two points, written in place when the line already has two.
void SetLine(engine::LineRenderer& arm, engine::Vec2 a, engine::Vec2 b) {
    if (arm.positionCount() != 2) {
        arm.SetPositions({engine::Vec3(a, 0), engine::Vec3(b, 0)});
        return;
    }
    arm.SetPosition(0, engine::Vec3(a, 0));
    arm.SetPosition(1, engine::Vec3(b, 0));
}
}  // namespace

HH_COMPONENT(PlayerController, "PlayerController",
             .Field("character", &PlayerController::character, engine::Required)
                 .Field("leftHand", &PlayerController::leftHand, engine::Required)
                 .Field("rightHand", &PlayerController::rightHand, engine::Required)
                 .Field("leftRender", &PlayerController::leftRender, engine::Required)
                 .Field("rightRender", &PlayerController::rightRender, engine::Required)
                 .Field("anim", &PlayerController::anim, engine::Required)
                 .Field("skeletonHead", &PlayerController::skeletonHead, engine::Required)
                 .Field("leftEdgeCollider2D", &PlayerController::leftEdgeCollider2D, engine::Required)
                 .Field("rightEdgeCollider2D", &PlayerController::rightEdgeCollider2D, engine::Required)
                 .Field("body", &PlayerController::body, engine::Required)
                 .Field("nodeLeftHand", &PlayerController::nodeLeftHand, engine::Required)
                 .Field("nodeRightHand", &PlayerController::nodeRightHand, engine::Required)
                 .Field("normal", &PlayerController::normal)
                 .Field("read", &PlayerController::read));

void PlayerController::Start() {
    folowState = FolowState::Normal;
    anim->gameObject()->SetActive(false);
    character->SetActive(true);
    // The arm colliders stay off until Update has given them their first real points, so that
    // nothing touches an arm at its template position.
    leftEdgeCollider2D->SetEnabled(false);
    rightEdgeCollider2D->SetEnabled(false);
    // A handle rather than `this`, because the character may be destroyed before the delay is
    // over.
    engine::Handle<PlayerController> self = this;
    tween::DelayedCall(0.5f, [self] {
        if (auto* p = self.get()) p->PlayHead(true);
    });
}

void PlayerController::DrawArm(engine::GameObject* anchor, engine::GameObject* hand, engine::GameObject* body,
                               engine::LineRenderer* arm) {
    if (!anchor || !hand || !body) return;
    // A temporary writer for callers that keep none of their own, such as PlayerView.
    PoseWriter once;
    DrawArm(Pos(anchor), Pos(body), hand, arm, once);
}

void PlayerController::DrawArm(engine::Vec2 a, engine::Vec2 b, engine::GameObject* hand, engine::LineRenderer* arm,
                               PoseWriter& handPose) {
    engine::Vec2 along = a - b;
    // Very short arms have no steady direction, so within 0.5 of the body the hand keeps its
    // rotation.
    if (along.Length() > 0.5f) {
        // Local up along the arm, away from the body.
        float angle = std::atan2(along.y, along.x) * engine::kRad2Deg - 90.0f;
        // Taking off 90 degrees turns an angle measured from the x axis into one measured from
        // local up: an anchor straight above the body gives 90 - 90 = 0, one straight to its right
        // gives 0 - 90 = -90.
        handPose.SetRotation(hand->transform(), angle);
    }
    if (arm) SetLine(*arm, a, b);
}

engine::Vec3 PlayerController::BodyPosition() const { return body->transform().position(); }

// Without a hand the line is left alone, but the collider still follows anchor and body.
void PlayerController::UpdateArm(engine::GameObject* anchor, HandController* hand, engine::LineRenderer* arm,
                                 engine::EdgeCollider2D* edge, PoseWriter& handPose) {
    engine::GameObject* b = body.get();
    if (!anchor || !b) return;
    if (hand) DrawArm(Pos(anchor), BodyPosition().xy(), hand->gameObject(), arm, handPose);
    // Read again: the hand may have turned.
    if (edge) edge->SetPoints({Pos(anchor), BodyPosition().xy()});
}

void PlayerController::Update() {
    UpdateArm(nodeLeftHand.get(), leftHand.get(), leftRender.get(), leftEdgeCollider2D.get(), leftHandPose_);
    UpdateArm(nodeRightHand.get(), rightHand.get(), rightRender.get(), rightEdgeCollider2D.get(), rightHandPose_);
    // Comes after both UpdateArm calls, so the colliders that Start switched off are enabled with
    // current points.
    for (auto* edge : {leftEdgeCollider2D.get(), rightEdgeCollider2D.get()})
        if (edge && !edge->enabled()) edge->SetEnabled(true);
}

void PlayerController::SetReadHand(bool active) {
    const engine::LineMaterial& material = active ? read : normal;
    for (auto* arm : {leftRender.get(), rightRender.get()})
        if (arm) arm->SetMaterial(material);
}

// The base is "z-04", and the state adds the direction. Normal, Max1 and Max2 have no case of
// their own and share "z-04-be".
std::string PlayerController::GetHeadAnimnationName() const {
    std::string name = "z-0" + std::to_string(4);
    switch (folowState) {
        case FolowState::UpLeft: return name + "-up-left";
        case FolowState::DownLeft: return name + "-down-left";
        case FolowState::UpRight: return name + "-up-right";
        case FolowState::DownRight: return name + "-down-right";
        default: return name + "-be";
    }
}

void PlayerController::PlayHead(bool loop) {
    if (auto* head = skeletonHead.get()) head->state().SetAnimation(0, GetHeadAnimnationName(), loop);
}

// Picks one of four directions: left or right of the body, and down when the hand is at least 1
// below the head. With the head at y = 2, a hand at y = 1 is down and one at y = 1.5 is up.
void PlayerController::HeadFolow(HandController* handmove) {
    GameController* gc = GameController::Instance;
    if (!GameController::Live() || !gc->level || !gc->level->IsMoving || !handmove) return;
    engine::Vec2 hand = handmove->WorldPosition().xy();
    bool left = hand.x < BodyPosition().x;
    bool down = hand.y - skeletonHead->transform().position().y <= -1;
    FolowState wanted = left ? (down ? FolowState::DownLeft : FolowState::UpLeft)
                             : (down ? FolowState::DownRight : FolowState::UpRight);
    // Setting the same animation again would restart it from its first frame on every call while
    // the hand is dragged.
    if (folowState == wanted) return;
    folowState = wanted;
    PlayHead(true);
}

// Returns the head to rest. The early return keeps a resting head's loop from restarting.
void PlayerController::HeadBe() {
    if (folowState == FolowState::Normal) return;
    folowState = FolowState::Normal;
    PlayHead(true);
}

// True when the body hangs at ease between the hands: each hand closer than 3, the body more than
// 0.3 below their midpoint and less than 1 away from it. Hands at (-1, 2) and (1, 2) with the body
// at (0, 1.2) pass, as the body is 0.8 below the midpoint; at (0, 1.8) it is too high and fails.
bool PlayerController::IsNomal() const {
    engine::Vec2 L = leftHand->WorldPosition().xy(), R = rightHand->WorldPosition().xy(), B = BodyPosition().xy();
    engine::Vec2 M = (L + R) * 0.5f;
    if (engine::Vec2::Distance(L, B) >= 3 || engine::Vec2::Distance(R, B) >= 3) return false;
    if (!(B.y < M.y - 0.3f)) return false;
    if (engine::Vec2::Distance(B, M) >= 1) return false;
    // Either hand may be the left one on screen, so crossed arms pass too. The body must be
    // strictly between them, which fails when both hands share one x.
    return (L.x < B.x && B.x < R.x) || (R.x < B.x && B.x < L.x);
}

// The bound is exclusive: a body exactly 3.5 away has not won.
bool PlayerController::hasWin(engine::Vec2 finishPos) const {
    return engine::Vec2::Distance(BodyPosition().xy(), finishPos) < 3.5f;
}

bool PlayerController::HasFinishNode() const {
    Node* l = leftHand->currentNode.get();
    Node* r = rightHand->currentNode.get();
    if (!l || !l->hasHand) return false;
    return l->nodeType == NodeType::Finish || (r && r->nodeType == NodeType::Finish);
}

// Looks at the left hand first, and counts a hand when its node is also marked as held. Null means
// that no hand holds the node.
HandController* PlayerController::GetHandInNode(int nodeId) const {
    for (HandController* h : {leftHand.get(), rightHand.get()}) {
        Node* n = h ? h->currentNode.get() : nullptr;
        if (n && n->hasHand && n->nodeId == nodeId) return h;
    }
    return nullptr;
}

// Makes the hand a dynamic body, so that gravity, scaled by gravityScale, pulls it down.
void PlayerController::LetGo(HandController* hand, float gravityScale) {
    if (hand) hand->SetRigidbodyKinematic(false, gravityScale);
}

// Drops both hands in the same frame. The unnamed bool is ignored: whatever is passed, the hands
// are released.
void PlayerController::SetKimanticAll(bool, float gravityScale) {
    PlayEffect("sfx_roi_xuong_dich");
    LetGo(leftHand.get(), gravityScale);
    LetGo(rightHand.get(), gravityScale);
}

// Chooses at random which hand slips first: an odd number takes the right one, an even number the
// left. The bool is ignored here as well.
void PlayerController::SetKimantic(bool, float gravityScale) {
    bool rightFirst = engine::Random::Range(0, 9) % 2 == 1;
    HandController* first = rightFirst ? rightHand.get() : leftHand.get();
    SetKimanticHandDelay(first, gravityScale);
}

void PlayerController::SetKimanticHandDelay(HandController* hand, float gravityScale) {
    LetGo(hand, gravityScale);
    // The remaining hand is kept as a handle, since it may be gone when the delayed call runs 0.2
    // s later. The falling sound waits for this second hand, because until then the character
    // still hangs by it.
    engine::Handle<HandController> other = hand == leftHand.get() ? rightHand : leftHand;
    tween::DelayedCall(0.2f, [other, gravityScale] {
        PlayEffect("sfx_roi_xuong_dich");
        if (auto* h = other.get()) h->SetRigidbodyKinematic(false, gravityScale);
    });
}

// Common to the win, lose and trap poses. The pose is moved into place before SwithObject makes it
// visible. The arm lines are hidden at once, as the fades cover sprites and skeletons but not line
// renderers.
void PlayerController::ShowPose(engine::Vec2 pos, const std::string& animatinName, bool loop, bool flip) {
    anim->transform().SetPosition({pos.x, pos.y, 0});
    leftRender->gameObject()->SetActive(false);
    rightRender->gameObject()->SetActive(false);
    engine::Handle<engine::GameObject> ch = character;
    // The character is switched off when the pose has finished fading in, so both can be seen
    // during the cross-fade.
    SwithObject(motion::Fade(0.25f), [ch] {
        if (auto* c = ch.get()) c->SetActive(false);
    });
    // A pose shown away from where the body is (it has fallen, or was thrown)
    // replaces the character at once: a fading copy elsewhere reads as a ghost.
    if (body && engine::Vec2::Distance(body->transform().position().xy(), pos) > kCrossFadeDistance)
        character->SetActive(false);
    if (flip) {
        // Negates the current x scale instead of setting a fixed one, which keeps the template's
        // size. A second flipped pose on the same object would turn it back, so this expects one
        // pose per level play.
        engine::Vec3 s = anim->transform().localScale();
        anim->transform().SetLocalScale({-s.x, s.y, s.z});
    }
    SetAnimation(animatinName, loop);
}

void PlayerController::DoWin(engine::Vec2 pos, const std::string& n, bool loop, bool flip) {
    ShowPose(pos, n, loop, flip);
}
void PlayerController::DoLose(engine::Vec2 pos, const std::string& n, bool loop, bool flip) {
    ShowPose(pos, n, loop, flip);
}
void PlayerController::DoloseTrap(engine::Vec2 pos, const std::string& n, bool loop, bool flip) {
    ShowPose(pos, n, loop, flip);
}

// Fades out the character's sprites and skeletons while the pose's skeletons fade in over the same
// time, then runs `action`.
void PlayerController::SwithObject(float time, std::function<void()> action) {
    for (auto* sprite : character->GetComponentsInChildren<engine::SpriteRenderer>())
        FadeSpriteRenderer(sprite, time, false, {});
    for (auto* sk : character->GetComponentsInChildren<skeleton::SkeletonAnimation>())
        FadeSkeletonAnimation(sk, time, false, {});
    anim->gameObject()->SetActive(true);
    auto poses = anim->gameObject()->GetComponentsInChildren<skeleton::SkeletonAnimation>();
    for (size_t i = 0; i < poses.size(); ++i) {
        engine::Color c = poses[i]->color();
        // Made transparent before the fade starts, so that the pose does not flash at full opacity
        // for a frame.
        poses[i]->SetColor({c.r, c.g, c.b, 0});
        // The action goes with the last skeleton's fade, so it runs once however many there are:
        // with three, the one at i = 2 carries it.
        FadeSkeletonAnimation(poses[i], time, true, i + 1 == poses.size() ? action : std::function<void()>{});
    }
}

// Fades alpha from 1 to 0, or from 0 to 1, whatever the sprite's alpha was before. Red, green and
// blue are taken once at the start, so a tint set during the fade is overwritten at the next step.
void PlayerController::FadeSpriteRenderer(engine::SpriteRenderer* render, float duration, bool fadeIn,
                                          std::function<void()> action) {
    if (!render) return;
    engine::Color c = render->color();
    engine::Handle<engine::SpriteRenderer> h = render;
    tween::To<float>(fadeIn ? 0.0f : 1.0f, fadeIn ? 1.0f : 0.0f, duration,
                     [h, c](float v) {
                         if (auto* r = h.get()) r->SetColor({c.r, c.g, c.b, v});
                     })
        .SetTarget(render->gameObject())
        .OnComplete(std::move(action));
}

// Works like the sprite fade but reads the colour again at each step, so a tint changed meanwhile
// is kept and alpha alone is driven.
void PlayerController::FadeSkeletonAnimation(skeleton::SkeletonAnimation* sk, float duration, bool fadeIn,
                                             std::function<void()> action) {
    if (!sk) return;
    engine::Handle<skeleton::SkeletonAnimation> h = sk;
    tween::To<float>(fadeIn ? 0.0f : 1.0f, fadeIn ? 1.0f : 0.0f, duration,
                     [h](float v) {
                         if (auto* s = h.get()) {
                             engine::Color c = s->color();
                             s->SetColor({c.r, c.g, c.b, v});
                         }
                     })
        .SetTarget(sk->gameObject())
        .OnComplete(std::move(action));
}

void PlayerController::SetAnimation(const std::string& animatinName, bool loop) {
    anim->state().SetAnimation(0, animatinName, loop);
}
