/*
 * Each method takes its report as text; LMADSDK implements them, running the success action when
 * the ad closes and the failure action when showing fails.
 */
#pragma once
// The native ad SDK's reports about full-screen ads.

#include <string>

namespace com::quennel::lumora {

class ILMADSDKCallback {
public:
    virtual ~ILMADSDKCallback() = default;
    virtual void onShowSuccessCallback(const std::string& result) = 0;
    virtual void onShowFailedCallback(const std::string& result) = 0;
    virtual void onADCompleteCallback(const std::string& result) = 0;
    virtual void onADClickCallback(const std::string& result) = 0;
    virtual void onADCloseCallback(const std::string& result) = 0;
};

}  // namespace com::quennel::lumora
