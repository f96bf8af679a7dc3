/*
 * Hands the level and the artifact stack to the reflection macro.
 */
#include "model/data_item_artifact.h"

#include "platform/runtime/codecs.h"

ENGINE_DEFINE_RECORD(DataItemArtifact, level, itemArtifact)
