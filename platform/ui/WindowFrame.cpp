#include "platform/ui/WindowFrame.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Window managers answer a frame request at once; one that has not within
// this time is not waited for again.
constexpr int AnswerMilliseconds = 250;

// The frame the window manager said it would give, before it framed the
// window.
constexpr const char* AskedProperty = "pellimarAskedFrame";

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The values of a 32-bit property, or nothing when it is not set.
std::optional<std::vector<std::uint32_t>> Property(xcb_connection_t* connection, xcb_window_t window,
                                                   xcb_atom_t property, xcb_atom_t type)
{
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return std::nullopt;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

class TX11Frames {
public:
    explicit TX11Frames(xcb_connection_t* connection)
        : Connection_(connection),
          Root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root),
          Extents_(Atom(connection, "_NET_FRAME_EXTENTS")),
          Request_(Atom(connection, "_NET_REQUEST_FRAME_EXTENTS"))
    {
    }

    // The frame the window manager has given the window, or none.
    std::optional<QMargins> Given(xcb_window_t window) { return Margins(Read(window)); }

    // The frame it would give the window, or none.
    std::optional<QMargins> Asked(xcb_window_t window) { return Answers() ? Margins(Ask(window)) : std::nullopt; }

private:
    static std::optional<QMargins> Margins(const std::optional<std::vector<std::uint32_t>>& extents)
    {
        if (!extents || extents->size() != 4)
            return std::nullopt;
        // left, right, top, bottom
        return QMargins(int((*extents)[0]), int((*extents)[2]), int((*extents)[1]), int((*extents)[3]));
    }

    std::optional<std::vector<std::uint32_t>> Read(xcb_window_t window)
    {
        return Property(Connection_, window, Extents_, XCB_ATOM_CARDINAL);
    }

    // The window manager says it answers frame requests, and has so far.
    bool Answers()
    {
        if (!Supported_) {
            const auto supported = Property(Connection_, Root_, Atom(Connection_, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
            const auto manager =
                Property(Connection_, Root_, Atom(Connection_, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
            Supported_ =
                manager && supported && std::find(supported->begin(), supported->end(), Request_) != supported->end();
        }
        return *Supported_;
    }

    // The window manager works out the frame of the window it is asked
    // about by pretending to manage it, which moves it; a stand-in with the
    // same properties is asked instead.
    std::optional<std::vector<std::uint32_t>> Ask(xcb_window_t window)
    {
        const xcb_window_t standIn = xcb_generate_id(Connection_);
        xcb_create_window(Connection_, XCB_COPY_FROM_PARENT, standIn, Root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        CopyProperties(window, standIn);
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = standIn;
        request.type = Request_;
        xcb_send_event(Connection_, 0, Root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(Connection_);
        std::optional<std::vector<std::uint32_t>> extents;
        QElapsedTimer waited;
        waited.start();
        while (!(extents = Read(standIn)) && waited.elapsed() < AnswerMilliseconds)
            QThread::msleep(2);
        xcb_destroy_window(Connection_, standIn);
        xcb_flush(Connection_);
        if (!extents)
            Supported_ = false;
        return extents;
    }

    // Its type, its decoration hints and the rest, which decide the frame.
    void CopyProperties(xcb_window_t from, xcb_window_t to)
    {
        const ReplyPtr<xcb_list_properties_reply_t> list(
            xcb_list_properties_reply(Connection_, xcb_list_properties(Connection_, from), nullptr));
        if (!list)
            return;
        const xcb_atom_t* atoms = xcb_list_properties_atoms(list.get());
        for (int i = 0; i < xcb_list_properties_atoms_length(list.get()); ++i) {
            const ReplyPtr<xcb_get_property_reply_t> value(xcb_get_property_reply(
                Connection_, xcb_get_property(Connection_, 0, from, atoms[i], XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
                nullptr));
            if (value && value->format != 0)
                xcb_change_property(Connection_, XCB_PROP_MODE_REPLACE, to, atoms[i], value->type, value->format,
                                    std::uint32_t(xcb_get_property_value_length(value.get()) / (value->format / 8)),
                                    xcb_get_property_value(value.get()));
        }
    }

    xcb_connection_t* Connection_;
    xcb_window_t Root_;
    xcb_atom_t Extents_;
    xcb_atom_t Request_;
    std::optional<bool> Supported_;
};

}  // namespace

std::optional<QMargins> X11WindowFrame(const QWidget* form)
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    if (!form->isWindow())
        return QMargins();
    static TX11Frames frames(connection);
    // The native window is made here if need be, and the answer to the
    // question kept with it; the form is otherwise unchanged.
    auto* window = const_cast<QWidget*>(form);
    const auto id = xcb_window_t(window->winId());
    if (const std::optional<QMargins> given = frames.Given(id))
        return *given;
    const QVariant asked = window->property(AskedProperty);
    if (asked.isValid())
        return asked.value<QMargins>();
    const QMargins frame = frames.Asked(id).value_or(QMargins());
    window->setProperty(AskedProperty, QVariant::fromValue(frame));
    return frame;
}
