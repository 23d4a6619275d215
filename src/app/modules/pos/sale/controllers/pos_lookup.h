#pragma once
// The repositories are plain values over stateless data sources: a controller takes the one
// the POS bindings registered, or a fresh one when none is registered.
#include "kit/container.h"

template <class Repository>
Repository registeredOrDefault(kit::Container &container)
{
    if (Repository *registered = container.find<Repository>())
        return *registered;
    return Repository();
}
