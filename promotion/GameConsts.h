#pragma once
// The game's identity and its store pages. Nothing reads the two page addresses yet; they are
// here so that a share text or a "rate us" button has one place to take them from.

#include <string>

#include "platform/engine/Application.h"

class GameConsts {
public:
    static constexpr const char* BUNDLE_ID = "com.norveldev.velmira";
    static constexpr const char* IOS_APPSTORE_APP_ID = "0000000000";                 // a setting
    static constexpr const char* kPublisherHomePage = "https://www.norveldev.com/";  // a setting

    static std::string GAME_INFO_URL() {
        switch (engine::Application::platform()) {
            case engine::RuntimePlatform::Android:
                return MarketUrl();
            case engine::RuntimePlatform::IPhonePlayer:
                return std::string("itms-apps://itunes.apple.com/app/id") + IOS_APPSTORE_APP_ID;
            default:
                return kPublisherHomePage;
        }
    }
    static std::string GAME_REVIEW_URL() {
        switch (engine::Application::platform()) {
            case engine::RuntimePlatform::Android:
                return MarketUrl();
            case engine::RuntimePlatform::IPhonePlayer:
                return std::string(
                           "https://itunes.apple.com/WebObjects/MZStore.woa/wa/"
                           "viewContentsUserReviews?id=") +
                       IOS_APPSTORE_APP_ID + "&pageNumber=0&sortOrdering=2&mt=8";
            default:
                return kPublisherHomePage;
        }
    }

private:
    static std::string MarketUrl() { return std::string("market://details?id=") + BUNDLE_ID; }
};
