#include "hosts/qt/frame_extents.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

namespace forms::qt {
namespace {

// XCB allocates replies with malloc and leaves them to the caller, so they are released with free,
// not delete.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// The atoms of names, asked for together: one round trip to the X server.
template <std::size_t count>
std::array<xcb_atom_t, count> atoms(xcb_connection_t* connection, const std::array<const char*, count>& names)
{
    std::array<xcb_intern_atom_cookie_t, count> cookies;
    for (std::size_t i = 0; i < count; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, count> found;
    for (std::size_t i = 0; i < count; ++i) {
        const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr),
                                                          &std::free);
        found[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return found;
}

// The 32-bit values of a window's property.
std::vector<std::uint32_t> cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type)
{
    const ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr),
        &std::free);
    // A property that does not exist comes back with format 0, so it ends here as an empty list.
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 bytes make 4 values.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

} // namespace

std::optional<int> requestedFrameWidth(QWindow& window)
{
    // A platform other than X11 may offer the interface without a connection.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto [request, extents, supportedAtom] =
        atoms<3>(connection, {"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_SUPPORTED"});
    const auto supported = cardinals(connection, root, supportedAtom, XCB_ATOM_ATOM);
    if (std::find(supported.begin(), supported.end(), request) == supported.end())
        return std::nullopt;

    const auto native = static_cast<xcb_window_t>(window.winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = native;
    message.type = request;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    // The answer is a property on the window, which a window manager sets
    // within a millisecond or so. It is read again after waits that start
    // short and grow: a quick answer is seen as soon as it is there (a wait
    // of 5 ms each time held every start that long), a slow one is not asked
    // after too often, and none is waited for 300 ms at most.
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 300ms;
    std::chrono::microseconds wait = 100us;
    do {
        const auto values = cardinals(connection, native, extents, XCB_ATOM_CARDINAL);
        if (values.size() == 4)
            return static_cast<int>(values[0] + values[1]);
        std::this_thread::sleep_for(wait);
        wait = std::min<std::chrono::microseconds>(wait * 2, 5ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

} // namespace forms::qt
