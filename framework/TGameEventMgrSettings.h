#pragma once
// Settings of the bus. It has none yet; the type is kept so that code naming it builds.

namespace com::quennel::lumora {

class TGameEventMgrSettings {};

}  // namespace com::quennel::lumora
