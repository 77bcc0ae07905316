// Another program as a filter on POSIX: posix_spawnp with three pipes, the
// input written and the output read as each is ready.
#include "platform/program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

extern char** environ;

namespace kestro {

namespace {

void close_both(int (&fds)[2]) {
    for (int& fd : fds) {
        if (fd >= 0) {
            (void)close(fd);
            fd = -1;
        }
    }
}

}  // namespace

FilterRun run_filter(const char* program, std::span<const char* const> args,
                     std::string_view input) {
    FilterRun run;
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
        close_both(in);
        close_both(out);
        close_both(err);
        return run;
    }
    posix_spawn_file_actions_t actions;
    (void)posix_spawn_file_actions_init(&actions);
    (void)posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    (void)posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    (void)posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        (void)posix_spawn_file_actions_addclose(&actions, fd);
    }
    std::vector<char*> argv;
    for (const char* arg : args) {
        argv.push_back(const_cast<char*>(arg));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environ);
    (void)posix_spawn_file_actions_destroy(&actions);
    (void)close(in[0]);
    (void)close(out[1]);
    (void)close(err[1]);
    in[0] = out[1] = err[1] = -1;
    if (spawned != 0) {
        close_both(in);
        close_both(out);
        close_both(err);
        return run;
    }
    run.started = true;
    // A program that ends before it has read all its input must not end
    // this one with SIGPIPE: the write fails instead, and its status tells.
    void (*const pipe_action)(int) = std::signal(SIGPIPE, SIG_IGN);
    // Written and read at once, so that neither side waits on a full pipe.
    (void)fcntl(in[1], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    if (input.empty()) {
        close_both(in);
    }
    char chunk[64 * 1024];
    while (out[0] >= 0 || err[0] >= 0) {
        pollfd fds[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (in[1] >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = write(in[1], input.data() + written, input.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            }
            if ((n < 0 && errno != EINTR && errno != EAGAIN) || written == input.size()) {
                (void)close(in[1]);
                in[1] = -1;
            }
        }
        const struct {
            int& fd;
            std::string& to;
            short revents;
        } reads[] = {{out[0], run.output, fds[1].revents}, {err[0], run.errors, fds[2].revents}};
        for (const auto& r : reads) {
            if (r.fd < 0 || (r.revents & (POLLIN | POLLERR | POLLHUP)) == 0) {
                continue;
            }
            const ssize_t n = read(r.fd, chunk, sizeof chunk);
            if (n > 0) {
                r.to.append(chunk, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                (void)close(r.fd);
                r.fd = -1;
            }
        }
    }
    // A poll that failed leaves pipes open: none is kept past the run.
    close_both(in);
    close_both(out);
    close_both(err);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    (void)std::signal(SIGPIPE, pipe_action);
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    return run;
}

}  // namespace kestro
