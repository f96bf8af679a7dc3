#include "data/serializable_dictionary.h"

const engine::TypeInfo& StringIntDictionary::StaticType() { return MakeType<StringIntDictionary>("StringIntDictionary"); }
const engine::TypeInfo& StringStringDictionary::StaticType() {
  return MakeType<StringStringDictionary>("StringStringDictionary");
}
