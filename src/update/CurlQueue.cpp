/*
 * Connects curl's multi interface to the Qt event loop. curl tells the queue through onSocket()
 * and onTimer() what to wait for; when a notifier or the timer fires, act() lets curl proceed and
 * finishDone() then delivers the results. running_ holds the completion of each transfer from
 * start() until it ends.
 */
#include "update/CurlQueue.h"

#include <QSocketNotifier>

#include "update/Curl.h"

namespace update {
namespace {

using curl::lib;

// A notifier may be the one whose signal is being delivered: it goes once that is over.
void retire(QSocketNotifier*& notifier) {
    if (!notifier) return;
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

}  // namespace

CurlQueue::CurlQueue() {
    if (!curl::api()) return;  // every start() fails
    multi_ = lib().multi_init();
    if (!multi_) return;
    lib().multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlQueue::onSocket);
    lib().multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    lib().multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlQueue::onTimer);
    lib().multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    // curl asks anew for each timeout it wants, so the timer must not repeat.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlQueue::~CurlQueue() {
    timer_.stop();
    if (multi_) {
        // Handles leave the multi handle before their completions are dropped, since a completion
        // may own its handle. The watches go last because curl can still call onSocket() during
        // this cleanup.
        for (auto& [easy, done] : running_) lib().multi_remove_handle(multi_, easy);
        running_.clear();  // the completions, and with them the handles they keep
        lib().multi_cleanup(multi_);
    }
    for (auto& [socket, watch] : watches_) {
        delete watch.read;
        delete watch.write;
    }
}

void CurlQueue::start(CURL* easy, std::function<void(CURLcode)> done) {
    running_[easy] = std::move(done);
    if (!multi_ || lib().multi_add_handle(multi_, easy) != CURLM_OK) {
        // Taken out of the map first, as the completion may start the same handle again. It runs
        // here, before start() returns.
        auto failed = std::move(running_[easy]);
        running_.erase(easy);
        failed(CURLE_FAILED_INIT);
    }
}

int CurlQueue::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    static_cast<CurlQueue*>(self)->watch(socket, what);
    return 0;
}

int CurlQueue::onTimer(CURLM*, long milliseconds, void* self) {
    auto* queue = static_cast<CurlQueue*>(self);
    // A negative value means curl wants no timer; 0 fires on the next pass of the event loop.
    if (milliseconds < 0) {
        queue->timer_.stop();
    } else {
        queue->timer_.start(static_cast<int>(milliseconds));
    }
    return 0;
}

void CurlQueue::watch(curl_socket_t socket, int what) {
    if (what == CURL_POLL_REMOVE) {
        const auto found = watches_.find(socket);
        if (found == watches_.end()) return;
        retire(found->second.read);
        retire(found->second.write);
        watches_.erase(found);
        return;
    }
    Watch& watch = watches_[socket];
    const auto want = [this, socket](QSocketNotifier*& notifier, QSocketNotifier::Type type,
                                     bool wanted, int events) {
        if (!wanted) {
            // Only disabled, so it can be switched on again when curl's interest returns.
            if (notifier) notifier->setEnabled(false);
            return;
        }
        if (!notifier) {
            notifier = new QSocketNotifier(socket, type, this);
            connect(notifier, &QSocketNotifier::activated, this,
                    [this, socket, events] { act(socket, events); });
        }
        notifier->setEnabled(true);
    };
    want(watch.read, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT,
         CURL_CSELECT_IN);
    want(watch.write, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT,
         CURL_CSELECT_OUT);
}

void CurlQueue::act(curl_socket_t socket, int events) {
    int running = 0;
    lib().multi_socket_action(multi_, socket, events, &running);
    finishDone();
}

void CurlQueue::finishDone() {
    int left = 0;
    while (CURLMsg* message = lib().multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Copied out first: the message is no longer valid once the handle is removed.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        lib().multi_remove_handle(multi_, easy);
        const auto found = running_.find(easy);
        if (found == running_.end()) continue;
        auto done = std::move(found->second);
        // Erased before the call, because the completion may start the handle again and so add a
        // new entry under the same key.
        running_.erase(found);
        done(result);
    }
}

}  // namespace update
