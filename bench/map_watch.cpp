// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The clock of the start-up benchmark: prints one line for every top-level
// window mapped on the display, "MICROSECONDS TITLE", the time taken (since
// the epoch, as bash's EPOCHREALTIME counts) the moment the X server's map
// notice arrives. It waits for events without polling and starts no other
// process, so that the benchmark's own watching takes no processor time from
// the program it measures. Waits up to ten seconds for a display that is only
// starting; ends when the display goes away.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

long long microsecondsNow()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::char_traits<char>::length(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// The window's UTF-8 title where it has one, its plain one otherwise.
std::string windowTitle(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t utf8Name)
{
    for (const xcb_atom_t property : {utf8Name, xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
        std::string title;
        if (reply && reply->format == 8)
            title.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                         size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
        if (!title.empty())
            return title;
    }
    return {};
}

xcb_connection_t *connectWhenUp(int *screenNumber)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        xcb_connection_t *connection = xcb_connect(nullptr, screenNumber);
        if (!xcb_connection_has_error(connection))
            return connection;
        xcb_disconnect(connection);
        if (std::chrono::steady_clock::now() > giveUp)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

int main()
{
    int screenNumber = 0;
    xcb_connection_t *connection = connectWhenUp(&screenNumber);
    if (!connection) {
        std::fprintf(stderr, "map_watch: cannot open the display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t utf8Name = atom(connection, "_NET_WM_NAME");
    // Listening from here on: the benchmark waits for this line.
    std::printf("0 listening\n");
    std::fflush(stdout);

    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const long long at = microsecondsNow();
            const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            const std::string title = windowTitle(connection, map->window, utf8Name);
            std::printf("%lld %s\n", at, title.c_str());
            std::fflush(stdout);
        }
        std::free(event);
    }
    return 0;
}
