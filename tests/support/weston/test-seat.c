/*
 * A Weston module for tests: a seat with a keyboard that the test types on,
 * and xdg-activation, which Weston 10 lacks. Weston's headless backend has no
 * seat at all, so without it no window there ever has the keyboard.
 *
 * The test talks to the module over a Unix socket whose path it gives in
 * QUORVANE_TEST_SEAT_SOCKET, one line per command:
 *   key CODE            press and release the key (Linux input code)
 *   press CODE          press it (a modifier, say), and
 *   release CODE        release it
 *   unfocus             the keyboard leaves every window
 *   token               an activation token, as a launcher asks one
 * Each command is answered "ok" (after "token": "token TEXT"). Unasked, the
 * module reports
 *   focus PID TITLE     the keyboard went to a window of process PID (0: none)
 *   activate PID TOKEN granted|refused
 *                       process PID asked to activate a window with TOKEN;
 *                       when granted (see use_token), the keyboard goes to
 *                       that window
 */

#define _GNU_SOURCE /* accept4 */

#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <weston/weston.h>

#include "xdg-activation-v1-server-protocol.h"

#include <errno.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

/* libweston exports these to its backends without declaring them in its
 * installed headers; Weston's own test module calls them the same way. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec, const char *seat_name);
void weston_seat_release(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key, enum wl_keyboard_key_state state,
                enum weston_key_state_update update_state);

enum { token_count = 64 };

/* A token and the window that asked for it; none for a launcher's. */
struct issued_token
{
    char *text;
    struct weston_surface *asker;
};

/* A program's request for a token, while it is made. */
struct token_request
{
    struct test_seat *test;
    struct weston_surface *surface;
};

struct test_seat
{
    struct weston_compositor *compositor;
    struct weston_seat seat;
    struct wl_listener focus_listener;
    struct wl_listener destroy_listener;
    struct wl_global *activation;

    int listener_fd;
    int client_fd;
    struct wl_event_source *listener_source;
    struct wl_event_source *client_source;
    char line[512];
    size_t line_length;

    struct issued_token tokens[token_count]; /* issued and not used yet */
    unsigned issued;
};

static void report(struct test_seat *test, const char *format, ...) __attribute__((format(printf, 2, 3)));

