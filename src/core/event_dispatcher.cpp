/*
 * Keeps a list of callbacks per event id and calls them in order of registration when that event
 * is posted. A listener may be tied to a component and is dropped once that component is gone; one
 * that throws is logged and dropped. An id whose list becomes empty leaves the map, so references
 * into the map must be looked up again after a callback or an erase. The extension functions
 * forward to the shared instance.
 */
#include "core/event_dispatcher.h"

#include <exception>

#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"

ENGINE_DEFINE_COMPONENT(EventDispatcher, engine::Component)

ListenerId EventDispatcher::RegisterListener(EventID eventID, EventCallback callback, engine::Component* owner) {
  Listener l;
  // Numbers start at 1 and run across all events, so 0 is never handed out.
  l.id = nextId_++;
  l.callback = std::move(callback);
  if (owner) {
    // The flag is needed because an empty weak_ptr also counts as expired; without it, ownerless
    // listeners would look abandoned.
    l.owned = true;
    l.ownerLife = owner->Life();
  }
  _listenersDict[eventID].push_back(std::move(l));
  return _listenersDict[eventID].back().id;
}

// Erasing the last entry also destroys the list that `list` refers to, so callers must not touch
// it afterwards.
void EventDispatcher::EraseAt(EventID eventID, std::vector<Listener>& list, size_t i) {
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  if (list.empty()) _listenersDict.erase(eventID);
}

void EventDispatcher::PostEvent(EventID eventID, engine::Component* sender, const std::any& param) {
  auto it = _listenersDict.find(eventID);
  if (it == _listenersDict.end()) return;
  // Listeners appended during this post are not called by it.
  size_t n = it->second.size();
  size_t i = 0;
  while (i < n) {
    // A listener may remove others or clear the map: look the list up again every time.
    it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;
    auto& list = it->second;
    if (i >= list.size()) return;
    if (list[i].OwnerGone()) {
      // Calling into a destroyed component is never safe: drop it unseen.
      EraseAt(eventID, list, i);
      // The next listener has moved into slot `i`, so the limit shrinks and `i` stays.
      --n;
      continue;
    }
    EventCallback cb = list[i].callback;  // a copy: the callback may change the list
    ListenerId id = list[i].id;
    bool failed = false;
    try {
      if (cb) cb(sender, param);
    } catch (const std::exception& e) {
      failed = true;
      engine::LogError(std::string("EventDispatcher: listener of ") + std::to_string(static_cast<int>(eventID)) +
                       " failed: " + e.what());
    } catch (...) {
      failed = true;
      engine::LogError("EventDispatcher: listener of " + std::to_string(static_cast<int>(eventID)) +
                       " failed with an unknown error");
    }
    if (!failed) {
      ++i;
      continue;
    }
    it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;
    auto& after = it->second;
    // Searches by id, since the callback may have shifted the list or already removed this
    // listener.
    for (size_t k = 0; k < after.size(); ++k)
      if (after[k].id == id) {
        EraseAt(eventID, after, k);
        break;
      }
    --n;
  }
}

// Needs the event id used at registration; an unknown pair does nothing.
void EventDispatcher::RemoveListener(EventID eventID, ListenerId id) {
  auto it = _listenersDict.find(eventID);
  if (it == _listenersDict.end()) return;
  for (size_t k = 0; k < it->second.size(); ++k)
    if (it->second[k].id == id) {
      EraseAt(eventID, it->second, k);
      return;
    }
}

void EventDispatcher::RemoveRedundancies() {
  for (auto it = _listenersDict.begin(); it != _listenersDict.end();) {
    auto& list = it->second;
    // Runs backwards so an erase does not shift entries still to be checked. Entries with an empty
    // callback go too, whether owned or not.
    for (size_t k = list.size(); k-- > 0;)
      if (list[k].OwnerGone() || !list[k].callback) list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
    it = list.empty() ? _listenersDict.erase(it) : std::next(it);
  }
}

void EventDispatcher::ClearAllListener() { _listenersDict.clear(); }

ListenerId EventDispatcherExtension::RegisterListener(engine::Component* sender, EventID eventID,
                                                      EventCallback callback) {
  // The sender is passed as owner, so its listener ends with it; a null sender gives an ownerless
  // listener.
  return EventDispatcher::Instance()->RegisterListener(eventID, std::move(callback), sender);
}

void EventDispatcherExtension::PostEvent(engine::Component* sender, EventID eventID, const std::any& param) {
  EventDispatcher::Instance()->PostEvent(eventID, sender, param);
}

void EventDispatcherExtension::PostEvent(engine::Component* sender, EventID eventID) {
  EventDispatcher::Instance()->PostEvent(eventID, sender, std::any());
}
