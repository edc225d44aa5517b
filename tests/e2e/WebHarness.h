#pragma once
// What the web build's tests need around a page: a static web server on a
// loopback address (as any static server: no special headers), which also
// takes the results a scripted page sends back, and headless Chromium
// started on a fresh profile and ended by its own process group.

#include <sys/types.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace webtest {

// Serves GET /PATH from `root` and from the extra folders mounted on URL
// prefixes; a POST /report/RUN/NAME keeps its body as results[RUN][NAME]
// and answers with what next(RUN) says ("" when nothing).
class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool Start(const std::string& root);
    // Files under `folder` at URL prefix `prefix` ("/run/").
    void Mount(const std::string& prefix, const std::string& folder);
    int Port() const { return mPort; }
    std::string Url(const std::string& path) const;

    // Waits until RUN has sent NAME, for at most `seconds`; its body, or
    // nothing when it never came.
    bool WaitFor(const std::string& run, const std::string& name, int seconds, std::string& body);
    // What the page is told after RUN's "done" (the address of the next run).
    void SetNext(const std::string& run, const std::string& url);

private:
    void Serve();
    void Handle(int fd);

    int mListen = -1;
    int mPort = 0;
    std::string mRoot;
    std::map<std::string, std::string> mMounts;
    std::thread mThread;
    std::mutex mLock;
    std::condition_variable mChanged;
    std::map<std::string, std::map<std::string, std::string>> mResults;
    std::map<std::string, std::string> mNext;
    bool mStop = false;
};

// Headless Chromium on a profile folder of its own, in a process group of its
// own; the destructor ends the group.
class Browser {
public:
    Browser() = default;
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // Opens `url`; its output goes to `logPath`. False when it cannot start.
    bool Open(const std::string& url, const std::string& profile, const std::string& logPath);
    // CPU seconds the whole group (browser, page, workers) used so far.
    double CpuSeconds() const;
    pid_t Pid() const { return mPid; }

private:
    pid_t mPid = -1;
};

// Whether headless Chromium is installed.
bool HaveChromium();

}  // namespace webtest
