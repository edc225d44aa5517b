/*
 * A loopback HTTP server and a headless Chromium launcher for the web tests. Start binds a socket
 * on a port the kernel picks and runs Serve on its own thread. Serve hands each accepted
 * connection to a detached thread running Handle, which either stores a POST /report/RUN/NAME body
 * for WaitFor or serves a file from the root or a mounted folder. mLock guards the mounts,
 * results, next addresses and stop flag, which the test thread and the handler threads share.
 * Browser puts Chromium in a process group of its own, so the destructor and CpuSeconds reach all
 * its helpers through the group id.
 */
#include "e2e/WebHarness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace webtest {
namespace {

namespace fs = std::filesystem;

const char* kChromium = "/usr/bin/chromium";

// send may write only part of the buffer, so it loops until all is sent. It returns false on an
// error or a zero-byte send. MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

void Reply(int fd, int status, const std::string& type, const std::string& body) {
    // Handle only answers 200, 404 and 400, so any other status is labelled Bad Request.
    const char* reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + type +
                       "\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    // The body is sent only when the whole head went out.
    if (SendAll(fd, head.data(), head.size())) SendAll(fd, body.data(), body.size());
}

// The match is by extension and is case-sensitive, so ".JS" or ".png" is served as
// application/octet-stream.
std::string TypeOf(const std::string& path) {
    const std::string ext = fs::path(path).extension().string();
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".js") return "text/javascript";
    if (ext == ".json") return "application/json";
    if (ext == ".wasm") return "application/wasm";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

}  // namespace

Server::Server() = default;

Server::~Server() {
    {
        std::lock_guard<std::mutex> lock(mLock);
        // The flag is set before shutdown, so that when accept fails in Serve it finds mStop and
        // returns instead of retrying.
        mStop = true;
    }
    if (mListen >= 0) ::shutdown(mListen, SHUT_RDWR);
    if (mThread.joinable()) mThread.join();
    // The socket is closed only after the join, so its descriptor cannot be reused while Serve
    // still calls accept on it.
    if (mListen >= 0) ::close(mListen);
}

bool Server::Start(const std::string& root) {
    mRoot = root;
    mListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mListen < 0) return false;
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, and getsockname reads back the one chosen.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(mListen, 64) != 0 ||
        ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return false;
    mPort = ntohs(addr.sin_port);
    // The thread starts only after mPort is set, so Url is already valid when requests arrive.
    mThread = std::thread([this] { Serve(); });
    return true;
}

void Server::Mount(const std::string& prefix, const std::string& folder) {
    std::lock_guard<std::mutex> lock(mLock);
    mMounts[prefix] = folder;
}

std::string Server::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(mPort) + path;
}

void Server::SetNext(const std::string& run, const std::string& url) {
    std::lock_guard<std::mutex> lock(mLock);
    mNext[run] = url;
}

bool Server::WaitFor(const std::string& run, const std::string& name, int seconds, std::string& body) {
    std::unique_lock<std::mutex> lock(mLock);
    // The predicate form also catches a result that arrived before the wait began. With 0 seconds
    // it checks once, as Result does. On a timeout, body is left unchanged.
    const bool got = mChanged.wait_for(lock, std::chrono::seconds(seconds),
                                       [&] { return mResults[run].count(name) > 0; });
    if (got) body = mResults[run][name];
    return got;
}

// One request per connection, each on the accepting thread: the page asks
// for a few dozen files, one after another or a few at a time.
void Server::Serve() {
    for (;;) {
        const int fd = ::accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
        // accept fails once the destructor shuts the socket down. Any failure before mStop is set
        // is retried.
        if (fd < 0) {
            std::lock_guard<std::mutex> lock(mLock);
            if (mStop) return;
            continue;
        }
        std::thread([this, fd] {
            Handle(fd);
            ::close(fd);
        }).detach();
    }
}

