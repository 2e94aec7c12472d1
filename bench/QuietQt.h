#pragma once
// Qt's notes that say nothing about what a benchmark measures, dropped so that a run prints only
// its figures: without a display the benchmarks run on the offscreen platform, which warns at
// every raise, keyboard grab and activation of a window that takes no focus (thousands of times
// in a fade run), and a machine without a login session has no XDG_RUNTIME_DIR, so Qt says it
// takes its fallback. Every other message still goes to Qt's own handler. Call before the
// application object is made.
#include <QString>
#include <QtGlobal>

namespace mirlbench {

inline bool isPlatformNote(const QString& message) {
    return message.startsWith(u"This plugin does not support ") ||
           (message.startsWith(u"requestActivate() called for ") &&
            message.contains(u"Qt::WindowDoesNotAcceptFocus")) ||
           message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set");
}

inline void quietQt() {
    static QtMessageHandler qtOwn = nullptr;
    qtOwn = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtWarningMsg && isPlatformNote(message)) return;
            qtOwn(type, context, message);
        });
}

}  // namespace mirlbench
