#pragma once
// Setting an observable: the field changes and its signal fires only when the value differs,
// so an equal value notifies nobody.
#include <utility>

namespace kit {

template <class Obj, class Sig, class T, class V>
bool assign(Obj *object, T &field, V &&value, void (Sig::*changed)())
{
    if (field == value)
        return false;
    field = std::forward<V>(value);
    (object->*changed)();
    return true;
}

} // namespace kit
