#include "model/types.h"

#include "model/base_level.h"
#include "model/resources_util.h"

void RegisterModelTypes() {
  ResourcesUtil::StaticType();
  BaseLevel::StaticType();
}
