// The ending features of levels 35 to 42 after each way a level play ends,
// read from what they show: the recorded win, the recorded missed fall, an
// over-stretch, the goal reached with a pickup left, and the body caught by a
// trap that shows the features' lose states (spikes) or one that leaves them
// (thorns).
#include <map>
#include <sstream>

#include "gameplay/trap_world.h"
#include "level_objects/features/character_features.h"
#include "level_objects/features/feature_swith.h"
#include "level_objects/features/scenery_features.h"
#include "level_objects/pickups/items.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/skeleton/skeleton_animation.h"

namespace {

// Win and MissedFall replay a recorded file, PickupLeft replays the winning file with an extra
// item in the level, and the other three are staged by EndBy without a recording.
enum class End { Win, MissedFall, OverStretch, PickupLeft, Spikes, Thorns };

const char* Name(End e) {
    switch (e) {
        case End::Win: return "Win";
        case End::MissedFall: return "MissedFall";
        case End::OverStretch: return "OverStretch";
        case End::PickupLeft: return "PickupLeft";
        case End::Spikes: return "Spikes";
        case End::Thorns: return "Thorns";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new End is given no name.
    return "?";
}

// Reads the object's own flag, not its parents', and takes a null reference as not shown, so a
// part left unset reads like a hidden one.
bool On(const engine::GameObject* o) { return o && o->activeSelf(); }
bool On(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
// Shown, and not faded out.
bool Seen(const engine::SpriteRenderer* s) { return On(s) && s->color().a > 0.5f; }

// The animation now on track 0, or "-" when there is no skeleton or nothing is on that track.
std::string Anim(skeleton::SkeletonAnimation* s) {
    auto entry = s ? s->state().GetCurrent(0) : nullptr;
    return entry ? std::string(entry->animationName()) : "-";
}

// The names of the shown parts, joined by "+".
std::string Shown(std::initializer_list<std::pair<const char*, bool>> parts) {
    std::string out;
    for (auto& [name, on] : parts)
        if (on) out += (out.empty() ? "" : "+") + std::string(name);
    // A word for the empty case keeps it visible in the expected strings: a lost level 38 reads
    // "lose nothing", with both bay parts hidden.
    return out.empty() ? "nothing" : out;
}

// Turns what the features show into short text that can be compared with a table. Start boots a
// level and notes where the movable skeletons stand, EndBy brings the play to an outcome, and
// Describe and Activated then read the result.
class Features : public TrapWorld {
protected:
    void Start(int lv) {
        Boot(lv);
        // Positions must be noted before any feature reacts, since Moved measures from them.
        // Assigning by key also overwrites an entry of an earlier Start if a new skeleton gets the
        // same address.
        for (auto& f : level()->endingFeatures)
            if (auto* s = SkeletonOf(f.get())) start_[s] = s->transform().position().xy();
    }

    // Only these two kinds have their movement tracked; for the others null comes back and Start
    // stores nothing.
    static skeleton::SkeletonAnimation* SkeletonOf(Feature* f) {
        if (auto* j = dynamic_cast<FeatureJump*>(f)) return j->skeleton.get();
        if (auto* p = dynamic_cast<FeaturePolice*>(f)) return p->skeleton.get();
        return nullptr;
    }

    // How far a feature's skeleton has been moved since the level was loaded.
    std::string Moved(skeleton::SkeletonAnimation* s) const {
        auto it = start_.find(s);
        // No text is added for a skeleton that is missing or was not noted, so the description is
        // then the animation name alone.
        if (!s || it == start_.end()) return "";
        engine::Vec2 d = s->transform().position().xy() - it->second;
        // Shifts under a thousandth of a unit count as standing still, so rounding does not add a
        // "moved" to the text.
        if (d.Length() < 1e-3f) return "";
        // A stream prints six significant digits by default, so a shift of -3.0000002 still reads
        // "-3" and matches the table.
        std::ostringstream out;
        out << " moved(" << d.x << "," << d.y << ")";
        return out.str();
    }

    // Finds the kind by trying casts in turn. The words produced here are the ones kCases and the
    // waiting list spell out, so a change to either side needs the same change in the other.
    std::string Describe(Feature* f) const {
        if (auto* e = dynamic_cast<FeatureEnd*>(f))
            return Shown({{"be", On(e->be.get())}, {"active", On(e->active.get())}, {"lose", On(e->lose.get())}});
        if (auto* g = dynamic_cast<FeatureGirl*>(f)) return Anim(g->skeleton.get());
        if (auto* j = dynamic_cast<FeatureJump*>(f)) return Anim(j->skeleton.get()) + Moved(j->skeleton.get());
        if (auto* p = dynamic_cast<FeaturePolice*>(f)) return Anim(p->skeleton.get()) + Moved(p->skeleton.get());
        // The animation counts only while the skeleton is shown. Once it is hidden the text is
        // "gone", with "+phu" if that part is on, as in the lost rows of level 42.
        if (auto* t = dynamic_cast<FeatureTheft*>(f))
            return On(t->skeleton.get()) ? Anim(t->skeleton.get())
                                         : "gone" + std::string(On(t->phu.get()) ? "+phu" : "");
        if (auto* c = dynamic_cast<FeatureCamel*>(f))
            return Anim(c->skeleton.get()) + " " + Shown({{"bay", On(c->bay.get())}, {"bayWin", On(c->bayWin.get())}});
        // Uses Seen rather than On, because a sprite can stay active while faded out; at an alpha
        // of 0.5 or less it is left out of the text.
        if (auto* m = dynamic_cast<FeatureMouse*>(f))
            return Shown({{"render", Seen(m->render.get())},
                          {"renderActive", Seen(m->renderActive.get())},
                          {"mouse", Seen(m->mouseRender.get())},
                          {"ball", Seen(m->ballRender.get())},
                          {"ballActive", Seen(m->ballActive.get())}});
        // A skeleton's animation is named only while its own object is on. The waiting text "be"
        // therefore also says that neither skeleton is switched on.
        if (auto* r = dynamic_cast<FeatureRabbit5*>(f)) {
            std::string s = Shown(
                {{"be", On(r->be.get())}, {"active", On(r->active.get())}, {"lose", On(r->lose.get())}});
            if (On(r->skeleton.get())) s += " " + Anim(r->skeleton.get());
            if (On(r->skeleton2.get())) s += " " + Anim(r->skeleton2.get());
            return s;
        }
        if (auto* w = dynamic_cast<FeatureSwith*>(f))
            return Shown({{"shut", On(w->render.get())}, {"open", On(w->renderOpen.get())}});
        // A kind without a branch above gives this text, which matches no expected string and so
        // fails the test.
        return "unknown feature";
    }

    // Every feature of the level, in list order, joined by " | ".
    std::string Describe() const {
        std::string out;
        // Level 42 has two features and reads "police-be | thief-be" while waiting.
        for (auto& f : level()->endingFeatures) out += (out.empty() ? "" : " | ") + Describe(f.get());
        return out;
    }

    std::vector<bool> Activated() const {
        std::vector<bool> out;
        for (auto& f : level()->endingFeatures) out.push_back(f->isActivated);
        return out;
    }

    // Replays a recorded run until the level play has an outcome.
    void Replay(const std::string& name) {
        // A failed ASSERT leaves only this function; the caller carries on, and its own checks run
        // on a play without an outcome.
        ASSERT_TRUE(PlayRecording(name, [&] { return Ended(); })) << name << " reached no outcome";
    }

    // Ends the level play the given way and stops at its outcome, before the
    // replay of a lost level rebuilds it.
    void EndBy(int lv, End how) {
        switch (how) {
            case End::Win: Replay("level_" + std::to_string(lv) + "_win.jsonl"); break;
            case End::MissedFall: Replay("level_" + std::to_string(lv) + "_lose.jsonl"); break;
            case End::PickupLeft: {
                // A pickup nobody can reach: the goal then loses.
                auto* pickup = engine::CreateObject("Unreachable pickup", level()->gameObject());
                // The item has to be in the level's list before the replay starts, so that the run
                // which normally wins reaches the goal with something still uncollected.
                level()->items.push_back(pickup->AddComponent<Items>());
                Replay("level_" + std::to_string(lv) + "_win.jsonl");
                break;
            }
            case End::Spikes:
            case End::Thorns: {
                // Out of the way of the recorded drags: only this touch counts.
                Trap* trap = Place(how == End::Spikes ? "Spikes" : "Thorns", {0, -30});
                ASSERT_NE(trap, nullptr);
                // The touch is delivered by calling the handler directly, so the trap can stay far
                // from the body. The outcome follows some frames later, hence the wait.
                trap->OnTriggerEnter2D(*BodyCollider());
                ASSERT_TRUE(RunUntil([&] { return Ended(); }, 5));
                break;
            }
            case End::OverStretch: {
                // The right hand's node is carried away; the resting hand rides along.
                Node* n = right()->currentNode.get();
                engine::Vec2 l = Pos(left());
                // The node lands 9 units to the right of the left hand at the same height: with
                // the left hand at x = -2 it goes to x = 7.
                n->transform().SetPosition({l.x + 9, l.y, 0});
                ASSERT_TRUE(RunUntil([&] { return Ended(); }, 4));
                break;
            }
        }
    }

    // Where each tracked skeleton stood at Start. The pointers serve only as keys and are not
    // followed.
    std::map<const skeleton::SkeletonAnimation*, engine::Vec2> start_;
};

// One row of the table: a level, a way to end it, and what must be seen afterwards.
struct Case {
    int level;
    End end;
    GameController::Outcome outcome;
    std::string shows;  // Describe() once the outcome arrives
};

// Names the row in gtest's output, for example "level 37 Spikes", since the suite gives its cases
// plain indices.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << "level " << c.level << " " << Name(c.end); }

class FeatureOutcome : public Features, public ::testing::WithParamInterface<Case> {};

TEST_P(FeatureOutcome, ShowsItsState) {
    const Case& c = GetParam();
    Start(c.level);
    // Taken before the ending, so an untold feature can be compared with its own earlier state and
    // not just with the table.
    std::string waiting = Describe();
    EndBy(c.level, c.end);
    EXPECT_EQ(gc()->lastOutcome, c.outcome);
    EXPECT_EQ(Describe(), c.shows);
    // The over-stretch and the thorns leave the features waiting: they tell them nothing.
    bool told = c.end != End::OverStretch && c.end != End::Thorns;
    // A feature that reacted has cleared its flag and one that was not told still has it. On level
    // 37 this alone separates the two, since waiting and lost both show "render+ball".
    for (bool activated : Activated()) EXPECT_EQ(activated, !told);
    if (!told) {
        EXPECT_EQ(Describe(), waiting);
    }
}

using O = GameController::Outcome;
// Six endings for each of the eight levels. On level 41 PickupLeft shows "open" although it loses,
// because it replays the winning drags, which flip the switch. On level 39 winning and losing both
// move the kitten down by 3; on level 42 the police move only on a win.
const Case kCases[] = {
    {35, End::Win, O::Win, "active"},
    {35, End::MissedFall, O::Lose, "lose"},
    {35, End::Spikes, O::Lose, "lose"},
    {35, End::OverStretch, O::Lose, "be"},
    {35, End::Thorns, O::Lose, "be"},
    {35, End::PickupLeft, O::Lose, "lose"},
    {36, End::Win, O::Win, "girl-win"},
    {36, End::MissedFall, O::Lose, "girl-lose"},
    {36, End::Spikes, O::Lose, "girl-lose"},
    {36, End::OverStretch, O::Lose, "girl-be"},
    {36, End::Thorns, O::Lose, "girl-be"},
    {36, End::PickupLeft, O::Lose, "girl-lose"},
    {37, End::Win, O::Win, "renderActive+mouse+ballActive"},
    {37, End::MissedFall, O::Lose, "render+ball"},
    {37, End::Spikes, O::Lose, "render+ball"},
    {37, End::OverStretch, O::Lose, "render+ball"},
    {37, End::Thorns, O::Lose, "render+ball"},
    {37, End::PickupLeft, O::Lose, "render+ball"},
    {38, End::Win, O::Win, "win bayWin"},
    {38, End::MissedFall, O::Lose, "lose nothing"},
    {38, End::Spikes, O::Lose, "lose nothing"},
    {38, End::OverStretch, O::Lose, "be bay"},
    {38, End::Thorns, O::Lose, "be bay"},
    {38, End::PickupLeft, O::Lose, "lose nothing"},
    {39, End::Win, O::Win, "kitten-win moved(0,-3)"},
    {39, End::MissedFall, O::Lose, "kitten-lose moved(0,-3)"},
    {39, End::Spikes, O::Lose, "kitten-lose moved(0,-3)"},
    {39, End::OverStretch, O::Lose, "kitten-be"},
    {39, End::Thorns, O::Lose, "kitten-be"},
    {39, End::PickupLeft, O::Lose, "kitten-lose moved(0,-3)"},
    {40, End::Win, O::Win, "active z-05-1-win"},
    {40, End::MissedFall, O::Lose, "lose z-05-1-lose"},
    {40, End::Spikes, O::Lose, "lose z-05-1-lose"},
    {40, End::OverStretch, O::Lose, "be"},
    {40, End::Thorns, O::Lose, "be"},
    {40, End::PickupLeft, O::Lose, "lose z-05-1-lose"},
    // The win opens the switch by hand; the recorded fall never touches it.
    {41, End::Win, O::Win, "open"},
    {41, End::MissedFall, O::Lose, "shut"},
    {41, End::Spikes, O::Lose, "shut"},
    {41, End::OverStretch, O::Lose, "shut"},
    {41, End::Thorns, O::Lose, "shut"},
    {41, End::PickupLeft, O::Lose, "open"},
    {42, End::Win, O::Win, "police-win moved(4,0) | thief-win"},
    {42, End::MissedFall, O::Lose, "police-lose | gone+phu"},
    {42, End::Spikes, O::Lose, "police-lose | gone+phu"},
    {42, End::OverStretch, O::Lose, "police-be | thief-be"},
    {42, End::Thorns, O::Lose, "police-be | thief-be"},
    {42, End::PickupLeft, O::Lose, "police-lose | gone+phu"},
};

INSTANTIATE_TEST_SUITE_P(Levels, FeatureOutcome, ::testing::ValuesIn(kCases));

// Checks the starting point the table relies on: the text of an untold feature there is the same
// as the one listed here.
TEST_F(Features, WaitingStatesWhenTheLevelIsLoaded) {
    const std::pair<int, const char*> waiting[] = {
        {35, "be"},        {36, "girl-be"}, {37, "render+ball"}, {38, "be bay"},
        {39, "kitten-be"}, {40, "be"},      {41, "shut"},        {42, "police-be | thief-be"}};
    for (auto [lv, shows] : waiting) {
        Start(lv);
        EXPECT_EQ(Describe(), shows) << "level " << lv;
        for (bool activated : Activated()) EXPECT_TRUE(activated) << "level " << lv;
        // Each Start boots a whole game, so the previous one has to be taken down first. gtest
        // calls TearDown again after the body, which makes two calls in a row for the last level.
        TearDown();
    }
}

TEST_F(Features, EveryKindStoresItsType) {
    Start(42);
    // The casts depend on list order: on level 42 the police come first and the thief second.
    auto* police = dynamic_cast<FeaturePolice*>(level()->endingFeatures[0].get());
    auto* thief = dynamic_cast<FeatureTheft*>(level()->endingFeatures[1].get());
    ASSERT_TRUE(police && thief);
    EXPECT_EQ(police->featureType, FeatureType::Police);
    EXPECT_EQ(thief->featureType, FeatureType::Girl) << "the thief files itself with the girls";
    EXPECT_EQ(police->skeleton->timeScale, 1);
}

TEST_F(Features, ASecondReactionRepeatsTheStateChange) {
    Start(39);
    auto* kitten = dynamic_cast<FeatureJump*>(level()->endingFeatures[0].get());
    ASSERT_TRUE(kitten);
    kitten->Deactivate();
    kitten->ActiveFeature();
    // Each reaction moves the kitten down by 3, and the distance is measured from Start, so -3 and
    // -3 give -6. The animation is that of the later call.
    EXPECT_EQ(Describe(), "kitten-win moved(0,-6)") << "no call tests the flag first";
    EXPECT_FALSE(kitten->isActivated);
    kitten->Enable(true);
    EXPECT_TRUE(kitten->isActivated);
}

TEST_F(Features, TheFlowerFadesInWhenWon) {
    Start(35);
    auto* flower = dynamic_cast<FeatureEnd*>(level()->endingFeatures[0].get());
    ASSERT_TRUE(flower);
    // Fetched while the active part is still hidden, as this level waits showing only "be".
    auto* bloom = flower->active->GetComponentInChildren<engine::SpriteRenderer>(true);
    flower->ActiveFeature();
    EXPECT_TRUE(On(flower->active.get()));
    EXPECT_LT(bloom->color().a, 0.05f) << "it starts transparent";
    // Halfway through the 0.2 s fade. The wide bounds only ask that the fade is under way, not
    // which curve it follows.
    RunSeconds(0.1f);
    EXPECT_GT(bloom->color().a, 0.2f);
    EXPECT_LT(bloom->color().a, 0.95f);
    // Brings the total to 0.25 s, just past the end of the fade.
    RunSeconds(0.15f);
    EXPECT_FLOAT_EQ(bloom->color().a, 1) << "fully shown after 0.2 s";
}

}  // namespace
