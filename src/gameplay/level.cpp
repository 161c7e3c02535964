/*
 * Runs a level's play: it follows the dragged hand, picks the node it would land on, reacts to how
 * far the arms are stretched, and starts the win test or the fall. A drag goes through StartMove,
 * repeated OnMove calls and StopMove, which share CurrentHandMove and selectedNode. IsMoving
 * splits the work: while it is set OnMove judges the stretch, otherwise FixedUpdate does. Init has
 * to run first, because node selection relies on the ids it hands out.
 */
#include "gameplay/level.h"

#include "gameplay/balloon_handle.h"
#include "gameplay/game_controller.h"
#include "gameplay/hand_controller.h"
#include "gameplay/hand_tutorial.h"
#include "gameplay/node.h"
#include "gameplay/player_controller.h"
#include "level_objects/features/feature.h"
#include "level_objects/pickups/items.h"
#include "level_objects/traps/trap.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "shell/audio/sound_manager.h"
#include "shell/core/utils.h"

HH_COMPONENT(Level, "Level",
             .Field("player", &Level::player, engine::Required)
                 .Field("listNodes", &Level::listNodes, engine::Required)
                 .Field("items", &Level::items)
                 .Field("traps", &Level::traps)
                 .Field("endingFeatures", &Level::endingFeatures)
                 .Field("skeletons", &Level::skeletons)
                 .Field("particles", &Level::particles)
                 .Field("balloonHandle", &Level::balloonHandle)
                 .Field("spItems", &Level::spItems)
                 .Field("spItemActive", &Level::spItemActive)
                 .Field("strTitle", &Level::strTitle)
                 .Field("listLineHint", &Level::listLineHint)
                 .Field("handTutorial", &Level::handTutorial, engine::Required)
                 .Field("finishPos", &Level::finishPos, engine::Required)
                 .Field("winPos", &Level::winPos, engine::Required)
                 .Field("losePos", &Level::losePos, engine::Required)
                 .Field("targetPos", &Level::targetPos, engine::Required));

namespace {
float Distance(const Node& node, const HandController& hand) {
    return engine::PlanarDistance(node.WorldPosition(), hand.WorldPosition());
}
}  // namespace

void Level::After(float seconds, std::function<void(Level&)> step) {
    engine::Handle<Level> self = this;
    tween::DelayedCall(seconds, [self, step = std::move(step)] {
        if (Level* lv = self.get()) step(*lv);
    });
}

HandController* Level::OtherHand(const HandController* hand) const {
    PlayerController* p = player.get();
    if (!p || !hand) return nullptr;
    return hand->handType == HandType::Left ? p->rightHand.get() : p->leftHand.get();
}

// Tests nothing itself: the player and both hands must exist, as FixedUpdate checks before
// calling.
float Level::HandsDistance() const {
    PlayerController* p = player.get();
    return engine::PlanarDistance(p->leftHand->WorldPosition(), p->rightHand->WorldPosition());
}

void Level::Init() {
    if (auto* s = spItems.get()) s->gameObject()->SetActive(false);
    // The icon stays hidden until it has been placed at the controller's ItemPos, which is read
    // when the delay ends, and then fades in.
    After(0.03f, [](Level& lv) {
        auto* s = lv.spItems.get();
        GameController* gc = GameController::Instance;
        if (!s || !gc) return;
        s->transform().SetPosition({gc->ItemPos.x, gc->ItemPos.y, 0});
        Utils::FadeSpriteRenderer(s, 1, true, {});
    });
    // Ids are list indexes, so they are unique within the level and never negative; empty entries
    // leave gaps.
    for (size_t i = 0; i < items.size(); ++i)
        if (auto* it = items[i].get()) it->Id = static_cast<int>(i);
    for (size_t i = 0; i < listNodes.size(); ++i)
        if (auto* n = listNodes[i].get()) n->nodeId = static_cast<int>(i);
    IsMoving = false;
    nTutorial = 0;
}

