#include <algorithm>

#include "platform/engine/physics/internal/physics_world.h"

namespace engine {

// ---- Keys and filtering --------------------------------------------------------

uint64_t ContactTracker::Key(const Collider2D& a, const Collider2D& b, bool trigger) {
    uint64_t lo = std::min(a.impl_->id, b.impl_->id), hi = std::max(a.impl_->id, b.impl_->id);
    return (lo << 33) | (hi << 1) | (trigger ? 1u : 0u);
}

uint64_t ContactTracker::IgnoreKey(const Collider2D& a, const Collider2D& b) {
    uint64_t lo = std::min(a.impl_->id, b.impl_->id), hi = std::max(a.impl_->id, b.impl_->id);
    return (lo << 32) | hi;
}

bool ContactTracker::Allowed(const Collider2D& a, const Collider2D& b) const {
    if ((world_.layerMatrix[a.impl_->layer] & LayerBit(b.impl_->layer)) == 0) return false;
    return ignored_.empty() || !ignored_.count(IgnoreKey(a, b));
}

bool ContactTracker::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    const Collider2D* a = ColliderOf(fa);
    const Collider2D* b = ColliderOf(fb);
    if (!a || !b || a == b) return false;
    return Allowed(*a, *b);
}

void ContactTracker::SetIgnored(const Collider2D& a, const Collider2D& b, bool ignore) {
    uint64_t key = IgnoreKey(a, b);
    if (ignore ? !ignored_.insert(key).second : ignored_.erase(key) == 0) return;
    // Existing contacts are dropped (or new ones found) before the next step.
    world_.Refilter(const_cast<Collider2D&>(a));
    world_.Refilter(const_cast<Collider2D&>(b));
}

bool ContactTracker::IsIgnored(const Collider2D& a, const Collider2D& b) const {
    return ignored_.count(IgnoreKey(a, b)) != 0;
}

void ContactTracker::ForgetIgnored(const Collider2D& c) {
    uint64_t id = c.impl_->id;
    for (auto it = ignored_.begin(); it != ignored_.end();)
        it = ((*it >> 32) == id || (*it & 0xffffffffu) == id) ? ignored_.erase(it) : std::next(it);
}

// ---- Counting contacts ---------------------------------------------------------

ContactTracker::Pair& ContactTracker::Touch(Collider2D& a, Collider2D& b, bool trigger) {
    uint64_t key = Key(a, b, trigger);
    auto [it, fresh] = pairs_.try_emplace(key);
    Pair& p = it->second;
    if (fresh) {
        bool aFirst = a.impl_->id < b.impl_->id;
        p.a = aFirst ? &a : &b;
        p.b = aFirst ? &b : &a;
        p.trigger = trigger;
    }
    if (!p.queued) {
        p.queued = true;
        dirty_.push_back(key);
    }
    return p;
}

void ContactTracker::Adjust(Collider2D& a, Collider2D& b, bool trigger, int delta) {
    if (delta == 0) return;
    Pair& p = Touch(a, b, trigger);
    p.count += delta;
    if (delta > 0) p.began = true;
}

void ContactTracker::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    bool trigger = fa->IsSensor() || fb->IsSensor();
    Pair& p = Touch(*a, *b, trigger);
    ++p.count;
    p.began = true;
    if (trigger || p.count != 1) return;
    // Remember how the first touch looked, for the enter call-back.
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    int n = std::min(contact->GetManifold()->pointCount, Collision2D::kMaxContacts);
    bool flip = p.a.get() != a;  // Box2D's normal points from its fixture A to B
    b2Vec2 normal = flip ? -wm.normal : wm.normal;
    b2Vec2 at = n > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
    b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(at);
    b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(at);
    b2Vec2 rel = flip ? va - vb : vb - va;
    p.data.normal = ToVec2(normal);
    p.data.relativeVelocity = ToVec2(rel);
    p.data.count = n;
    for (int i = 0; i < n; ++i) p.data.points[i] = {ToVec2(wm.points[i]), ToVec2(normal), wm.separations[i]};
}

void ContactTracker::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    auto it = pairs_.find(Key(*a, *b, fa->IsSensor() || fb->IsSensor()));
    if (it == pairs_.end()) return;
    Touch(*a, *b, it->second.trigger).count -= 1;
}

bool ContactTracker::IsTouching(const Collider2D& a, const Collider2D& b) const {
    for (bool trigger : {false, true}) {
        auto it = pairs_.find(Key(a, b, trigger));
        if (it != pairs_.end() && it->second.count > 0) return true;
    }
    return false;
}

// ---- Triggers Box2D does not pair ----------------------------------------------

void ContactTracker::ConsiderManual(const Listed& mine, const Listed& other) {
    if (other.body == mine.body || (!mine.sensor && !other.sensor)) return;  // solid pairs: no call-backs
    // Two kinematic bodies find each other: the smaller id counts the pair.
    if (other.kinematic && other.id < mine.id) return;
    if (other.collider == mine.collider || !Allowed(*mine.collider, *other.collider)) return;
    if (!b2TestOverlap(mine.fixture->GetShape(), 0, other.fixture->GetShape(), 0, mine.body->GetTransform(),
                       other.body->GetTransform()))
        return;
    found_.push_back({Key(*mine.collider, *other.collider, true), mine.collider, other.collider, 1});
}