void Server::Handle(int fd) {
    std::string request;
    char buf[65536];
    size_t headerEnd = std::string::npos;
    // Reading stops at the blank line ending the headers. After 1 MiB with no blank line, the
    // connection is dropped.
    while (headerEnd == std::string::npos) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, size_t(n));
        headerEnd = request.find("\r\n\r\n");
        if (request.size() > (1 << 20) && headerEnd == std::string::npos) return;
    }
    std::istringstream head(request.substr(0, headerEnd));
    std::string method, target;
    head >> method >> target;
    size_t length = 0;
    for (std::string line; std::getline(head, line);) {
        // Headers are lowercased to match in any case. Each line keeps its trailing CR, and stoul
        // stops at it.
        for (char& c : line) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (line.rfind("content-length:", 0) == 0) length = std::stoul(line.substr(15));
    }
    // Bytes read past the headers already belong to the body. The loop reads only until
    // Content-Length is reached.
    std::string body = request.substr(headerEnd + 4);
    while (body.size() < length) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        body.append(buf, size_t(n));
    }
    const std::string path = target.substr(0, target.find('?'));
    if (method == "POST" && path.rfind("/report/", 0) == 0) {
        const std::string rest = path.substr(8);
        const size_t slash = rest.find('/');
        if (slash == std::string::npos) return Reply(fd, 400, "text/plain", "");
        // The first slash splits run from name, so "/report/after/shot-300.png" gives run "after"
        // and name "shot-300.png". A name may contain further slashes.
        const std::string run = rest.substr(0, slash), name = rest.substr(slash + 1);
        std::string next;
        {
            std::lock_guard<std::mutex> lock(mLock);
            mResults[run][name] = body;
            // operator[] yields "" when SetNext was never called for this run, so the reply body
            // is empty.
            if (name == "done") next = mNext[run];
        }
        mChanged.notify_all();
        return Reply(fd, 200, "text/plain", next);
    }
    // Any path containing "..", anywhere, is refused before a file path is built.
    if (method != "GET" || path.find("..") != std::string::npos) return Reply(fd, 400, "text/plain", "");
    std::string file = mRoot + (path == "/" ? "/index.html" : path);
    {
        std::lock_guard<std::mutex> lock(mLock);
        // Mounts are tried in the map's key order and a later match overwrites an earlier one. So
        // for "/run/x/a" with both "/run/" and "/run/x/" mounted, the longer prefix wins.
        for (const auto& [prefix, folder] : mMounts)
            if (path.rfind(prefix, 0) == 0) file = folder + "/" + path.substr(prefix.size());
    }
    std::ifstream in(file, std::ios::binary);
    // The directory check is needed because an ifstream can open a directory on Linux.
    if (!in || fs::is_directory(file)) return Reply(fd, 404, "text/plain", "");
    std::ostringstream data;
    data << in.rdbuf();
    Reply(fd, 200, TypeOf(file), data.str());
}

Browser::~Browser() {
    if (mPid <= 0) return;
    const pid_t group = mPid;  // the browser leads its own group
    ::kill(-group, SIGTERM);
    bool reaped = false;
    // This polls for up to 50 × 100 ms = 5 s for the browser to exit after SIGTERM.
    for (int i = 0; i < 50 && !reaped; ++i) {
        reaped = ::waitpid(mPid, nullptr, WNOHANG) == mPid;
        if (!reaped) ::usleep(100000);
    }
    ::kill(-group, SIGKILL);  // helpers that outlived it
    if (!reaped) ::waitpid(mPid, nullptr, 0);
}

bool Browser::Open(const std::string& url, const std::string& profile, const std::string& logPath) {
    std::vector<std::string> args = {kChromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                                     "--no-first-run", "--disable-background-networking",
                                     "--disable-component-update", "--disable-sync",
                                     "--user-data-dir=" + profile, url};
    mPid = ::fork();
    if (mPid < 0) return false;
    if (mPid == 0) {
        ::setpgid(0, 0);  // a group of its own: the browser's helpers end with it
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(kChromium, argv.data());
        ::_exit(127);
    }
    ::setpgid(mPid, mPid);
    return true;
}

double Browser::CpuSeconds() const {
    if (mPid <= 0) return 0;
    double ticks = 0;
    DIR* proc = ::opendir("/proc");
    if (!proc) return 0;
    while (dirent* e = ::readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        // The command name in parentheses may contain spaces or ')'. So parsing starts after the
        // last ')', where field 3 (state) begins.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 2));
        std::string f;
        long long pgrp = 0, utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            // Field 5 is the process group, and fields 14 and 15 are user and system time in clock
            // ticks.
            if (i == 5) pgrp = std::atoll(f.c_str());
            if (i == 14) utime = std::atoll(f.c_str());
            if (i == 15) stime = std::atoll(f.c_str());
        }
        if (pgrp == mPid) ticks += double(utime + stime);
    }
    ::closedir(proc);
    // Only processes still listed in /proc are counted. For example, 250 ticks at 100 ticks per
    // second gives 2.5 s.
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

bool HaveChromium() { return ::access(kChromium, X_OK) == 0; }

}  // namespace webtest