void Level::FixedUpdate() {
    if (IsMoving) return;
    PlayerController* p = player.get();
    GameController* gc = GameController::Instance;
    if (!p || !gc || !p->leftHand || !p->rightHand) return;

    // Both hands on finish nodes first: the pose test reads three world
    // positions every step and only matters there.
    Node* left = p->leftHand->currentNode.get();
    Node* right = p->rightHand->currentNode.get();
    if (gc->IsLive() && left && right && left->nodeType == NodeType::Finish && right->nodeType == NodeType::Finish &&
        p->IsNomal())
        CheckWin();
    if (IsMoving) return;

    // Resting thresholds: 6.8 is still relaxed, 7.0 gives Max1, 8.0 gives Max2, and exactly 8.5
    // already loses.
    float d = HandsDistance();
    if (d <= kRestNormal) {
        p->SetReadHand(false);
        p->HeadBe();
        return;
    }
    FolowState wanted;
    const char* anim;
    if (d < kRestMax1) {
        wanted = FolowState::Max1;
        anim = "z-lose-max3";
    } else if (d < kRestLose) {
        wanted = FolowState::Max2;
        anim = "z-lose-max4";
    } else {
        // Over-stretched: the arms give way. Once per level play, and only
        // while the hands still hold on, so a fall or an outcome already under
        // way is never turned into a second, contradicting one.
        if (overStretched_ || !gc->IsLive() || !p->leftHand->IsKinematic() || !p->rightHand->IsKinematic()) return;
        overStretched_ = true;
        gc->IsEnding = true;
        p->skeletonHead->state().SetAnimation(0, "z-roi" + std::to_string(engine::Random::Range(1, 4)), false);
        p->SetKimanticAll(false, 5);
        // Captures nothing and asks for the controller when it fires, so the end of the game does
        // not depend on this level still existing.
        tween::DelayedCall(2, [] {
            if (GameController* c = GameController::Instance) c->OnEndGame(false);
        });
        return;
    }
    // Acts only on a change of state; setting the looping animation at every physics step would
    // keep restarting it.
    if (p->folowState == wanted) return;
    p->folowState = wanted;
    p->SetReadHand(true);
    p->skeletonHead->state().SetAnimation(0, anim, true);
}

// The node being left is shown and marked free. With IsMoving set, FixedUpdate stops testing, so
// over-stretching cannot lose the level during a drag.
void Level::StartMove(HandController* hand) {
    CurrentHandMove = hand;
    IsMoving = true;
    if (Node* n = hand->currentNode.get()) {
        n->ShowRender(true);
        n->hasHand = false;
    }
    PlayEffect("sfx_tay_co_gian");
}

// Null takes the focus from all nodes. Nodes are matched by nodeId, not by pointer.
void Level::FocusOnly(const Node* node) {
    for (auto& h : listNodes)
        if (Node* n = h.get()) n->Focus(node && n->nodeId == node->nodeId);
}

void Level::OnMove() {
    HandController* hand = CurrentHandMove.get();
    PlayerController* p = player.get();
    if (!IsMoving || !hand || !p) return;
    // Chosen anew at every drag step, so StopMove lands the hand on the node last focused. The -1
    // for a hand without a node matches no id given by Init.
    selectedNode = GetSelectedNode(hand->currentNode ? hand->currentNode->nodeId : -1);
    FocusOnly(selectedNode.get());

    // Dragging warns earlier than resting: a distance of 7.3 is Max2 here but only Max1 in
    // FixedUpdate. There is no losing branch, as the drag's reach of 7.5 lies below kRestLose.
    float d = HandsDistance();
    if (d < kDragNormal) {
        p->SetReadHand(false);
        p->HeadFolow(hand);
        return;
    }
    if (d < kDragMax1) {
        if (p->folowState != FolowState::Max1) {
            p->folowState = FolowState::Max1;
            p->SetReadHand(true);
            p->skeletonHead->state().SetAnimation(0, "z-lose-max3", true);
        }
        return;
    }
    // The sound sits inside the change test, so it plays on entering Max2 and not at every drag
    // step.
    if (p->folowState != FolowState::Max2) {
        p->folowState = FolowState::Max2;
        p->SetReadHand(true);
        p->skeletonHead->state().SetAnimation(0, "z-lose-max4", true);
        PlayEffect("sfx_keo_tay_dau_2");
    }
}

