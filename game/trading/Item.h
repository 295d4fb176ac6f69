#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "game/meta/ShopItemConfig.h"
#include "game/trading/IHandHeldItem.h"
#include "game/trading/ItemModelPhysics.h"
#include "game/trading/PopItItemConfig.h"
#include "platform/engine/Engine.h"

namespace Engine {
class FixedJoint;
class MeshCollider;
class ParticleSystem;
class Rigidbody;
}  // namespace Engine

namespace Game {

class Item;

// What a squish toy's deforming controller offers the toy it sits on. The controller is a
// component on the toy's root object; the toy initializes it once its physics is set up, and
// the controller subscribes to the toy's picked-up, dropped and shake notifications.
class IItemSquishController {
public:
    virtual ~IItemSquishController() = default;
    virtual void Init(Item& item) = 0;
};

// A toy in the 3D scene (on the table, in a hand or in the try-toys scroll bar), on the toy's
// root object. Links the object to its configuration, builds its collider from its kind, keeps
// the small state machine of being picked up, dropped, placed and collected, and plays the
// toy's contact effect once when it first lands.
//
// Layers: the toy and all its descendants are on "PlayerItem" or "BotItem" (looked up by name).
class Item : public Engine::Component, public IHandHeldItem {
public:
    // Layer names of the two traders' toys, and the layer of the surfaces toys land on.
    static constexpr const char* kPlayerItemLayer = "PlayerItem";
    static constexpr const char* kBotItemLayer = "BotItem";
    static constexpr int kLandingSurfaceLayer = 17;

    static constexpr float kDoScaleDuration = 0.1f;
    static constexpr float kScrollBarScaleDuration = 0.2f;
    static constexpr float kShakeDuration = 0.4f;
    static constexpr float kShakeStrength = 0.35f;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kShakeRandomness = 10.0f;
    static constexpr float kShakeReturnDuration = 0.2f;
    static constexpr float kCollectDuration = 0.2f;

    // ---- configuration ----
    // The toy's configuration (null before Init, or when the shop entry names another kind of
    // item configuration). Writable: the bot prices unpriced toys.
    PopItItemConfig* ItemConfig() const { return _itemConfig.get(); }
    const ShopItemPtr& ShopItemConfig() const { return _shopItemConfig; }
    // The toy's value in a trade: its configuration's InGamePrice, 0 without a configuration.
    int32_t Price() const { return _itemConfig ? _itemConfig->InGamePrice : 0; }

    // ---- template wiring ----
    Engine::ParticleSystem* ParticleSystem() const;
    void SetParticleSystem(Engine::ParticleSystem* particleSystem);
    Game::ItemModelPhysics ItemModelPhysics() const { return _itemModelPhysics; }
    void SetItemModelPhysics(Game::ItemModelPhysics physics) { _itemModelPhysics = physics; }
    float ScaleOnTable() const { return _scaleOnTable; }
    void SetScaleOnTable(float scale) { _scaleOnTable = scale; }
    float ScaleOnItemScrollBar() const { return _scaleOnItemScrollBar; }
    void SetScaleOnItemScrollBar(float scale) { _scaleOnItemScrollBar = scale; }
    // The toy's own rigid body.
    Engine::Rigidbody* Body() const;
    void SetBody(Engine::Rigidbody* body);
    // The collider that receives the toy's mesh.
    Engine::MeshCollider* ItemMeshCollider() const;
    void SetItemMeshCollider(Engine::MeshCollider* collider);
    // The joint made by FixItemWithSpringJoint (null before, or once it is gone).
    Engine::FixedJoint* Joint() const;
    // The squish controller found on the toy's object when a squish toy is set up.
    IItemSquishController* Squish() const;

    // ---- state ----
    bool IsPlayerItem() const { return _isPlayerItem; }
    // Sets the owner and moves the toy and all its descendants to "PlayerItem" or "BotItem".
    void SetIsPlayerItem(bool isPlayer);
    // Sets the owner flag only; the layers stay as they are (the pointer ray marks a toy it
    // hits as the player's this way).
    void MarkIsPlayerItem(bool isPlayer) { _isPlayerItem = isPlayer; }
    bool IsPickedUp() const { return _isPickedUp; }
    bool IsMovable() const { return _isMovable; }
    bool IsCanCollectItem() const { return _isCanCollectItem; }
    void SetIsCanCollectItem(bool value) { _isCanCollectItem = value; }
    bool IsInTableZone() const { return _isInTableZone; }
    void SetIsInTableZone(bool value) { _isInTableZone = value; }
    bool IsItemOverScrollBar() const { return _isItemOverScrollBar; }
    bool IsInteractable() const { return _isInteractable; }
    bool IsCollected() const { return _isCollected; }
    bool IsParticleSystemPlayed() const { return _isParticleSystemPlayed; }

