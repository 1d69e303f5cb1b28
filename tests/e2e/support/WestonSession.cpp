#include "WestonSession.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>

#include "OutputFile.h"
#include "Waits.h"

namespace e2e {

namespace {

using namespace std::chrono_literals;

// A picture's alpha channel as grey levels in an RGB image.
ScreenImage LoadAlpha(const std::filesystem::path& picture, const TempDirectory& scratch) {
    const std::filesystem::path alpha = scratch.Path() / "alpha.png";
    const CommandResult extracted =
        ChildProcess::Run({"convert", picture.string(), "-alpha", "extract", "-type", "TrueColor", alpha.string()},
                          IsolatedEnvironment(), 30s);
    if (!extracted.Ok()) throw std::runtime_error("convert cannot take the alpha of " + picture.string());
    return ScreenImage::Load(alpha);
}

}  // namespace

WestonSession::WestonSession(const DisplaySession& display)
    : m_runtime(m_scratch.MakeDirectory("runtime")), m_socket("varnholt-wayland") {
    ::chmod(m_runtime.c_str(), 0700);  // as a login's runtime folder; weston insists
    ChildProcess::Options options;
    options.argv = {"weston",      "--backend=x11-backend.so", "--fullscreen", "--use-pixman",
                    "--width=" + std::to_string(display.Width()), "--height=" + std::to_string(display.Height()), "--no-config",
                    "--idle-time=0", "--socket=" + m_socket,   "--log=" + (m_scratch.Path() / "weston.log").string()};
    options.environment = display.ClientEnvironment();
    options.environment.Set("XDG_RUNTIME_DIR", m_runtime.string()).Set("HOME", m_scratch.Path().string());
    options.outputFile = m_scratch.Path() / "weston.out";
    m_weston = std::make_unique<ChildProcess>(options);
    // Ready once its socket is there: it opens its output on the X screen before that.
    const bool up = WaitUntil([&] { return std::filesystem::exists(m_runtime / m_socket) || !m_weston->Running(); }, 60s) &&
                    m_weston->Running();
    if (!up) throw std::runtime_error("weston did not come up:\n" + Log());
}

WestonSession::~WestonSession() { m_weston.reset(); }

Environment WestonSession::ClientVariables() const {
    return Environment::Empty()
        .Set("GDK_BACKEND", "wayland")
        .Set("WAYLAND_DISPLAY", m_socket)
        .Set("XDG_RUNTIME_DIR", m_runtime.string());
}

std::string WestonSession::Log() const {
    return OutputFile(m_scratch.Path() / "weston.out").Text() + OutputFile(m_scratch.Path() / "weston.log").Text();
}

std::optional<ScreenPoint> FindPicture(const ScreenImage& screen, const std::filesystem::path& picture,
                                       const std::vector<PixelRect>& covered) {
    // Decoded once: a search runs for every screenshot while a window is awaited.
    static std::map<std::filesystem::path, std::pair<ScreenImage, ScreenImage>> decoded;
    if (!decoded.contains(picture)) {
        const TempDirectory scratch("varnholt-find");
        decoded.emplace(picture, std::make_pair(ScreenImage::Load(picture), LoadAlpha(picture, scratch)));
    }
    const ScreenImage& colours = decoded.at(picture).first;
    const ScreenImage& alpha = decoded.at(picture).second;
    // Opaque pixels on a coarse grid: what the window shows of its picture where nothing
    // (the page, a button's face) covers it.
    const auto isCovered = [&](int x, int y) {
        return std::any_of(covered.begin(), covered.end(), [&](const PixelRect& r) {
            return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
        });
    };
    std::vector<ScreenPoint> samples;
    for (int y = 4; y < colours.Height(); y += colours.Height() / 24) {
        for (int x = 4; x < colours.Width(); x += colours.Width() / 24) {
            if (alpha.Pixel(x, y).r == 255 && !isCovered(x, y)) samples.push_back({x, y});
        }
    }
    if (samples.size() < 10) throw std::runtime_error("too few opaque pixels in " + picture.string());
    // Colourful samples anchor the search: few pixels of a screen share their colour, so few
    // places need the full comparison. Several, since a window's own parts may cover one.
    const auto saturation = [&](const ScreenPoint& p) {
        const Rgb c = colours.Pixel(p.x, p.y);
        return std::abs(c.r - c.g) + std::abs(c.g - c.b) + std::abs(c.r - c.b);
    };
    std::vector<ScreenPoint> anchors = samples;
    std::sort(anchors.begin(), anchors.end(), [&](const auto& a, const auto& b) { return saturation(a) > saturation(b); });
    anchors.resize(std::min<size_t>(anchors.size(), 8));
    // Nine in ten: the buttons' faces and a mouse pointer may cover the rest.
    const size_t allowedMisses = samples.size() / 10;
    for (const ScreenPoint& anchor : anchors) {
        const Rgb anchorColour = colours.Pixel(anchor.x, anchor.y);
        for (int y = anchor.y; y + colours.Height() - anchor.y <= screen.Height(); ++y) {
            for (int x = anchor.x; x + colours.Width() - anchor.x <= screen.Width(); ++x) {
                if (!screen.Pixel(x, y).Near(anchorColour, 4)) continue;
                const ScreenPoint topLeft{x - anchor.x, y - anchor.y};
                size_t misses = 0;
                for (const ScreenPoint& sample : samples) {
                    if (!screen.Pixel(topLeft.x + sample.x, topLeft.y + sample.y)
                             .Near(colours.Pixel(sample.x, sample.y), 8) &&
                        ++misses > allowedMisses) {
                        break;
                    }
                }
                if (misses <= allowedMisses) return topLeft;
            }
        }
    }
    return std::nullopt;
}

}  // namespace e2e