// Finds the nearest node to the dragged hand that the other hand can also reach. `nodeId` is the
// node the hand came from, which stays allowed even if marked as occupied.
Node* Level::GetSelectedNode(int nodeId) {
    HandController* hand = CurrentHandMove.get();
    HandController* other = OtherHand(hand);
    if (!hand || !other) return nullptr;
    Node* best = nullptr;
    float bestDistance = kPickRadius;
    for (auto& h : listNodes) {
        Node* n = h.get();
        if (!n) continue;
        float dHand = Distance(*n, *hand);
        // The limit shrinks with each find: a node at 0.9 is taken first, then one at 0.5 replaces
        // it. On a tie the earlier one in the list stays.
        if (dHand >= bestDistance) continue;
        if (Distance(*n, *other) >= kReachFromOther) continue;
        if (n->nodeId != nodeId && n->hasHand) continue;
        best = n;
        bestDistance = dHand;
    }
    // A wider second chance for the hand's own node: at 1.3 it is outside the pick radius of 1.2
    // but within 1.5, so the hand goes back instead of falling.
    if (!best && hand->currentNode && Distance(*hand->currentNode, *hand) < kReturnRadius)
        return hand->currentNode.get();
    return best;
}

void Level::StopMove() {
    // Makes a second release without a new StartMove harmless.
    if (!IsMoving) return;
    GameController* gc = GameController::Instance;
    // Besides hiding the hint, StopHint clears IsMove; otherwise the DoHint at the end would
    // return early while a hint is still running.
    if (gc && gc->isHint)
        if (auto* t = handTutorial.get()) t->StopHint();
    IsMoving = false;
    PlayerController* p = player.get();
    p->HeadBe();
    p->SetReadHand(false);
    HandController* hand = CurrentHandMove.get();
    if (!hand) return;

    Node* target = selectedNode.get();
    // No node in range at the last drag step means the hand lets go.
    if (!target) {
        StartFall(hand);
        return;
    }
    engine::Handle<Level> self = this;
    // The win test waits for the landing, kSnapTime later, when the hand is on its node and marked
    // there.
    hand->SwithNode(target, [self] {
        if (Level* lv = self.get()) lv->CheckWin();
    });
    target->ShowRender(false);
    // Cleared so that the next release cannot reuse this choice.
    selectedNode = nullptr;
    FocusOnly(nullptr);
    if (gc && gc->isHint) DoHint();
}

// Timeline from the release: the nodes fade at 0.2 s and the outcome is tested at 1.7 s. Each
// stage goes through After, so the chain ends if the level is destroyed in between.
void Level::StartFall(HandController* hand) {
    player->SetKimanticHandDelay(hand, 3);
    After(0.2f, [](Level& lv) {
        lv.HideAllNode();
        lv.After(1.5f, [](Level& l) { l.CheckWin2(); });
    });
}

void Level::DropHand(HandController* hand) { StartFall(hand); }

// Nodes and balloon fade away, while the item icon disappears at once. The balloon is optional.
void Level::HideAllNode() {
    for (auto& h : listNodes)
        if (Node* n = h.get()) n->FadeOut(1);
    if (auto* s = spItems.get()) s->gameObject()->SetActive(false);
    if (auto* balloon = balloonHandle.get())
        Utils::FadeSpriteRenderer(balloon->GetComponent<engine::SpriteRenderer>(), 0.2f, false, {});
}

void Level::OnHint() { DoHint(); }

// Shows the next unused hint line and moves on, so each line is offered once per Init; after the
// last one, or while a hint is running, the call does nothing.
void Level::DoHint() {
    HandTutorial* tutorial = handTutorial.get();
    if (!tutorial || nTutorial >= static_cast<int>(listLineHint.size()) || tutorial->IsMove) return;
    tutorial->Hint(listLineHint[nTutorial].get());
    ++nTutorial;
}

// Without a collected picture the icon keeps the sprite it has.
void Level::ShowItemCollected() {
    if (auto* s = spItems.get(); s && !spItemActive.empty()) s->SetSprite(spItemActive);
}
