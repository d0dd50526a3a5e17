/*
 * Both share entry points start the same coroutine, which picks a picture, encodes it as JPEG,
 * writes it to a fixed file and hands the path to Share. A step that fails before Share logs an
 * error and ends the coroutine, so the caller gets no result back. The capture function is
 * class-wide and must be set before a share without a texture can work.
 */
#include "framework/LumoraNativeShare.h"

#include <stb_image_write.h>

#include <filesystem>
#include <system_error>

#include "framework/LMCoreUtils.h"
#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"

namespace com::quennel::lumora {

void LumoraNativeShare::SetScreenCapture(ScreenCapture capture) { capture_ = std::move(capture); }

void LumoraNativeShare::ShareScreenShot(const std::string& title, const std::string& desc, const std::string& url) {
    // The null texture is what makes the routine ask the capture function for a picture.
    StartCoroutine(ShareRoutine(title, desc, url, nullptr));
}

void LumoraNativeShare::ShareTexture(const std::string& title, const std::string& desc, const std::string& url,
                                     std::shared_ptr<engine::Texture2D> texture) {
    StartCoroutine(ShareRoutine(title, desc, url, std::move(texture)));
}

void LumoraNativeShare::Share(const std::string& title, const std::string& desc, const std::string& url,
                              const std::string& imagePath) {
    if (engine::Application::isEditor()) return;
    LMCoreUtils::SocialShare(title, desc, url, imagePath);
}

std::string LumoraNativeShare::EncodeJpeg(const engine::Texture2D& texture, int quality) {
    if (texture.width() <= 0 || texture.height() <= 0 ||
        texture.pixels().size() != static_cast<std::size_t>(texture.width()) * texture.height() * 4) {
        return {};
    }
    std::string bytes;
    // The encoder delivers its output in pieces, so each call appends. It takes a plain function
    // pointer, hence no capture and the string passed as context.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_jpg_to_func(append, &bytes, texture.width(), texture.height(), 4, texture.pixels().data(),
                                quality)) {
        return {};
    }
    return bytes;
}

// Text and texture are taken by value because the routine outlives the call that started it;
// references could dangle after the first co_await.
engine::Routine LumoraNativeShare::ShareRoutine(std::string title, std::string desc, std::string url,
                                                std::shared_ptr<engine::Texture2D> texture) {
    const auto& data = engine::Application::persistentDataPath();
    if (data.empty()) {
        // Without a data directory the path would fall back to the file system's root.
        engine::Debug::LogError("[LumoraNativeShare] no persistent data directory to share from");
        co_return;
    }
    // Joined as strings on purpose: the path operator / would treat "/datas" as absolute and drop
    // the data directory.
    const std::string directory = data.string() + kShareDirectory;
    std::error_code ec;
    if (!std::filesystem::exists(directory, ec)) {
        engine::Debug::Log("create temp screenshot directory");
        std::filesystem::create_directories(directory, ec);
        if (ec) {
            engine::Debug::LogError("[LumoraNativeShare] cannot create " + directory + ": " + ec.message());
            co_return;
        }
    }
    // Capturing waits for the end of the frame so that the picture is a finished one.
    co_await engine::EndOfFrame();

    std::shared_ptr<engine::Texture2D> picture = texture ? texture : (capture_ ? capture_() : nullptr);
    if (!picture) {
        engine::Debug::LogError("[LumoraNativeShare] no screenshot: nothing has been drawn");
        co_return;
    }
    const std::string path = directory + kShareFile;
    std::string jpeg = EncodeJpeg(*picture, kJpegQuality);
    if (jpeg.empty()) {
        engine::Debug::LogError("[LumoraNativeShare] cannot encode the picture as JPEG");
        co_return;
    }
    std::string error;
    if (!engine::AtomicFile::Write(path, jpeg, &error)) {
        engine::Debug::LogError("[LumoraNativeShare] cannot write " + path + ": " + error);
        co_return;
    }
    co_await engine::EndOfFrame();
    co_await engine::Seconds(0.2f);
    Instance().Share(title, desc, url, path);
}

}  // namespace com::quennel::lumora
