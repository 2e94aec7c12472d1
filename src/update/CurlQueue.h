#pragma once
// libcurl transfers driven by the Qt event loop of the thread that makes the queue: curl's
// sockets are watched by socket notifiers and its timeouts by a timer, so no call waits on the
// network. Everything here runs on that thread, completions included, one at a time.
#include <curl/curl.h>

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>

class QSocketNotifier;

namespace update {

class CurlQueue : public QObject {
public:
    CurlQueue();
    // Transfers still running stop; their completions are dropped, unrun.
    ~CurlQueue() override;
    CurlQueue(const CurlQueue&) = delete;
    CurlQueue& operator=(const CurlQueue&) = delete;

    // Runs `easy`, set up by the caller, who keeps it until `done` has run or been dropped (it
    // may start the handle again from there). `done` gets the transfer's result code.
    void start(CURL* easy, std::function<void(CURLcode)> done);

private:
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };
    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long milliseconds, void* self);
    void watch(curl_socket_t socket, int what);
    void act(curl_socket_t socket, int events);
    void finishDone();

    CURLM* multi_ = nullptr;
    QTimer timer_;
    std::map<curl_socket_t, Watch> watches_;
    std::map<CURL*, std::function<void(CURLcode)>> running_;
};

}  // namespace update