    // ---- notifications (cleared when the toy is destroyed) ----
    Engine::Event<>& OnPickUpItem() { return _onPickUpItem; }
    Engine::Event<>& OnDropItem() { return _onDropItem; }
    Engine::Event<>& OnShake() { return _onShake; }
    Engine::Event<>& OnCollect() { return _onCollect; }
    // Set by the try-toys scroll bar.
    const std::function<void(Item&)>& OnDropItemOnScrollBar() const { return _onDropItemOnScrollBar; }
    void SetOnDropItemOnScrollBar(std::function<void(Item&)> fn) { _onDropItemOnScrollBar = std::move(fn); }

    // ---- operations ----
    // Without a configuration nothing happens. Otherwise stores the shop entry and its toy
    // configuration, builds the collider for the toy's kind, then sets the layers from the
    // owner flag.
    void Init(ShopItemPtr shopItemConfig = nullptr);
    // Every rigid body in the toy's hierarchy, and the toy's own body, kinematic or dynamic.
    void SetIsKinematic(bool isKinematic) override;
    // Kinematic, and a child of the given hand.
    void SetIsDraggedByHand(Engine::Transform* hand) override;
    // Marks the toy picked up and raises OnPickUpItem.
    void PickUp();
    // Released over the table zone (and not over the inventory list): placed, not movable,
    // OnDropItem raised. Anywhere else: movable, no event.
    void Drop();
    // Scales to the table scale (or the list scale) in 0.1 s; then onDone with the toy.
    void DoScale(bool isTableTarget, std::function<void(Item&)> onDone = {});
    // Only on a change: entering the list scales to the list scale, leaving it to the table
    // scale, each in 0.2 s; then the flag is stored.
    void SetIsItemOverScrollBar(bool isItemOverScrollBar);
    // Only once counted on the table: a scale shake, then back to the table scale; OnShake is
    // raised at once.
    void Shake();
    // Once per toy: shrinks to nothing in 0.2 s and raises OnCollect.
    void CollectItem() override;
    // Adds a fixed joint to the toy's body, connected to connectPoint. springForce is accepted
    // for the callers' sake; a fixed joint has no spring.
    void FixItemWithSpringJoint(Engine::Rigidbody* connectPoint, float springForce);
    // Marks the toy interactable; in a trading level counts it on the player's side of the
    // exchange with its price.
    void AddItemInListOfPlayerItems();

    // ---- hands ----
    void RaisePickUpItem() override { _onPickUpItem.Invoke(); }
    void RaiseDropItem() override { _onDropItem.Invoke(); }

protected:
    void OnDestroy() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnTriggerEnter(Engine::Collider& other) override;
    // Released over the toy's collider after pressing it: the toy shakes.
    void OnPointerClick(const Engine::PointerEventData& data) override;

private:
    void SetupPhysics();
    void SetLayerRecursively(Engine::Transform& transform, int layer);
    void OnContact(const Engine::GameObject& other);
    Engine::Routine WeightRoutine();

    ShopItemPtr _shopItemConfig;
    std::shared_ptr<PopItItemConfig> _itemConfig;
    Engine::Ref<Engine::ParticleSystem> _particleSystem;
    bool _isPlayerItem = false;
    Game::ItemModelPhysics _itemModelPhysics = Game::ItemModelPhysics::Other;
    float _scaleOnTable = 1;
    float _scaleOnItemScrollBar = 1;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::MeshCollider> _itemMeshCollider;
    Engine::Ref<Engine::FixedJoint> _joint;
    Engine::Ref<Engine::Component> _squish;
    bool _isPickedUp = false;
    bool _isMovable = false;
    bool _isCanCollectItem = false;
    Engine::Event<> _onPickUpItem;
    Engine::Event<> _onDropItem;
    Engine::Event<> _onShake;
    Engine::Event<> _onCollect;
    std::function<void(Item&)> _onDropItemOnScrollBar;
    bool _isInTableZone = false;
    bool _isCollected = false;
    bool _isItemOverScrollBar = true;
    bool _isInteractable = false;
    bool _isParticleSystemPlayed = false;
};

}  // namespace Game
