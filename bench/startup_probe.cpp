// Starts a program on the X display in $DISPLAY and reports, as one line
// "<milliseconds to the first mapped window> <resident kB one second after
// the start> <milliseconds of processor time used until the window was
// mapped>", then ends the program. The processor time, summed over the
// program's threads, hardly depends on what else the machine is doing. The display must show nothing else,
// so that the first window mapped on it is the program's.
//
//   startup_probe PROGRAM [ARGUMENT...]

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Processor time used so far by all threads of the process, in ms.
double processorMilliseconds(pid_t pid)
{
    double nanoseconds = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *folder = opendir(tasks.c_str())) {
        while (const dirent *entry = readdir(folder)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
            double onProcessor = 0;
            if (schedstat >> onProcessor)
                nanoseconds += onProcessor;
        }
        closedir(folder);
    }
    return nanoseconds / 1e6;
}

// Waits for a window mapped as a child of the root window; false after
// ten seconds without one.
bool waitForMap(xcb_connection_t *connection)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        poll(&descriptor, 1, int(std::max<long>(1, left.count())));
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_probe PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 2;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the event mask is in force before the program starts.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    const bool mapped = waitForMap(connection);
    const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double processor = processorMilliseconds(child);
    std::this_thread::sleep_until(start + std::chrono::seconds(1));
    const long resident = residentKilobytes(child);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    xcb_disconnect(connection);
    if (!mapped || resident < 0) {
        std::fprintf(stderr, "startup_probe: %s showed no window\n", argv[1]);
        return 1;
    }
    std::printf("%.2f %ld %.2f\n", milliseconds, resident, processor);
    return 0;
}
