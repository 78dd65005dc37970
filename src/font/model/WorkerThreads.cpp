#include "font/model/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/resource.h>
#endif

namespace {

// The starts left before a refusal; negative: no limit.
std::atomic<int> StartsLeft{-1};
std::once_flag LimitRead;

// Under an address-space limit, the C library's allocator would reserve 64 MiB
// of it for each thread that allocates; a few threads then leave the work no
// room. There the threads share fewer reserves: one for each 512 MiB allowed.
void ShareAllocatorUnderAddressLimit()
{
#if defined(__GLIBC__)
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        ::mallopt(M_ARENA_MAX, int(std::max<rlim_t>(1, limit.rlim_cur / (rlim_t(512) << 20))));
#endif
}

void ReadLimit()
{
    std::call_once(LimitRead, [] {
        if (const char *limit = std::getenv("AAF_THREAD_LIMIT"); limit && *limit)
            StartsLeft = std::atoi(limit);
        ShareAllocatorUnderAddressLimit();
    });
}

// Takes one start from the limit; false when none is left.
bool TakeStart()
{
    ReadLimit();
    int left = StartsLeft.load();
    while (left >= 0) {
        if (left == 0)
            return false;
        if (StartsLeft.compare_exchange_weak(left, left - 1))
            return true;
    }
    return true;
}

} // namespace

bool TryStartThread(std::thread &thread, std::function<void()> work)
{
    if (!TakeStart())
        return false;
    try {
        thread = std::thread(std::move(work));
    } catch (const std::system_error &) {
        return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

void LimitThreadStarts(int allowed)
{
    ReadLimit(); // so that a later first start does not read the variable over this
    StartsLeft = allowed < 0 ? -1 : allowed;
}

int ProcessorCount()
{
#if defined(__linux__)
    // The processors this process may run on (taskset, a container's share),
    // not all the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(n);
}
