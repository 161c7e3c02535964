/*
 * Drives the animated trap characters through their waiting, catching and beaten states. Awake
 * sets the trap type and, for the kinds built on CharacterTrap, starts the waiting animation;
 * ActiveTrap moves on to the catch and Deactivate to the beaten pose. Pause freezes a skeleton by
 * setting its timeScale to 0, so a later state that should move has to set it back to 1. Each
 * override calls the Trap version first, which keeps isActivated right.
 */
#include "level_objects/traps/character_traps.h"

#include "platform/engine/render/sprite_renderer.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "shell/core/utils.h"

namespace {
constexpr float kLoseDelay = 0.5f;
constexpr float kCoverFade = 0.2f, kHatFade = 0.2f;

// Adds the fields of CharacterTrap to those from DeclareTrap. The caller appends the fields of its
// own class and finishes with Done().
template <class T>
engine::ComponentDecl<T> DeclareCharacter(const char* name) {
    return std::move(DeclareTrap<T>(name)
                         .Field("skeleton", &CharacterTrap::skeleton, engine::Required)
                         .Field("animBe", &CharacterTrap::animBe)
                         .Field("animLose", &CharacterTrap::animLose)
                         .Field("animWin", &CharacterTrap::animWin));
}

void SetActive(engine::GameObject* o, bool active) {
    if (o) o->SetActive(active);
}
}  // namespace

// The comma operator runs the declarations in order during static initialisation and leaves true
// as the value; the variable exists to give them a place to run.
static const bool kCharacterTrapsRegistered =
    (DeclareTrap<TrapSpider>("TrapSpider").Field("skeleton", &TrapSpider::skeleton, engine::Required).Done(),
     DeclareCharacter<TrapTeacher>("TrapTeacher").Done(),
     DeclareCharacter<TrapFather>("TrapFather").Field("hide", &TrapFather::hide).Done(),
     DeclareCharacter<TrapSercurity>("TrapSercurity")
         .Field("pagebe", &TrapSercurity::pagebe)
         .Field("pagewin", &TrapSercurity::pagewin)
         .Field("dogbe", &TrapSercurity::dogbe)
         .Field("doglose", &TrapSercurity::doglose)
         .Field("dogwin", &TrapSercurity::dogwin)
         .Done(),
     DeclareCharacter<TrapPolice>("TrapPolice").Field("hat", &TrapPolice::hat).Done(), true);

// ---- Spider -------------------------------------------------------------------

void TrapSpider::Awake() {
    Trap::Awake();
    trapType = TrapType::Spider;
}

void TrapSpider::Pause(bool value) {
    Trap::Pause(value);
    if (auto* s = skeleton.get()) s->timeScale = value ? 0 : 1;
}

// ---- Shared ---------------------------------------------------------------------

void CharacterTrap::Pause(bool value) {
    Trap::Pause(value);
    if (auto* s = skeleton.get()) s->timeScale = value ? 0 : 1;
}

// Sets the speed even when the name is empty, in which case the current animation stays on. A
// named animation replaces the one on track 0 and loops.
void CharacterTrap::Play(const std::string& animation, float timeScale) {
    auto* s = skeleton.get();
    if (!s) return;
    s->timeScale = timeScale;
    if (!animation.empty()) s->state().SetAnimation(0, animation, true);
}

// The name is read when the delay ends, not now. timeScale is left alone, so a skeleton frozen by
// then takes on the new animation without advancing.
void CharacterTrap::PlayLoseLater() {
    engine::Handle<CharacterTrap> self = this;
    tween::DelayedCall(kLoseDelay, [self] {
        CharacterTrap* t = self.get();
        auto* s = t ? t->skeleton.get() : nullptr;
        if (s && !t->animLose.empty()) s->state().SetAnimation(0, t->animLose, true);
    });
}

// ---- Teacher ----------------------------------------------------------------------

void TrapTeacher::Awake() {
    Trap::Awake();
    trapType = TrapType::Teacher;
    Play(animBe, 1);
}

