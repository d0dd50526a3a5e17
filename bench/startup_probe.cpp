// startup_probe: how long a program takes from exec until its first window shows a given picture,
// as the X server has it. It watches the root window for a top-level window being mapped, then
// reads that window's pixels back (XGetImage) until they match the reference, and reports every
// differing picture the window showed before it (an empty black frame, say).
//
//   startup_probe --capture FILE [--timeout MS] -- PROGRAM ARGS...
//       runs the program, writes the first picture its window shows that is not all one colour
//       (an empty window is) to FILE, the reference, and stops the program
//   startup_probe --reference FILE [--timeout MS] [--others PREFIX] -- PROGRAM ARGS...
//       prints "mapped MS", "drawn MS" and "other frames N" (pictures seen between the map and
//       the drawn frame, each written to PREFIX<n>.ppm when asked), then stops the program;
//       exit 1 when the picture never came
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
    bool operator==(const Picture& o) const = default;
};

// Rows y0..y0+rows of the window (all of it when rows is 0); false when the window is not
// viewable (yet) or has gone.
bool Read(Display* display, Window window, Picture& out, int y0 = 0, int rows = 0) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    if (rows == 0) {
        y0 = 0;
        rows = attributes.height;
    }
    if (y0 + rows > attributes.height) return false;
    XImage* image = XGetImage(display, window, 0, y0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(rows), AllPlanes, ZPixmap);
    if (!image) return false;
    out.width = attributes.width;
    out.height = rows;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    std::size_t i = 0;
    for (int y = 0; y < out.height; ++y) {
        if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
            // The usual 24-bit visual: whole rows at once, so that a read costs little more
            // than the server's copy.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
            for (int x = 0; x < out.width; ++x) out.pixels[i++] = row[x] & 0xFFFFFFu;
        } else {
            for (int x = 0; x < out.width; ++x)
                out.pixels[i++] = XGetPixel(image, x, y) & 0xFFFFFFu;
        }
    }
    XDestroyImage(image);
    return true;
}

bool Uniform(const Picture& p) {
    return std::all_of(p.pixels.begin(), p.pixels.end(),
                       [&p](std::uint32_t px) { return px == p.pixels.front(); });
}

bool Save(const std::string& path, const Picture& p) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(&p.width), sizeof p.width);
    file.write(reinterpret_cast<const char*>(&p.height), sizeof p.height);
    file.write(reinterpret_cast<const char*>(p.pixels.data()),
               static_cast<std::streamsize>(p.pixels.size() * sizeof(std::uint32_t)));
    return static_cast<bool>(file);
}

bool Load(const std::string& path, Picture& p) {
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(&p.width), sizeof p.width);
    file.read(reinterpret_cast<char*>(&p.height), sizeof p.height);
    if (!file || p.width <= 0 || p.height <= 0 || p.width > 16384 || p.height > 16384) return false;
    p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    file.read(reinterpret_cast<char*>(p.pixels.data()),
              static_cast<std::streamsize>(p.pixels.size() * sizeof(std::uint32_t)));
    return static_cast<bool>(file);
}

bool SavePpm(const std::string& path, const Picture& p) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << p.width << " " << p.height << "\n255\n";
    for (std::uint32_t px : p.pixels) {
        const char rgb[3] = {static_cast<char>(px >> 16), static_cast<char>(px >> 8),
                             static_cast<char>(px)};
        file.write(rgb, 3);
    }
    return static_cast<bool>(file);
}

pid_t Start(char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        usleep(5000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

bool Exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// The first top-level window mapped after `start`, or 0 when the program exits or time runs out.
Window AwaitMap(Display* display, pid_t pid, double deadline) {
    while (NowMs() < deadline) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(display))
                return e.xmap.window;
        }
        if (Exited(pid)) return 0;
        usleep(200);
    }
    return 0;
}

int Usage() {
    std::cerr << "usage: startup_probe --capture FILE [--timeout MS] -- PROGRAM ARGS...\n"
                 "       startup_probe --reference FILE [--timeout MS] [--others PREFIX] -- "
                 "PROGRAM ARGS...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string capture, reference, others;
    double timeout = 10000;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        if (a == "--capture") {
            capture = argv[++i];
        } else if (a == "--reference") {
            reference = argv[++i];
        } else if (a == "--others") {
            others = argv[++i];
        } else if (a == "--timeout") {
            timeout = std::atof(argv[++i]);
        } else {
            return Usage();
        }
    }
    if (i + 1 >= argc || capture.empty() == reference.empty()) return Usage();
    char** program = argv + i + 1;

    Picture wanted;
    if (!reference.empty() && !Load(reference, wanted)) {
        std::cerr << "startup_probe: cannot read the reference " << reference << "\n";
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "startup_probe: no X display\n";
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = NowMs();
    const pid_t pid = Start(program);
    const Window window = AwaitMap(display, pid, start + timeout);
    const double mapped = NowMs();
    if (!window) {
        std::cerr << "startup_probe: no window was mapped\n";
        Stop(pid);
        return 1;
    }
    Picture seen;
    if (!capture.empty()) {
        bool ok = false;
        while (!ok && NowMs() < start + timeout && !Exited(pid)) {
            ok = Read(display, window, seen) && !Uniform(seen);
        }
        ok = ok && Save(capture, seen);
        Stop(pid);
        if (!ok) std::cerr << "startup_probe: the window showed no drawn picture\n";
        return ok ? 0 : 1;
    }
    // A middle row is read first, so that waiting costs the X server little; the whole picture
    // only once that row is the reference's. Every other picture seen (told apart by its middle
    // row, or whole when that row matches) is counted.
    const int middle = wanted.height / 2;
    const auto rowBegin =
        wanted.pixels.begin() + static_cast<std::ptrdiff_t>(middle) * wanted.width;
    const Picture wantedRow{wanted.width, 1,
                            std::vector<std::uint32_t>(rowBegin, rowBegin + wanted.width)};
    int otherCount = 0;
    Picture row, lastRow, lastSeen;
    double drawn = -1;
    auto other = [&] {
        ++otherCount;
        if (!others.empty() && Read(display, window, seen))
            SavePpm(others + std::to_string(otherCount) + ".ppm", seen);
    };
    while (NowMs() < start + timeout && !Exited(pid)) {
        if (Read(display, window, row, middle, 1)) {
            // The time the row was seen: reading the whole window back takes several
            // milliseconds, and only confirms that the picture is the one.
            const double rowSeen = NowMs();
            if (!(row == wantedRow)) {
                if (!(row == lastRow)) other();
            } else if (Read(display, window, seen)) {
                if (seen == wanted) {
                    drawn = rowSeen;
                    break;
                }
                if (!(seen == lastSeen)) other();
                lastSeen = seen;
            }
            lastRow = row;
        }
        usleep(200);
    }
    Stop(pid);
    XCloseDisplay(display);
    std::printf("mapped %.1f\n", mapped - start);
    if (drawn < 0) {
        std::printf("drawn never\nother frames %d\n", otherCount);
        return 1;
    }
    std::printf("drawn %.1f\nother frames %d\n", drawn - start, otherCount);
    return 0;
}
