/*
 * Runs a toy's life in the scene: Init fits the collider to the toy's kind and puts its hierarchy
 * on the owner's layer, then hands, table zone and scroll bar drive it through flags and tweens.
 * The flags decide what a call does: Drop places the toy depending on the table-zone and
 * scroll-bar flags, Shake waits for the interactable flag, and collecting and the landing effect
 * happen once. Other objects follow along through the notifications, whose handlers are cleared in
 * OnDestroy.
 */
#include "game/trading/Item.h"

#include <utility>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/trading/ExchangeController.h"
#include "game/trading/VibrationController.h"
#include "platform/physics/Collision.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/Tweens.h"

namespace Game {
namespace {

// The mesh's triangles into the collider, convex so that it may sit on a dynamic body.
void GiveMesh(Engine::MeshCollider& collider, const std::shared_ptr<Engine::Mesh>& mesh) {
    if (!mesh) return;
    collider.SetConvex(true);
    collider.SetTriangles(mesh->Vertices(), mesh->Triangles());
}

std::shared_ptr<Engine::Mesh> FirstSkinnedMesh(const Engine::GameObject& root) {
    if (auto* skinned = root.GetComponentInChildren<Engine::SkinnedMeshRenderer>(true))
        return skinned->SharedMesh();
    return nullptr;
}

}  // namespace

Engine::ParticleSystem* Item::ParticleSystem() const {
    return _particleSystem.Get();
}
void Item::SetParticleSystem(Engine::ParticleSystem* particleSystem) {
    _particleSystem = particleSystem;
}
Engine::Rigidbody* Item::Body() const {
    return _rigidbody.Get();
}
void Item::SetBody(Engine::Rigidbody* body) {
    _rigidbody = body;
}
Engine::MeshCollider* Item::ItemMeshCollider() const {
    return _itemMeshCollider.Get();
}
void Item::SetItemMeshCollider(Engine::MeshCollider* collider) {
    _itemMeshCollider = collider;
}
Engine::FixedJoint* Item::Joint() const {
    return _joint.Get();
}
IItemSquishController* Item::Squish() const {
    return dynamic_cast<IItemSquishController*>(_squish.Get());
}

void Item::Init(ShopItemPtr shopItemConfig) {
    if (!shopItemConfig) return;
    _shopItemConfig = std::move(shopItemConfig);
    // The cast gives null for a shop entry with another kind of configuration; the toy is still
    // set up, with a Price of 0.
    _itemConfig = std::dynamic_pointer_cast<PopItItemConfig>(_shopItemConfig->ItemConfig);
    SetupPhysics();
    // Passes the stored owner flag back in to get the layers set. It runs after SetupPhysics, so
    // it also covers children added while a squish controller initializes.
    SetIsPlayerItem(_isPlayerItem);
}

void Item::SetupPhysics() {
    Engine::GameObject& root = *GetGameObject();
    Engine::MeshCollider* collider = _itemMeshCollider.Get();
    switch (_itemModelPhysics) {
        case Game::ItemModelPhysics::Popit:
            if (collider) {
                GiveMesh(*collider, FirstSkinnedMesh(root));
                collider->SetIsTrigger(true);
            }
            // A toy set up while inactive skips the routine, and its bodies keep the masses they
            // came with.
            if (IsActiveAndEnabled()) StartRoutine(WeightRoutine());
            break;
        case Game::ItemModelPhysics::Squish:
            if (collider) {
                GiveMesh(*collider, FirstSkinnedMesh(root));
                collider->SetIsTrigger(false);
            }
            if (auto* squish = GetComponent<IItemSquishController>()) {
                // Stored before Init, so Squish() already answers while the controller sets itself
                // up.
                _squish = dynamic_cast<Engine::Component*>(squish);
                squish->Init(*this);
            }
            break;
        case Game::ItemModelPhysics::Other:
        default:
            if (collider) {
                std::shared_ptr<Engine::Mesh> mesh;
                if (auto* filter = root.GetComponentInChildren<Engine::MeshFilter>(true))
                    mesh = filter->SharedMesh();
                if (!mesh) mesh = FirstSkinnedMesh(root);
                GiveMesh(*collider, mesh);
                collider->SetIsTrigger(false);
            }
            break;
    }
}

Engine::Routine Item::WeightRoutine() {
    // Reused: toys turn kinematic at every pick-up and hand-over.
    static thread_local std::vector<Engine::Rigidbody*> bodies;
    bodies.clear();
    GetGameObject()->GetComponentsInChildren(bodies, true);
    for (Engine::Rigidbody* body : bodies) body->SetMass(0);
    // Set after the loop, which may have included the toy's own body and given it 0. With ten
    // bubble bodies the masses add up to 1 during the wait and 11 after it.
    if (Engine::Rigidbody* own = _rigidbody.Get()) own->SetMass(1);
    // The bubbles weigh nothing until the board lies in the table zone.
    co_await Engine::WaitUntil{[this] { return _isInTableZone; }};
    // Gathered anew: during the wait other toys may have refilled the shared buffer, and bodies of
    // this toy may have been destroyed.
    bodies.clear();
    GetGameObject()->GetComponentsInChildren(bodies, true);
    for (Engine::Rigidbody* body : bodies) body->SetMass(1);
    if (Engine::Rigidbody* own = _rigidbody.Get()) own->SetMass(1);
}

void Item::SetIsPlayerItem(bool isPlayer) {
    // Stored before the layer lookup, so with a missing layer the owner still changes while the
    // layers stay as they were.
    _isPlayerItem = isPlayer;
    const char* name = isPlayer ? kPlayerItemLayer : kBotItemLayer;
    int layer = Engine::LayerMask::NameToLayer(name);
    if (layer < 0) {
        Engine::Debug::LogWarning(std::string("Item '") + Name() + "': no layer named \"" + name + "\"");
        return;
    }
    SetLayerRecursively(*GetTransform(), layer);
}

void Item::SetLayerRecursively(Engine::Transform& transform, int layer) {
    transform.GetGameObject()->SetLayer(layer);
    for (Engine::Transform* child : transform.Children()) SetLayerRecursively(*child, layer);
}

void Item::SetIsKinematic(bool isKinematic) {
    // Reused: toys turn kinematic at every pick-up and hand-over.
    static thread_local std::vector<Engine::Rigidbody*> bodies;
    bodies.clear();
    GetGameObject()->GetComponentsInChildren(bodies, true);
    for (Engine::Rigidbody* body : bodies) body->SetIsKinematic(isKinematic);
    // The own body is wired separately, so it is set here even if it lies outside the toy's
    // hierarchy.
    if (Engine::Rigidbody* own = _rigidbody.Get()) own->SetIsKinematic(isKinematic);
}

void Item::SetIsDraggedByHand(Engine::Transform* hand) {
    // Kinematic first, so that physics no longer drives the bodies when the toy starts to follow
    // the hand.
    SetIsKinematic(true);
    GetTransform()->SetParent(hand, true);
}

void Item::PickUp() {
    _isPickedUp = true;
    _onPickUpItem.Invoke();
}

void Item::Drop() {
    _isPickedUp = false;
    // _isItemOverScrollBar starts out true, so a toy released in the table zone before
    // SetIsItemOverScrollBar(false) was called does not count as placed: it stays movable and
    // OnDropItem is not raised.
    if (!_isItemOverScrollBar && _isInTableZone) {
        // Placed on the table: it stays where it is.
        _isMovable = false;
        _onDropItem.Invoke();
    } else {
        _isMovable = true;
    }
}

void Item::DoScale(bool isTableTarget, std::function<void(Item&)> onDone) {
    float target = isTableTarget ? _scaleOnTable : _scaleOnItemScrollBar;
    Engine::Tween tween = Engine::Tweens::Scale(GetTransform(), target, kDoScaleDuration);
    if (onDone)
        tween.OnComplete([self = Engine::Ref<Item>(this), onDone = std::move(onDone)] {
            if (Item* item = self.Get()) onDone(*item);
        });
}

void Item::SetIsItemOverScrollBar(bool isItemOverScrollBar) {
    // Keeps repeated calls with the same value from starting the tween again; on a new toy a first
    // call with true does nothing.
    if (_isItemOverScrollBar == isItemOverScrollBar) return;
    Engine::Tweens::Scale(GetTransform(), isItemOverScrollBar ? _scaleOnItemScrollBar : _scaleOnTable,
                          kScrollBarScaleDuration);
    _isItemOverScrollBar = isItemOverScrollBar;
}

void Item::Shake() {
    if (!_isInteractable) return;
    Engine::Transform* t = GetTransform();
    // The closing tween brings the toy to the table scale whatever scale the shake started from or
    // left behind; the whole sequence takes 0.4 + 0.2 = 0.6 s.
    Engine::Tweens::NewSequence()
        .Append(Engine::Tweens::ShakeScale(t, kShakeDuration, kShakeStrength, kShakeVibrato, kShakeRandomness,
                                           true))
        .Append(Engine::Tweens::Scale(t, _scaleOnTable, kShakeReturnDuration))
        .SetTarget(t);
    _onShake.Invoke();
}

void Item::CollectItem() {
    if (_isCollected) return;
    // Set before the event, so a handler that collects the toy again, or a list that names it
    // twice, has no second effect. The object is not destroyed here, just scaled to zero.
    _isCollected = true;
    Engine::Tweens::Scale(GetTransform(), 0.0f, kCollectDuration);
    _onCollect.Invoke();
}

void Item::FixItemWithSpringJoint(Engine::Rigidbody* connectPoint, float springForce) {
    (void)springForce;
    // A toy carried again gets a fresh joint: two fixed joints to the same moving point with
    // different rest poses would pull against each other.
    if (Engine::FixedJoint* old = _joint.Get()) GetWorld().Destroy(old);
    Engine::FixedJoint* joint = GetGameObject()->AddComponent<Engine::FixedJoint>();
    joint->SetConnectedBody(connectPoint);
    joint->SetEnablePreprocessing(false);
    _joint = joint;
}

void Item::AddItemInListOfPlayerItems() {
    // Set before the lookups, so the toy can be shaken even where there is no trading level or
    // exchange.
    _isInteractable = true;
    BaseGameManager* manager = BaseGameManager::Instance();
    if (!manager) return;
    auto* level = dynamic_cast<Level*>(manager->CurrentLevel());
    if (!level) return;
    if (ExchangeController* exchange = level->GetExchangeController())
        exchange->AddItemOnPlayerSide(*this, Price());
}

void Item::OnCollisionEnter(const Engine::Collision& collision) {
    // The collider's object and the collision's object may differ and sit on different layers, so
    // both are tested; the flag in OnContact keeps one landing from counting twice.
    if (collision.collider) OnContact(*collision.collider->GetGameObject());
    if (collision.gameObject) OnContact(*collision.gameObject);
}

void Item::OnTriggerEnter(Engine::Collider& other) {
    OnContact(*other.GetGameObject());
}

void Item::OnContact(const Engine::GameObject& other) {
    // Contacts with other layers leave the flag alone, so a toy that touches something else first
    // still gets its effect on landing.
    if (_isParticleSystemPlayed || other.Layer() != kLandingSurfaceLayer) return;
    _isParticleSystemPlayed = true;
    if (GameManager* manager = GameManager::Instance())
        if (Game::VibrationController* vibration = manager->VibrationController())
            vibration->Vibrate(Platform::ImpactFeedbackStyle::Light);
    if (Engine::ParticleSystem* particles = _particleSystem.Get()) {
        // Left behind where the toy landed.
        particles->GetTransform()->SetParent(nullptr, true);
        particles->Play();
    }
}

void Item::OnPointerClick(const Engine::PointerEventData& data) {
    (void)data;
    Shake();
}

void Item::OnDestroy() {
    _onPickUpItem.Clear();
    _onDropItem.Clear();
    _onShake.Clear();
    _onCollect.Clear();
    _onDropItemOnScrollBar = nullptr;
    // Once played, the particle object is detached and would outlive the toy, so it is destroyed
    // here. If it is still a child it may already be going down with the toy, and the IsDestroying
    // check then avoids a second Destroy.
    if (Engine::ParticleSystem* particles = _particleSystem.Get())
        if (Engine::GameObject* go = particles->GetGameObject(); go && !go->IsDestroying())
            GetWorld().Destroy(go);
}

}  // namespace Game
