/*
 * Keeps the dlopen handles in the order named; address() searches them forwards and close()
 * releases them backwards.
 */
#include "platform/shared_objects.h"

#include <dlfcn.h>

namespace win {

SharedObjects::SharedObjects(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // With RTLD_NOW an unresolved function symbol fails here, not at a later call.
        void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            close();
            return;
        }
        handles_.push_back(handle);
    }
}

void* SharedObjects::address(const char* name) const {
    for (void* handle : handles_)
        if (void* found = dlsym(handle, name)) return found;
    return nullptr;
}

void SharedObjects::close() {
    for (auto it = handles_.rbegin(); it != handles_.rend(); ++it) dlclose(*it);
    // Emptying the list makes opened() false and a repeated close() do nothing.
    handles_.clear();
}

} // namespace win