static void report(struct test_seat *test, const char *format, ...)
{
    char text[1024];
    va_list arguments;
    if (test->client_fd < 0)
        return;
    va_start(arguments, format);
    int length = vsnprintf(text, sizeof text - 1, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    if ((size_t)length > sizeof text - 2)
        length = sizeof text - 2;
    text[length++] = '\n';
    for (int written = 0; written < length;) {
        const ssize_t count = write(test->client_fd, text + written, (size_t)(length - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        written += (int)count;
    }
}

static pid_t client_pid(struct wl_resource *resource)
{
    pid_t pid = 0;
    wl_client_get_credentials(wl_resource_get_client(resource), &pid, NULL, NULL);
    return pid;
}

static void report_focus(struct wl_listener *listener, void *data)
{
    struct test_seat *test = wl_container_of(listener, test, focus_listener);
    struct weston_keyboard *keyboard = data;
    struct weston_surface *surface = keyboard->focus;
    if (!surface || !surface->resource) {
        report(test, "focus 0 -");
        return;
    }
    const char *title = NULL;
    if (weston_surface_is_desktop_surface(surface))
        title = weston_desktop_surface_get_title(weston_surface_get_desktop_surface(surface));
    report(test, "focus %d %s", (int)client_pid(surface->resource), title && *title ? title : "-");
}

/* xdg-activation: tokens come from this module alone. As compositors do, a
 * launcher's token is good once, and a program's own token only while the
 * window that asked for it still has the keyboard: a program may pass the
 * keyboard among its windows, not take it back once the user went
 * elsewhere. */

static char *issue_token(struct test_seat *test, struct weston_surface *asker)
{
    char text[64];
    snprintf(text, sizeof text, "quorvane-test-token-%u", ++test->issued);
    struct issued_token *token = &test->tokens[test->issued % token_count];
    free(token->text);
    token->text = strdup(text);
    token->asker = asker;
    return token->text;
}

static bool use_token(struct test_seat *test, const char *text)
{
    for (unsigned i = 0; i < token_count; ++i) {
        struct issued_token *token = &test->tokens[i];
        if (!token->text || strcmp(token->text, text) != 0)
            continue;
        struct weston_keyboard *keyboard = weston_seat_get_keyboard(&test->seat);
        const bool good = !token->asker || (keyboard && keyboard->focus == token->asker);
        free(token->text);
        token->text = NULL;
        return good;
    }
    return false;
}

static void destroy_resource(struct wl_client *client, struct wl_resource *resource)
{
    (void)client;
    wl_resource_destroy(resource);
}

static void token_set_serial(struct wl_client *client, struct wl_resource *resource, uint32_t serial,
                             struct wl_resource *seat)
{
    (void)client, (void)resource, (void)serial, (void)seat;
}

static void token_set_app_id(struct wl_client *client, struct wl_resource *resource, const char *app_id)
{
    (void)client, (void)resource, (void)app_id;
}

static void token_set_surface(struct wl_client *client, struct wl_resource *resource, struct wl_resource *surface)
{
    (void)client;
    struct token_request *request = wl_resource_get_user_data(resource);
    request->surface = wl_resource_get_user_data(surface);
}

static void token_commit(struct wl_client *client, struct wl_resource *resource)
{
    (void)client;
    struct token_request *request = wl_resource_get_user_data(resource);
    xdg_activation_token_v1_send_done(resource, issue_token(request->test, request->surface));
}

static void free_token_request(struct wl_resource *resource)
{
    free(wl_resource_get_user_data(resource));
}

static const struct xdg_activation_token_v1_interface token_implementation = {
    .set_serial = token_set_serial,
    .set_app_id = token_set_app_id,
    .set_surface = token_set_surface,
    .commit = token_commit,
    .destroy = destroy_resource,
};

static void activation_get_token(struct wl_client *client, struct wl_resource *resource, uint32_t id)
{
    struct token_request *request = calloc(1, sizeof *request);
    struct wl_resource *token =
        wl_resource_create(client, &xdg_activation_token_v1_interface, wl_resource_get_version(resource), id);
    if (!request || !token) {
        free(request);
        wl_client_post_no_memory(client);
        return;
    }
    request->test = wl_resource_get_user_data(resource);
    wl_resource_set_implementation(token, &token_implementation, request, free_token_request);
}

static void activation_activate(struct wl_client *client, struct wl_resource *resource, const char *token,
                                struct wl_resource *surface_resource)
{
    (void)client;
    struct test_seat *test = wl_resource_get_user_data(resource);
    const bool granted = use_token(test, token);
    report(test, "activate %d %s %s", (int)client_pid(surface_resource), token, granted ? "granted" : "refused");
    if (granted)
        weston_seat_set_keyboard_focus(&test->seat, wl_resource_get_user_data(surface_resource));
}

static const struct xdg_activation_v1_interface activation_implementation = {
    .destroy = destroy_resource,
    .get_activation_token = activation_get_token,
    .activate = activation_activate,
};

static void bind_activation(struct wl_client *client, void *data, uint32_t version, uint32_t id)
{
    struct wl_resource *resource = wl_resource_create(client, &xdg_activation_v1_interface, (int)version, id);
    if (!resource) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &activation_implementation, data, NULL);
}

/* The test's commands. */

static void send_key(struct test_seat *test, uint32_t key, enum wl_keyboard_key_state state)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    notify_key(&test->seat, &now, key, state, STATE_UPDATE_AUTOMATIC);
}

static void run_command(struct test_seat *test, const char *command)
{
    unsigned key = 0;
    if (sscanf(command, "key %u", &key) == 1) {
        send_key(test, key, WL_KEYBOARD_KEY_STATE_PRESSED);
        send_key(test, key, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else if (sscanf(command, "press %u", &key) == 1) {
        send_key(test, key, WL_KEYBOARD_KEY_STATE_PRESSED);
    } else if (sscanf(command, "release %u", &key) == 1) {
        send_key(test, key, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else if (strcmp(command, "unfocus") == 0) {
        weston_seat_set_keyboard_focus(&test->seat, NULL);
    } else if (strcmp(command, "token") == 0) {
        report(test, "token %s", issue_token(test, NULL));
        return;
    } else {
        report(test, "unknown %s", command);
        return;
    }
    report(test, "ok");
}

static void close_client(struct test_seat *test)
{
    if (test->client_source)
        wl_event_source_remove(test->client_source);
    test->client_source = NULL;
    if (test->client_fd >= 0)
        close(test->client_fd);
    test->client_fd = -1;
    test->line_length = 0;
}

static int read_commands(int fd, uint32_t mask, void *data)
{
    struct test_seat *test = data;
    char buffer[256];
    const ssize_t count = (mask & WL_EVENT_READABLE) ? read(fd, buffer, sizeof buffer) : 0;
    if (count <= 0) {
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            return 0;
        close_client(test);
        return 0;
    }
    for (ssize_t i = 0; i < count; ++i) {
        if (buffer[i] != '\n') {
            if (test->line_length < sizeof test->line - 1)
                test->line[test->line_length++] = buffer[i];
            continue;
        }
        test->line[test->line_length] = '\0';
        test->line_length = 0;
        run_command(test, test->line);
    }
    return 0;
}

static int accept_client(int fd, uint32_t mask, void *data)
{
    (void)mask;
    struct test_seat *test = data;
    const int client = accept4(fd, NULL, NULL, SOCK_CLOEXEC);
    if (client < 0)
        return 0;
    close_client(test); /* one test at a time */
    test->client_fd = client;
    test->client_source = wl_event_loop_add_fd(wl_display_get_event_loop(test->compositor->wl_display), client,
                                               WL_EVENT_READABLE, read_commands, test);
    struct weston_keyboard *keyboard = weston_seat_get_keyboard(&test->seat);
    if (keyboard)
        report_focus(&test->focus_listener, keyboard);
    return 0;
}

static bool listen_on(struct test_seat *test, const char *path)
{
    struct sockaddr_un address = {.sun_family = AF_UNIX};
    if (strlen(path) >= sizeof address.sun_path)
        return false;
    strcpy(address.sun_path, path);
    test->listener_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (test->listener_fd < 0 || bind(test->listener_fd, (struct sockaddr *)&address, sizeof address) != 0
        || listen(test->listener_fd, 1) != 0)
        return false;
    test->listener_source = wl_event_loop_add_fd(wl_display_get_event_loop(test->compositor->wl_display),
                                                 test->listener_fd, WL_EVENT_READABLE, accept_client, test);
    return test->listener_source != NULL;
}

static void destroy_test_seat(struct wl_listener *listener, void *data)
{
    (void)data;
    struct test_seat *test = wl_container_of(listener, test, destroy_listener);
    close_client(test);
    if (test->listener_source)
        wl_event_source_remove(test->listener_source);
    if (test->listener_fd >= 0)
        close(test->listener_fd);
    if (test->activation)
        wl_global_destroy(test->activation);
    wl_list_remove(&test->focus_listener.link);
    weston_seat_release(&test->seat);
    for (unsigned i = 0; i < token_count; ++i)
        free(test->tokens[i].text);
    free(test);
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    (void)argc, (void)argv;
    const char *path = getenv("QUORVANE_TEST_SEAT_SOCKET");
    if (!path || !*path) {
        weston_log("test-seat: QUORVANE_TEST_SEAT_SOCKET is not set\n");
        return -1;
    }
    struct test_seat *test = calloc(1, sizeof *test);
    if (!test)
        return -1;
    test->compositor = compositor;
    test->listener_fd = -1;
    test->client_fd = -1;

    weston_seat_init(&test->seat, compositor, "test-seat");
    if (weston_seat_init_keyboard(&test->seat, NULL) < 0) {
        weston_log("test-seat: no keyboard (is xkb-data installed?)\n");
        weston_seat_release(&test->seat);
        free(test);
        return -1;
    }
    test->focus_listener.notify = report_focus;
    wl_signal_add(&weston_seat_get_keyboard(&test->seat)->focus_signal, &test->focus_listener);
    test->activation = wl_global_create(compositor->wl_display, &xdg_activation_v1_interface, 1, test, bind_activation);
    test->destroy_listener.notify = destroy_test_seat;
    wl_signal_add(&compositor->destroy_signal, &test->destroy_listener);
    if (!test->activation || !listen_on(test, path)) {
        weston_log("test-seat: cannot listen on %s\n", path);
        return -1;
    }
    return 0;
}
