#pragma once
// A cpp-httplib server on 127.0.0.1 in its own thread, for the HTTP client's tests; plain, or TLS
// with a self-signed certificate made on the spot.

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace net::testing {

class TestServer {
public:
    // Plain HTTP.
    TestServer() : server_(std::make_unique<httplib::Server>()) {}
    // TLS with the given PEM files.
    TestServer(const std::string& certFile, const std::string& keyFile)
        : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())) {}
    ~TestServer() { Stop(); }

    httplib::Server& server() { return *server_; }

    // Binds to a free port and serves until Stop.
    int Start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        return port_;
    }
    void Stop() {
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace net::testing
