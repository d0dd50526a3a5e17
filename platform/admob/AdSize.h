#pragma once
// A banner size in density-independent pixels. The smart banner spans the screen's width and
// lets the network choose its height.

namespace admob {

struct AdSize {
    int width = 320;
    int height = 50;
    bool fullWidth = false;

    static constexpr AdSize Banner() { return {320, 50, false}; }
    static constexpr AdSize MediumRectangle() { return {300, 250, false}; }
    static constexpr AdSize SmartBanner() { return {0, 50, true}; }

    bool operator==(const AdSize&) const = default;
};

}  // namespace admob
