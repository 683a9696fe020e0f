// Which renderer the window asks for: the override's spelling, and which
// OpenGL renderer strings are software rasterisers.

#include "engine/captured_log.h"
#include "engine/src/sdl/renderer_choice.h"

#include <gtest/gtest.h>

namespace {

using eng::sdl::RendererKind;

// Upper and lower case are treated alike, and an unset or empty value is no choice and logs
// nothing. A word that is not recognised, even a shortened one such as soft, also gives no choice
// but is logged.
TEST(RendererChoice, OverrideNamesOneKindOrNoneWithOneLogLine) {
    struct Case {
        const char* value;
        std::optional<RendererKind> want;
        size_t logLines;
    } cases[] = {
        {nullptr, std::nullopt, 0},
        {"", std::nullopt, 0},
        {"software", RendererKind::Software, 0},
        {"Software", RendererKind::Software, 0},
        {"accelerated", RendererKind::Accelerated, 0},
        {"opengl", std::nullopt, 1},
        {"soft", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so lines from an earlier value are not counted.
        test::CapturedLog log;
        EXPECT_EQ(eng::sdl::rendererOverride(c.value), c.want) << (c.value ? c.value : "unset");
        EXPECT_EQ(log.lines().size(), c.logLines) << (c.value ? c.value : "unset");
    }
}

// The AMD string mentions LLVM and the Intel one Mesa, though both are real GPUs, so neither word
// alone may decide. An empty or null string counts as not software.
TEST(RendererChoice, SoftwareRasterisersAreToldFromGpus) {
    struct Case {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::sdl::isSoftwareGl(c.renderer), c.software)
            << (c.renderer ? c.renderer : "null");
}

} // namespace
