#pragma once
// A headless stage for the recommendation layers: the asset pack as the
// resource root, a fresh writable directory standing in for the one the
// Java side fills, and helpers to put pictures and settings there.

#include "engine/engine.h"
#include "engine/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace test {

class RecommendStage : public ::testing::Test {
protected:
    explicit RecommendStage(const std::string& resourceRoot = KORVANTA_ASSET_DIR)
        : engine(resourceRoot) {
        std::string templ =
            (std::filesystem::temp_directory_path() / "korvanta-rec-XXXXXX").string();
        if (mkdtemp(templ.data()))
            writable = templ + "/";
        eng::FileUtils::get().setWritablePath(writable);
        scene = eng::Scene::create();
        eng::Director::get().runWithScene(scene);
        engine.step();
    }
    ~RecommendStage() override {
        eng::FileUtils::get().setWritablePath("");
        std::error_code ec;
        std::filesystem::remove_all(writable, ec);
    }

    /// A real picture (64 x 32 pixels) under `name` in the writable directory.
    void putPicture(const std::string& name) {
        std::filesystem::copy_file(KORVANTA_TEST_DATA "/atlas/good.png", writable + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    eng::Settings& settings() { return eng::Director::get().settings(); }
    const std::vector<std::string>& sent() { return engine.messages().messages(); }

    static std::string openURL(const std::string& url) {
        return R"({"calling_method_name":"openURL","calling_method_params":{"url":")" + url +
               R"("}})";
    }
    static std::string banners(bool visible) {
        const char* v = visible ? "true" : "false";
        return std::string(
                   R"({"calling_method_name":"setBannerVisible","calling_method_params":{"bannerAds":")") +
               v + R"(","myBannerAds":")" + v + R"("}})";
    }

    eng::HeadlessEngine engine;
    std::string writable;
    eng::Scene* scene = nullptr;
};

} // namespace test
