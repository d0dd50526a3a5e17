#pragma once
// The story screen's hint icon as the hint viewer sees it: something it can hide when a chapter
// offers no hints. The icon's component implements this.

class IHintIcon {
public:
    virtual ~IHintIcon() = default;
    virtual void Hide() = 0;
};
