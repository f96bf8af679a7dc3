#pragma once
// What the player owns: bought skins and trails, and the item records of the resource model.
#include <cstdint>
#include <vector>

#include "core/type_resources.h"
#include "platform/runtime/reflection.h"
#include "platform/store/scrambled_store.h"
#include "platform/tween/tween.h"

class ItemInventory {
 public:
  TypeResources type = TypeResources::None;
  engine::ObscuredInt idItem = 0;

  virtual ~ItemInventory() = default;
  virtual int64_t Value() const = 0;
  virtual void Add(int64_t number) = 0;
  virtual void Sub(int64_t number) = 0;

  ENGINE_REFLECT(ItemInventory)
};

class ItemResources : public ItemInventory {
 public:
  engine::ObscuredLong value = 0;

  int64_t Value() const override { return value; }
  // Plain 64-bit arithmetic: wraps as two's complement.
  void Add(int64_t number) override;
  // Exact 64-bit difference, never below 0.
  void Sub(int64_t number) override;

  ENGINE_REFLECT(ItemResources)
};

class ItemArtifact : public ItemInventory {
 public:
  int32_t idOnInventory = 0;
  int32_t fragment = 0;
  engine::ObscuredInt level = 1;

  int64_t Value() const override { return fragment; }
  virtual bool IsCanStack() const { return false; }

  ENGINE_REFLECT(ItemArtifact)
};

class ItemStack : public ItemArtifact {
 public:
  // The low 32 bits of `number`, in 32-bit two's-complement arithmetic (wraps, no floor at 0).
  void Add(int64_t number) override;
  void Sub(int64_t number) override;
  bool IsCanStack() const override { return true; }

  ENGINE_REFLECT(ItemStack)
};

// An item that does not stack takes no amounts: Add and Sub throw std::logic_error.
class ItemDistinc : public ItemArtifact {
 public:
  void Add(int64_t number) override;
  void Sub(int64_t number) override;

  ENGINE_REFLECT(ItemDistinc)
};

class Inventory {
 public:
  std::vector<ItemResources> resources;
  std::vector<ItemStack> artifacts;
  std::vector<ItemStack> fragments;
  std::vector<int32_t> skinBought;
  std::vector<int32_t> trailBought;

  bool IsEmptyArtifact() const { return artifacts.empty(); }
  // Cancels a sorting step still pending and schedules a new one for the next frame. The step
  // reorders nothing: every list keeps the order in which its items came.
  void SortAll();

  ENGINE_REFLECT(Inventory)

 private:
  engine::Tween _processSortAll;  // not stored
};