void ContactTracker::UpdateManualTriggers() {
    // Box2D pairs only bodies of which one is dynamic. A kinematic body (a
    // hand, an arm, a moving blade) must still set off triggers on static and
    // kinematic bodies, and a kinematic trigger notice static colliders; those
    // overlaps are tested here, from the kinematic side, which is the small one.
    found_.clear();
    bool changed = listedGeneration_ != world_.fixtureGeneration() || seenChanges_ != world_.triggerChanges();
    seenChanges_ = world_.triggerChanges();
    bool staticsChanged = seenStatic_ != world_.staticChanges();
    bool choose = seenFilter_ != world_.filterChanges();
    if (listedGeneration_ != world_.fixtureGeneration()) {
        choose = true;
        listedGeneration_ = world_.fixtureGeneration();
        kinematic_.clear();
        sensors_.clear();
        solids_.clear();
        for (Collider2D* c : world_.colliders())
            for (b2Fixture* f : c->impl_->fixtures) {
                b2Body* body = f->GetBody();
                if (body->GetType() == b2_dynamicBody || !body->IsEnabled()) continue;
                bool kinematic = body->GetType() == b2_kinematicBody;
                Listed l{
                    f, &f->GetAABB(0), c, body, c->impl_->id, f->IsSensor(), kinematic, body->GetTransform(), {}, 0, 0};
                if (kinematic) kinematic_.push_back(l);
                (l.sensor ? sensors_ : solids_).push_back(l);
            }
    }
    // Overlaps change only when a kinematic body travelled in the step or
    // something not dynamic was moved, reshaped or refiltered: otherwise
    // the last pass still holds.
    for (Listed& k : kinematic_) {
        const b2Transform& now = k.body->GetTransform();
        if (now.p != k.seen.p || now.q.s != k.seen.q.s || now.q.c != k.seen.q.c) changed = true;
        k.seen = now;
    }
    if (!changed) return;
    struct Finder : b2QueryCallback {
        ContactTracker* self;
        const Listed* mine;
        bool ReportFixture(b2Fixture* g) override {
            b2Body* body = g->GetBody();
            Collider2D* c = ColliderOf(g);
            if (body->GetType() == b2_dynamicBody || !c) return true;
            Listed other{g,
                         &g->GetAABB(0),
                         c,
                         body,
                         c->impl_->id,
                         g->IsSensor(),
                         body->GetType() == b2_kinematicBody,
                         body->GetTransform(),
                         {},
                         0,
                         0};
            if (b2TestOverlap(*mine->box, *other.box)) self->ConsiderManual(*mine, other);
            return true;
        }
    } finder;
    finder.self = this;
    bool direct = sensors_.size() + solids_.size() <= kDirectPartners;
    if (direct) {
        // A box that left its grown box may meet partners that were not
        // chosen. (A kinematic fixture listed as a partner too has the same box
        // and grown box there.) Static boxes move only when a static body is
        // moved or reshaped: a gem bobbing in place stays within its grown box.
        auto inside = [](const std::vector<Listed>& list) {
            return std::all_of(list.begin(), list.end(), [](const Listed& l) { return l.around.Contains(*l.box); });
        };
        choose = choose || !inside(kinematic_) || (staticsChanged && (!inside(sensors_) || !inside(solids_)));
        if (choose) ChooseCandidates();
        seenStatic_ = world_.staticChanges();
    }
    for (const Listed& k : kinematic_) {
        if (direct) {
            // The boxes rule out nearly every candidate; only the rest pay for a call.
            for (uint32_t i = k.firstCandidate; i < k.endCandidate; ++i)
                if (b2TestOverlap(*k.box, *candidates_[i]->box)) ConsiderManual(k, *candidates_[i]);
        } else {
            finder.mine = &k;
            world_.b2().QueryAABB(&finder, *k.box);
        }
    }
    std::sort(found_.begin(), found_.end(), [](const ManualHit& x, const ManualHit& y) { return x.key < y.key; });
    // Merge fixture pairs of one collider pair, then apply the difference to the last pass.
    size_t w = 0;
    for (size_t i = 0; i < found_.size(); ++i) {
        if (w > 0 && found_[w - 1].key == found_[i].key)
            found_[w - 1].count += found_[i].count;
        else
            found_[w++] = found_[i];
    }
    found_.resize(w);
    size_t i = 0, j = 0;
    while (i < manual_.size() || j < found_.size()) {
        if (j == found_.size() || (i < manual_.size() && manual_[i].key < found_[j].key)) {
            Adjust(*manual_[i].a, *manual_[i].b, true, -manual_[i].count);
            ++i;
        } else if (i == manual_.size() || found_[j].key < manual_[i].key) {
            Adjust(*found_[j].a, *found_[j].b, true, found_[j].count);
            ++j;
        } else {
            Adjust(*found_[j].a, *found_[j].b, true, found_[j].count - manual_[i].count);
            ++i;
            ++j;
        }
    }
    manual_.swap(found_);
}

