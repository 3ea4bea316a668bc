#pragma once
// Hand-overs between threads that pass through Qt's own synchronisation
// (QSemaphore, the end of a QThread seen by QThread::wait) are invisible to
// the thread sanitizer: Qt is not built with it, so it would report every
// access after such a hand-over as a race. The calls below tell it where a
// hand-over happens, on the object handed over; outside a thread-sanitizer
// build they compile to nothing.
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>

#include <memory>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define XK_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define XK_THREAD_SANITIZER 1
#endif
#endif

#ifdef XK_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace XkHandOver {
// What this thread did before Release(object) happens before what a thread
// does after its next Acquire(object).
inline void Release([[maybe_unused]] const void* object)
{
#ifdef XK_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(object));
#endif
}

inline void Acquire([[maybe_unused]] const void* object)
{
#ifdef XK_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(object));
#endif
}

// Put first in a thread's run(): whatever way run() ends, its work is handed
// to the thread that joins it with Join.
class ThreadEnd
{
public:
    explicit ThreadEnd(const QThread& thread)
        : m_Thread(thread)
    { }
    ~ThreadEnd() { Release(&m_Thread); }
    ThreadEnd(const ThreadEnd&) = delete;
    ThreadEnd& operator=(const ThreadEnd&) = delete;

private:
    const QThread& m_Thread;
};

// A QThread that runs body and hands what it did to the thread that joins it.
template <class Body> std::unique_ptr<QThread> CreateThread(Body&& body)
{
    return std::unique_ptr<QThread>(QThread::create([body = std::forward<Body>(body)]() mutable {
        const ThreadEnd end(*QThread::currentThread());
        body();
    }));
}

// Waits for the thread to end and takes over what it did; false when the
// deadline passed first.
inline bool Join(QThread& thread, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever))
{
    if (!thread.wait(deadline))
        return false;
    Acquire(&thread);
    return true;
}
} // namespace XkHandOver

// A QSemaphore whose permits carry a hand-over: what a thread did before a
// release happens before what the thread that acquires does after it.
// Spelled like QSemaphore, so it stands in place of one.
class XkSemaphore
{
public:
    explicit XkSemaphore(int permits = 0)
        : m_Semaphore(permits)
    { }

    void acquire(int permits = 1)
    {
        m_Semaphore.acquire(permits);
        XkHandOver::Acquire(this);
    }
    bool tryAcquire(int permits = 1)
    {
        if (!m_Semaphore.tryAcquire(permits))
            return false;
        XkHandOver::Acquire(this);
        return true;
    }
    bool tryAcquire(int permits, int timeoutMilliseconds)
    {
        if (!m_Semaphore.tryAcquire(permits, timeoutMilliseconds))
            return false;
        XkHandOver::Acquire(this);
        return true;
    }
    void release(int permits = 1)
    {
        XkHandOver::Release(this);
        m_Semaphore.release(permits);
    }
    int available() const { return m_Semaphore.available(); }

private:
    QSemaphore m_Semaphore;
};
