/*
 * Each StaticType builds and registers its dictionary's field table on first use, then returns the
 * same one.
 */
#include "data/serializable_dictionary.h"

#include "platform/runtime/codecs.h"

const engine::TypeInfo& StringIntDictionary::StaticType() { return MakeType<StringIntDictionary>("StringIntDictionary"); }
const engine::TypeInfo& StringStringDictionary::StaticType() {
  return MakeType<StringStringDictionary>("StringStringDictionary");
}
