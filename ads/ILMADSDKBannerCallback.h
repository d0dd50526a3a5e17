#pragma once
// The native ad SDK's reports about its banner.

#include <string>

namespace com::quennel::lumora {

class ILMADSDKBannerCallback {
public:
    virtual ~ILMADSDKBannerCallback() = default;
    virtual void onBannerLoaded(const std::string& result) = 0;
    virtual void onBannerShow(const std::string& result) = 0;
    virtual void onBannerClose(const std::string& result) = 0;
    virtual void onBannerError(const std::string& result) = 0;
};

}  // namespace com::quennel::lumora
