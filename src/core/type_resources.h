#pragma once
// The kinds, item ids and change actions of the resource model.
#include <cstdint>

#include "platform/runtime/reflection.h"

enum class TypeResources : int32_t { None = 0, Resources = 1, Artifact = 2, Fragment = 3 };
ENGINE_ENUM(TypeResources, None, Resources, Artifact, Fragment)

enum class TypeResourcesValue : int32_t { None = -1, Gold = 0, Gem = 1, Stamina = 2, Exp = 3, KeyGacha = 4 };
ENGINE_ENUM(TypeResourcesValue, None, Gold, Gem, Stamina, Exp, KeyGacha)

enum class TypeActionResources : int32_t { Earn = 0, Spend = 1, Buy = 2 };
ENGINE_ENUM(TypeActionResources, Earn, Spend, Buy)
