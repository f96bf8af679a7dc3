/*
 * Names the three DataSkin fields that are read and written.
 */
#include "core/skin_item.h"

#include "platform/runtime/codecs.h"

ENGINE_DEFINE_RECORD(DataSkin, id, name, type)