void ContactTracker::ChooseCandidates() {
    seenStatic_ = world_.staticChanges();
    seenFilter_ = world_.filterChanges();
    auto grow = [](Listed& l) {
        l.around = *l.box;
        l.around.lowerBound -= b2Vec2(kMargin, kMargin);
        l.around.upperBound += b2Vec2(kMargin, kMargin);
    };
    for (auto* list : {&kinematic_, &sensors_, &solids_})
        for (Listed& l : *list) grow(l);
    candidates_.clear();
    for (Listed& k : kinematic_) {
        // A solid fixture only meets triggers; a trigger meets everything not dynamic.
        k.firstCandidate = static_cast<uint32_t>(candidates_.size());
        // Partners whose layers never meet this one's are left out here
        // rather than refused at every pass.
        auto consider = [&](const Listed& g) {
            if (b2TestOverlap(k.around, g.around) && Allowed(*k.collider, *g.collider)) candidates_.push_back(&g);
        };
        for (const Listed& g : sensors_) consider(g);
        if (k.sensor)
            for (const Listed& g : solids_) consider(g);
        k.endCandidate = static_cast<uint32_t>(candidates_.size());
    }
}

void ContactTracker::ForgetManual(const Collider2D& c) {
    size_t w = 0;
    for (size_t i = 0; i < manual_.size(); ++i) {
        ManualHit& h = manual_[i];
        if (h.a == &c || h.b == &c)
            Adjust(*h.a, *h.b, true, -h.count);
        else
            manual_[w++] = h;
    }
    manual_.resize(w);
}

// ---- Delivery ------------------------------------------------------------------

void ContactTracker::Deliver() {
    std::vector<Event> events;
    for (uint64_t key : dirty_) {
        auto it = pairs_.find(key);
        if (it == pairs_.end()) continue;
        Pair& p = it->second;
        p.queued = false;
        bool now = p.count > 0;
        EventKind enter = p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
        EventKind exit = p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit;
        if (!p.wasTouching && now) {
            events.push_back({enter, p.a, p.b, p.data});
        } else if (p.wasTouching && !now) {
            events.push_back({exit, p.a, p.b, {}});
        } else if (!p.wasTouching && !now && p.began && !p.trigger) {
            // A bounce that began and ended within one step still counts.
            events.push_back({enter, p.a, p.b, p.data});
            events.push_back({exit, p.a, p.b, {}});
        }
        p.wasTouching = now;
        p.began = false;
        if (!now) pairs_.erase(it);
    }
    dirty_.clear();
    // Call-backs may destroy, disable or move anything, and may start new
    // contacts (delivered after the next step); each target is checked just
    // before its call.
    for (const Event& e : events) {
        DeliverSide(e, true);
        DeliverSide(e, false);
    }
}

void ContactTracker::DeliverSide(const Event& e, bool sideA) {
    const Handle<Collider2D>& selfH = sideA ? e.a : e.b;
    const Handle<Collider2D>& otherH = sideA ? e.b : e.a;
    Collider2D* self = selfH.get();
    if (!self || !otherH) return;
    std::vector<Handle<Component>> receivers;
    GameObject* own = self->gameObject();
    for (auto& c : own->components()) receivers.emplace_back(c.get());
    if (Rigidbody2D* rb = self->attachedRigidbody(); rb && rb->gameObject() != own)
        for (auto& c : rb->gameObject()->components()) receivers.emplace_back(c.get());
    for (auto& h : receivers) {
        Collider2D* other = otherH.get();
        self = selfH.get();
        if (!other || !self) return;
        Component* target = h.get();
        if (!target || !target->isActiveAndEnabled()) continue;
        switch (e.kind) {
            case EventKind::TriggerEnter: target->OnTriggerEnter2D(*other); break;
            case EventKind::TriggerExit: target->OnTriggerExit2D(*other); break;
            case EventKind::CollisionEnter:
            case EventKind::CollisionExit: {
                Collision2D col;
                col.collider = other;
                col.otherCollider = self;
                col.rigidbody = other->attachedRigidbody();
                col.otherRigidbody = self->attachedRigidbody();
                col.gameObject = other->gameObject();
                // The snapshot is seen from collider a: the receiver b sees it mirrored.
                float s = sideA ? 1.0f : -1.0f;
                col.relativeVelocity = e.data.relativeVelocity * s;
                col.contactCount = e.data.count;
                for (int i = 0; i < e.data.count; ++i) {
                    col.contacts[i] = e.data.points[i];
                    col.contacts[i].normal = e.data.points[i].normal * -s;  // pushes the receiver out
                }
                if (e.kind == EventKind::CollisionEnter)
                    target->OnCollisionEnter2D(col);
                else
                    target->OnCollisionExit2D(col);
                break;
            }
        }
    }
}

}  // namespace engine
