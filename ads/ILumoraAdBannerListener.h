#pragma once
// Receives an adapter's banner events; the text names the network or carries its error.

#include <string>

namespace com::quennel::lumora {

class ILumoraAdBannerListener {
public:
    virtual ~ILumoraAdBannerListener() = default;
    virtual void OnBannerLoaded(const std::string& result) = 0;
    virtual void OnBannerFailed(const std::string& result) = 0;
    virtual void OnBannerClosed(const std::string& result) = 0;
    virtual void OnBannerClicked(const std::string& result) = 0;
};

}  // namespace com::quennel::lumora
