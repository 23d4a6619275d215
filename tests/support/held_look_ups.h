#pragma once
// Holds the reachability test's look-ups until released, as behind a slow name server: they run
// on the global thread pool, which this keeps busy meanwhile. A request class that tests
// reachability before it sends waits there; requests that do not, go out.
#include <QSemaphore>
#include <QThreadPool>

namespace test {

class HeldLookUps
{
public:
    HeldLookUps() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool &pool = *QThreadPool::globalInstance();
        pool.setMaxThreadCount(1);
        pool.start([this] { m_gate.acquire(); });
    }
    ~HeldLookUps()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }
    HeldLookUps(const HeldLookUps &) = delete;
    HeldLookUps &operator=(const HeldLookUps &) = delete;

    // The look-ups waiting go on.
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
        m_gate.release();
    }

private:
    int m_threads;
    QSemaphore m_gate;
    bool m_released = false;
};

} // namespace test
