/* The run-time half of cmake/LazyLink.cmake. */
#include "LazyLoader.h"

#include <dlfcn.h>
#include <stdio.h>
#include <unistd.h>

void* velmira_lazy_resolve(struct velmira_lazy_library* library, unsigned index) {
    /* Two threads may race here: both open the library (dlopen counts, the handle is the same)
     * and both store the same address. */
    void* handle = __atomic_load_n(&library->handle, __ATOMIC_ACQUIRE);
    if (!handle) {
        handle = dlopen(library->soname, RTLD_LAZY);
        if (!handle) {
            fprintf(stderr, "velmira: cannot load %s: %s\n", library->soname, dlerror());
            _exit(127);
        }
        __atomic_store_n(&library->handle, handle, __ATOMIC_RELEASE);
    }
    void* function = dlsym(handle, library->names[index]);
    if (!function) {
        fprintf(stderr, "velmira: %s has no %s\n", library->soname, library->names[index]);
        _exit(127);
    }
    __atomic_store_n(&library->slots[index], function, __ATOMIC_RELEASE);
    return function;
}
