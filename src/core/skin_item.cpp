#include "core/skin_item.h"

ENGINE_DEFINE_RECORD(DataSkin, id, name, type)
