// Paint and hit-test cost of the game window's skinned frame, with the real artwork.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>

#include "gamewnd/ChtmlbrowserDlg.h"
#include "platform/cairo/CairoPainter.h"
#include "platform/gtk/controls/GtkResources.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessWindow.h"

// Declared with C linkage and called first in BenchmarkBackend's constructor, before any resource
// is looked up.
extern "C" void varnholt_register_resource(void);

namespace {

// The headless backend with the pictures compiled into the client.
struct BenchmarkBackend {
    // Each id is looked up as the given kind, decoded and handed to the headless backend; an id
    // that is not found or does not decode is skipped, so the benchmarks still run without that
    // picture.
    BenchmarkBackend() {
        varnholt_register_resource();
        platform::gtk::GtkResources resources;
        for (int id : {161, 162, 163, 165}) {
            AddDecoded(resources, id, platform::ResourceKind::Bitmap);
        }
        AddDecoded(resources, 164, platform::ResourceKind::Png);
        AddDecoded(resources, 7, platform::ResourceKind::SmallIcon);
        // The backend is made current by the address of this member, so this object has to live as
        // long as any window drawn with it; Backend() keeps it in a static.
        platform::SetCurrent(&backend);
    }
    // Find and Decode each give an optional, and the image is moved into the backend only when
    // both succeed.
    void AddDecoded(platform::gtk::GtkResources& resources, int id, platform::ResourceKind kind) {
        const auto bytes = resources.Find(id, kind);
        if (bytes) {
            if (auto image = resources.Decode(*bytes)) {
                backend.AddResource(id, kind, std::move(*image));
            }
        }
    }
    platform::headless::HeadlessPlatform backend;
};

// Built on the first call only; every benchmark then shares one backend and one set of pictures.
BenchmarkBackend& Backend() {
    static BenchmarkBackend instance;
    return instance;
}

// A game window at the given size, its title set, the pointer over one caption button.
std::unique_ptr<ChtmlbrowserDlg> GameWindowOfSize(platform::Size size) {
    // Called only for its side effect: the backend is current before the window is created.
    Backend();
    auto window = std::make_unique<ChtmlbrowserDlg>();
    window->CreateModeless(nullptr);
    auto* headless = dynamic_cast<platform::headless::HeadlessWindow*>(window->GetWindow());
    headless->ResizeTo(size, platform::SizeType::Maximized);
    headless->SetTitle("Varnholt - 风暴要塞 · 守卫城门");
    // At 1920 wide the pointer sits at (1675, 20), which is also one of the points HitTest probes.
    window->OnNcMouseMove(platform::HitTestCode::Caption, {size.width - 245, 20});
    return window;
}

void DrawFrame(benchmark::State& state) {
    // Width and height come from the Args lists below, e.g. range(0) = 1920 and range(1) = 1080.
    const platform::Size size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    auto window = GameWindowOfSize(size);
    // The window keeps one surface of its size between paints, as the client does.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
    // Window and surface setup stay outside the loop, so only painting, flushing and reading the
    // pixels are timed.
    for (auto _ : state) {
        platform::cairo::CairoPainter painter(surface);
        window->DrawFrame(painter);
        // Flushing makes pending drawing reach the pixel data before its address is handed to
        // DoNotOptimize.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(DrawFrame)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();

// Unlike DrawFrame, the painter is built from a size on each iteration, so the cost of making its
// surface is included.
void DrawFrameWithNewSurface(benchmark::State& state) {
    const platform::Size size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    auto window = GameWindowOfSize(size);
    for (auto _ : state) {
        platform::cairo::CairoPainter painter(size);
        window->DrawFrame(painter);
        benchmark::DoNotOptimize(painter.Surface());
    }
}
BENCHMARK(DrawFrameWithNewSurface)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();

void HitTest(benchmark::State& state) {
    auto window = GameWindowOfSize({1920, 1080});
    // The six points are taken in turn (i++ % 6), so consecutive iterations never ask for the same
    // point.
    const platform::Point points[] = {{1900, 20}, {1675, 20}, {25, 25}, {600, 20}, {1, 500}, {960, 540}};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(window->OnHitTest(points[i++ % std::size(points)]));
    }
}
BENCHMARK(HitTest);

}  // namespace

BENCHMARK_MAIN();
