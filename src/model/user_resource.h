#pragma once
// Holders of one list of the player record's inventory items, with one interface by item id: bind
// the list, add, subtract, read, and a change callback. Every lookup takes the first item of the list
// whose idItem equals the id.
//
// A holder works on its own empty list until SetValue binds it to a list of its owner (the list
// itself, not a copy). The owner keeps that list alive while the holder is bound to it; the resource
// registry rebinds its holders when the player record is replaced.
#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/type_resources.h"
#include "core/wrap32.h"

// The "update_resouce" analytics event of a change: category and item name are the kind's and the
// id's member names (the id in decimal when no TypeResourcesValue has that number, for every kind),
// the amount goes out as its low 32 bits.
void ReportResourceChange(TypeResources kind, int32_t id, const std::string& source, int64_t value,
                          TypeActionResources action);

class UserResource {
 public:
  TypeResources type = TypeResources::None;
  // Item id and amount of a change; none by default.
  std::function<void(int32_t id, int64_t value)> eventChangeValue;

  virtual ~UserResource() = default;
  // Binds the holder to a list; in practice a std::vector<T>* of the holder's item type.
  virtual void SetValue(std::any valueSet) = 0;
  virtual void AddValue(int32_t idAdd, int64_t valueAdd) = 0;
  virtual void SubValue(int32_t idSub, int64_t valueSub) = 0;
  virtual int64_t GetValue(int32_t id) = 0;

  void InvokeEventChange(int32_t id, int64_t value) {
    if (eventChangeValue) eventChangeValue(id, value);
  }
};

// The common base of the typed holders; used directly, every value operation throws
// std::logic_error (not implemented).
template <class T>
class UserResourceInventory : public UserResource {
 public:
  UserResourceInventory() = default;
  UserResourceInventory(const UserResourceInventory&) = delete;
  UserResourceInventory& operator=(const UserResourceInventory&) = delete;

  void SetValue(std::any) override { NotImplemented("SetValue"); }
  void AddValue(int32_t, int64_t) override { NotImplemented("AddValue"); }
  void SubValue(int32_t, int64_t) override { NotImplemented("SubValue"); }
  int64_t GetValue(int32_t) override { NotImplemented("GetValue"); }
  virtual std::vector<T>& CollectionsValue() { return *itemCollections; }
  // Back to an empty list of the holder's own.
  void Unbind() {
    ownItems.clear();
    itemCollections = &ownItems;
  }

 protected:
  // A std::any that holds no std::vector<T>* throws std::bad_any_cast, and a null list
  // std::invalid_argument; the holder then stays bound as it was.
  void Bind(const std::any& valueSet) {
    std::vector<T>* list = std::any_cast<std::vector<T>*>(valueSet);
    if (!list) throw std::invalid_argument("UserResource: no list to bind");
    itemCollections = list;
  }
  T* FirstById(int32_t id) {
    for (T& item : *itemCollections)
      if (item.idItem == id) return &item;
    return nullptr;
  }

  std::vector<T> ownItems;
  std::vector<T>* itemCollections = &ownItems;

 private:
  [[noreturn]] static void NotImplemented(const char* what) {
    throw std::logic_error(std::string("UserResourceInventory.") + what + " is not implemented");
  }
};

// Amounts (ItemResources): one item per id, created by the first add.
template <class T>
class UserResourceItem : public UserResourceInventory<T> {
  using Base = UserResourceInventory<T>;

 public:
  void SetValue(std::any valueSet) override { Base::Bind(valueSet); }

  // The item gets Add(valueAdd), or a new item with that amount is appended; the callback follows
  // either way.
  void AddValue(int32_t idItem, int64_t valueAdd) override {
    if (T* item = GetItemById(idItem)) {
      item->Add(valueAdd);
    } else {
      T added;
      added.idItem = idItem;
      added.value = valueAdd;
      added.type = this->type;
      this->itemCollections->push_back(std::move(added));
    }
    this->InvokeEventChange(idItem, valueAdd);
  }

  // The item gets Sub(value) and the callback the negated amount; an id not held changes nothing
  // and calls nothing.
  void SubValue(int32_t id, int64_t value) override {
    T* item = GetItemById(id);
    if (!item) return;
    item->Sub(value);
    this->InvokeEventChange(id, static_cast<int64_t>(0 - static_cast<uint64_t>(value)));
  }

  T* GetItemById(int32_t id) { return Base::FirstById(id); }
  int64_t GetValue(int32_t id) override {
    T* item = GetItemById(id);
    return item ? static_cast<int64_t>(item->value) : 0;
  }

  // Replaces the amount of a held id (with the callback); an id not held is added as by AddValue
  // and reported to analytics from the source "Newbie".
  void AddOrOverrideValue(int32_t id, int64_t value) {
    if (T* item = GetItemById(id)) {
      item->value = value;
      this->InvokeEventChange(id, value);
      return;
    }
    AddValue(id, value);
    ReportResourceChange(this->type, id, "Newbie", value, TypeActionResources::Earn);
  }
};

// Counted items (ItemStack). Binding rewrites the kind of every item in the list to the holder's.
template <class T>
class UserResourceCollectionItem : public UserResourceInventory<T> {
  using Base = UserResourceInventory<T>;

 public:
  int32_t limitStackCount = std::numeric_limits<int32_t>::max();
  bool isCanStack = false;

  void SetValue(std::any valueSet) override {
    Base::Bind(valueSet);
    for (T& item : *this->itemCollections) item.type = this->type;
    isCanStack = T().IsCanStack();
  }

  // Nothing unless the item type stacks. A held item gets Add(valueAdd) and is then lowered to
  // limitStackCount; a new item starts at the low 32 bits of valueAdd, without the limit.
  void AddValue(int32_t idItem, int64_t valueAdd) override {
    if (!isCanStack) return;
    if (T* item = GetItemById(idItem)) {
      item->Add(valueAdd);
      if (item->fragment > limitStackCount) item->fragment = limitStackCount;
      return;
    }
    T added;
    added.idItem = idItem;
    added.fragment = Low32(valueAdd);
    added.type = this->type;
    this->itemCollections->push_back(std::move(added));
  }

  // Sub(number) on the item when it stacks; otherwise, or when the id is not held, nothing.
  void SubValue(int32_t idItem, int64_t number) override {
    T* item = GetItemById(idItem);
    if (item && item->IsCanStack()) item->Sub(number);
  }

  T* GetItemById(int32_t id) { return Base::FirstById(id); }

  // The sum of the items with that id; of the first one only when the item type stacks.
  int64_t GetValue(int32_t id) override {
    uint64_t sum = 0;
    for (const T& item : *this->itemCollections) {
      if (item.idItem != id) continue;
      sum += static_cast<uint64_t>(item.Value());
      if (isCanStack) break;
    }
    return static_cast<int64_t>(sum);
  }
};
