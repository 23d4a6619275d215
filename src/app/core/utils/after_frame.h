#pragma once
#include <QObject>
#include <functional>

// Runs `fn` once the event being handled now (a build, a binding, a click) is finished and
// the frame it belongs to has been drawn: it is queued behind the work already waiting on
// the event loop. Nothing runs when `context` is gone by then.
void runAfterFrame(QObject *context, std::function<void()> fn);
