/* What the generated stubs of cmake/LazyLink.cmake share: one record per library. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct velmira_lazy_library {
    const char* soname;
    void* handle; /* set once the library is open */
    const char* const* names;
    void** slots; /* each function's address once it was looked up */
};

/* Opens the library when it is not open yet, looks function `index` up and keeps its address.
 * A library or function that cannot be found ends the process, as the dynamic loader would have
 * at exec. */
void* velmira_lazy_resolve(struct velmira_lazy_library* library, unsigned index);

#ifdef __cplusplus
}
#endif