// She stays frozen: her catch starts on its first pose and holds it.
void TrapTeacher::ActiveTrap() {
    Trap::ActiveTrap();
    if (auto* s = skeleton.get()) s->timeScale = 0;
    PlayLoseLater();
}

void TrapTeacher::Deactivate() {
    Trap::Deactivate();
    Play(animWin, 1);
}

// ---- Father -----------------------------------------------------------------------

void TrapFather::Awake() {
    Trap::Awake();
    trapType = TrapType::Father;
    Play(animBe, 1);
    // Switched on explicitly, so his cover is there at the start even if the template has it off.
    SetActive(hide.get(), true);
}

void TrapFather::ActiveTrap() {
    Trap::ActiveTrap();
    // Lifts the freeze set by Pause, so the current animation runs on for the half second until
    // animLose replaces it.
    if (auto* s = skeleton.get()) s->timeScale = 1;
    PlayLoseLater();
    if (auto* h = hide.get()) Utils::FadeOut(h, kCoverFade);
}

// Beaten, he turns his back.
void TrapFather::Deactivate() {
    Trap::Deactivate();
    if (auto* s = skeleton.get()) {
        // Negating x mirrors him whichever way he faced: 1 becomes -1, and -1 becomes 1. Calling
        // this twice would turn him back.
        engine::Vec3 scale = s->transform().localScale();
        s->transform().SetLocalScale({-scale.x, scale.y, scale.z});
    }
    Play(animWin, 1);
    if (auto* h = hide.get()) Utils::FadeOut(h, kCoverFade);
}

// ---- Security guard -----------------------------------------------------------------

void TrapSercurity::Show(bool page, engine::GameObject* dog) {
    // The two props are exclusive, and so are the three dogs: the one whose pointer equals `dog`
    // is shown and the others are hidden. Empty handles are skipped by SetActive.
    SetActive(pagebe.get(), !page);
    SetActive(pagewin.get(), page);
    for (engine::GameObject* d : {dogbe.get(), doglose.get(), dogwin.get()}) SetActive(d, d == dog);
}

void TrapSercurity::Awake() {
    Trap::Awake();
    trapType = TrapType::Sercurity;
    Play(animBe, 1);
    Show(false, dogbe.get());
}

void TrapSercurity::ActiveTrap() {
    Trap::ActiveTrap();
    if (auto* s = skeleton.get()) s->timeScale = 1;
    engine::Handle<TrapSercurity> self = this;
    // Does not use PlayLoseLater because the prop and the dog have to change together with the
    // animation. They change even if the skeleton is gone or animLose is empty.
    tween::DelayedCall(kLoseDelay, [self] {
        TrapSercurity* t = self.get();
        if (!t) return;
        if (auto* s = t->skeleton.get(); s && !t->animLose.empty()) s->state().SetAnimation(0, t->animLose, true);
        t->Show(true, t->doglose.get());
    });
}

void TrapSercurity::Deactivate() {
    Trap::Deactivate();
    Play(animWin, 1);
    Show(true, dogwin.get());
}

// ---- Police -----------------------------------------------------------------------

void TrapPolice::Awake() {
    Trap::Awake();
    trapType = TrapType::Police;
    Play(animBe, 1);
    if (auto* h = hat.get()) h->gameObject()->SetActive(false);
}

void TrapPolice::ActiveTrap() {
    Trap::ActiveTrap();
    // Unlike the other catching characters, he starts animLose at once, without kLoseDelay; Play
    // also lifts the freeze.
    Play(animLose, 1);
    if (auto* h = hat.get()) h->gameObject()->SetActive(false);
}

// Beaten, the officer puts on his hat: it fades in.
void TrapPolice::Deactivate() {
    Trap::Deactivate();
    Play(animWin, 1);
    if (auto* h = hat.get()) Utils::FadeSpriteRenderer(h, kHatFade, true, {});
}
