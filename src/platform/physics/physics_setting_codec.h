#pragma once
// Reflection of physics settings, for the files that define the types holding them: read, written
// and copied as the plain value, and the owner hears of it.
#include "platform/physics/physics_setting.h"
#include "platform/runtime/codecs.h"

namespace engine {

template <class Owner, class T>
struct Codec<PhysicsSetting<Owner, T>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc d = Codec<T>::Desc();
      d.read = [](void* v, const Json& j, LoadContext& ctx, std::string& e) {
        bool ok = Codec<T>::Desc().read(v, j, ctx, e);
        static_cast<PhysicsSetting<Owner, T>*>(v)->Changed();
        return ok;
      };
      d.copy = [](void* dst, const void* src, CloneContext& ctx) {
        Codec<T>::Desc().copy(dst, src, ctx);
        static_cast<PhysicsSetting<Owner, T>*>(dst)->Changed();
      };
      return d;
    }();
    return d;
  }
};

}  // namespace engine
