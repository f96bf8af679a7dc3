#pragma once
// A small publish-and-subscribe bus between scene objects that do not know each other.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/singleton.h"

enum class EventID : int32_t {
  None = 0,
  EnemyDead = 1,
  PlayerDead = 2,
  SpawnEnemy = 3,
  SpawnPlayer = 4,
  Revive = 5,
  ChangeGold = 6,
  ChangeGem = 7,
  ChangeStamina = 8,
  LoadSkin = 9,
  BuySkin = 10,
  SelectSkin = 11,
};
ENGINE_ENUM(EventID, None, EnemyDead, PlayerDead, SpawnEnemy, SpawnPlayer, Revive, ChangeGold, ChangeGem,
            ChangeStamina, LoadSkin, BuySkin, SelectSkin)

// Callbacks get the sending component (may be none) and one boxed payload (empty when there is none).
using EventCallback = std::function<void(engine::Component* sender, const std::any& param)>;
// Identifies one registration, for RemoveListener.
using ListenerId = int64_t;

class EventDispatcher : public SingletonMono<EventDispatcher> {
  ENGINE_COMPONENT(EventDispatcher)
 public:
  // `owner` ties the listener to a component: once that component is destroyed the listener is
  // dropped without being called. With no owner the listener stays until removed or it fails.
  ListenerId RegisterListener(EventID eventID, EventCallback callback, engine::Component* owner = nullptr);
  void PostEvent(EventID eventID, engine::Component* sender, const std::any& param = {});
  void RemoveListener(EventID eventID, ListenerId id);
  // Drops listeners whose owner has been destroyed; ownerless listeners are kept.
  void RemoveRedundancies();
  void ClearAllListener();
  // Number of ids that have listeners (not the number of callbacks).
  int32_t ListenerCount() const { return static_cast<int32_t>(_listenersDict.size()); }

 private:
  struct Listener {
    ListenerId id = 0;
    EventCallback callback;
    bool owned = false;
    std::weak_ptr<char> ownerLife;
    bool OwnerGone() const { return owned && ownerLife.expired(); }
  };
  void EraseAt(EventID eventID, std::vector<Listener>& list, size_t i);
  std::map<EventID, std::vector<Listener>> _listenersDict;
  ListenerId nextId_ = 1;
};

// Entry used by game code, with the calling component as sender. The registering component owns
// its listener.
struct EventDispatcherExtension {
  static ListenerId RegisterListener(engine::Component* sender, EventID eventID, EventCallback callback);
  static void PostEvent(engine::Component* sender, EventID eventID, const std::any& param);
  static void PostEvent(engine::Component* sender, EventID eventID);
};
