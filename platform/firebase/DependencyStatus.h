#pragma once
// Whether the analytics library can run on this device; anything but Available means it cannot,
// for the reason named.

namespace firebase {

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,  // any other failure
};

// "Available", "UnavailableMissing", ...
const char* DependencyStatusName(DependencyStatus status);

}  // namespace firebase
