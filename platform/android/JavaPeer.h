#pragma once
// The native side's handle to one Java object. Bridges derive from it to keep whatever they need
// to reach the object; the game only ever sees it through AndroidJavaObject.

#include <string>

namespace android {

class JavaPeer {
public:
    explicit JavaPeer(std::string className);
    virtual ~JavaPeer();
    JavaPeer(const JavaPeer&) = delete;
    JavaPeer& operator=(const JavaPeer&) = delete;

    const std::string& className() const { return className_; }
    // Distinct per peer for the life of the process, so that logs and fakes can tell objects apart.
    int id() const { return id_; }

private:
    std::string className_;
    int id_;
};

}  // namespace android
