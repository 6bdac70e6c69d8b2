// Cost of calls across threads and of direct calls, each next to its baseline:
// - a queued write of an mtsDouble made through a function by one thread and run by the owner's
//   thread as it empties its mailboxes, against a bare single-writer/single-reader ring carrying
//   the same payload between the same two threads;
// - a direct void command, as an interface makes it for a method given at compile time
//   (AddCommandVoid<&C::Method>), against a plain virtual call of the method: the method is a
//   virtual function of its own, which the caller calls through the virtual table;
// - for reference, a method the compiler cannot fold into its caller (defined elsewhere), each
//   command form against a virtual function that calls it: given at compile time, given at run
//   time (AddCommandVoid(&C::Method, ...)), and the plain command over any callable.
// After the table, the program prints the ratios (goal: 1.5 or less).
#include <mtsCallableFixedMethodBinding.h>
#include <mtsCallableVoidMethod.h>
#include <mtsCommandQueuedWrite.h>
#include <mtsCommandQueuedWriteGeneric.h>
#include <mtsCommandVoidMethod.h>
#include <mtsCommandWrite.h>
#include <mtsFunctionWrite.h>
#include <mtsMailBox.h>

#include <pthread.h>
#include <sched.h>

#include <benchRatioReporter.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// What a call pays beyond its baseline, printed with a ratio above the goal and as the label of
// the benchmark.
const char * const QueuedWriteRemains =
    "3 rings per call (argument, blocking flag, mailbox entry) where the baseline has 1, each moving "
    "its own cache lines between the threads; on the writer's side the enable and mailbox checks, the "
    "argument's class check and virtual calls to the command, the argument put and the slot's "
    "assignment (the generic queue rebuilds the slot through its class services' virtual copy, which "
    "first reads the slot's class: the slot's line, just read by the owner, comes back); on the owner's side "
    "the entry's dispatch, 4 virtual calls (argument peek and removal, actual command, its execute), "
    "the argument's class check and a method-pointer call";
const char * const DirectVoidRemains = "the command's enable check and its answer";
const char * const OutOfLineRemains =
    "the command's enable check, and a call and return where the baseline jumps to the method";
const char * const RunTimeMethodRemains =
    "with the method held at run time, also the method pointer's tests (const or not, virtual or not) "
    "and an indirect call in place of a direct one";

// Calls are posted in batches of this many, then the writer waits for the reader to run them, so
// that neither queue ever fills up.
const long Batch = 32;

// Each two-thread run posts this many calls (a multiple of Batch), and is repeated: the other
// programs of a shared machine take the processor from one of the two threads now and then, which
// stalls the other, so the least disturbed of many short runs is compared, for both sides alike.
const long CallsPerRun = 1L << 12;
const int Runs = 200;

// What the owner's thread does with each value: keeps it and counts it; the method is the payload,
// the same for a call and its baseline. The void methods count calls: Tick as a component's method
// written in its class, which the compiler may fold into a caller that names it, TickOutOfLine as
// one defined elsewhere, which every caller calls.
class benchProvider
{
public:
    __attribute__((noinline)) void SetValue(const mtsDouble & value) {
        Value = value.Value;
        Done.store(Done.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    void Tick(void) {
        ++Ticks;
    }
    __attribute__((noinline)) void TickOutOfLine(void) {
        ++Ticks;
    }
    double Value = 0.0;
    std::atomic<long> Done{0};
    long Ticks = 0;
};

// A waiting thread spins a while, letting its sibling on the core go first, then gives the
// processor up now and then: on a busy machine the thread it waits for may need it.
class benchBackOff
{
public:
    void Wait(void) {
        if (++Spins < 256) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        } else {
            Spins = 0;
            std::this_thread::yield();
        }
    }
private:
    int Spins = 0;
};

void WaitUntilDone(const benchProvider & provider, long count)
{
    benchBackOff backOff;
    while (provider.Done.load(std::memory_order_acquire) < count) {
        backOff.Wait();
    }
}

// Every two-thread run, the baselines' and the calls', places its writer and its owner thread on
// the same two processors (the first two this process may use), so that each compares like with
// like: left to the scheduler, a run may land its two threads on processors that share a cache
// and the next on ones that do not, which changes the time of a call several fold. The writer's
// former placement is restored after the run.
class benchPlacement
{
public:
    benchPlacement(void) {
        CPU_ZERO(&Writer);
        CPU_ZERO(&Owner);
        int found = 0;
        if (pthread_getaffinity_np(pthread_self(), sizeof(Former), &Former) == 0) {
            for (int cpu = 0; (cpu < CPU_SETSIZE) && (found < 2); ++cpu) {
                if (CPU_ISSET(cpu, &Former)) {
                    CPU_SET(cpu, (found++ == 0) ? &Writer : &Owner);
                }
            }
        }
        Pinned = (found == 2) && (pthread_setaffinity_np(pthread_self(), sizeof(Writer), &Writer) == 0);
    }
    ~benchPlacement() {
        if (Pinned) {
            pthread_setaffinity_np(pthread_self(), sizeof(Former), &Former);
        }
    }
    // the owner's thread, from inside it
    void PlaceOwner(void) const {
        if (Pinned) {
            pthread_setaffinity_np(pthread_self(), sizeof(Owner), &Owner);
        }
    }

private:
    cpu_set_t Former;
    cpu_set_t Writer;
    cpu_set_t Owner;
    bool Pinned = false;
};

// The owner's thread: runs its loop, which answers whether it found work, until stopped.
class benchOwnerThread
{
public:
    template <class _loop>
    benchOwnerThread(const benchPlacement & placement, _loop loop):
        Thread([this, &placement, loop]() {
            placement.PlaceOwner();
            benchBackOff backOff;
            while (!Stop.load(std::memory_order_relaxed)) {
                if (!loop()) {
                    backOff.Wait();
                }
            }
        })
    {}
    ~benchOwnerThread() {
        Stop.store(true);
        Thread.join();
    }

private:
    std::atomic<bool> Stop{false};
    std::thread Thread;
};

// The writer's side of a two-thread run: one call first, untimed, so that the owner's thread runs
// before timing starts; then the timed calls, a batch at a time.
template <class _post>
void PostCalls(benchmark::State & state, benchProvider & provider, _post post)
{
    mtsDouble argument(0.0);
    post(argument);
    WaitUntilDone(provider, 1);
    long posted = 1;
    for (auto _ : state) {
        argument.Value = static_cast<double>(posted);
        post(argument);
        if (++posted % Batch == 1) {
            WaitUntilDone(provider, posted);
        }
    }
    WaitUntilDone(provider, posted);
}

// The baseline: the plainest correct ring for one writer and one reader, positions on separate
// cache lines, published with release and read with acquire order; slots assigned in place.
class bareRing
{
public:
    explicit bareRing(size_t size): Slots(size) {}

    bool Put(const mtsDouble & value) {
        const size_t head = Head.load(std::memory_order_relaxed);
        const size_t next = (head + 1 == Slots.size()) ? 0 : head + 1;
        if (next == Tail.load(std::memory_order_acquire)) {
            return false;
        }
        Slots[head] = value;
        Head.store(next, std::memory_order_release);
        return true;
    }
    const mtsDouble * Peek(void) const {
        const size_t tail = Tail.load(std::memory_order_relaxed);
        return (tail == Head.load(std::memory_order_acquire)) ? nullptr : &Slots[tail];
    }
    void Get(void) {
        const size_t tail = Tail.load(std::memory_order_relaxed);
        Tail.store((tail + 1 == Slots.size()) ? 0 : tail + 1, std::memory_order_release);
    }

private:
    std::vector<mtsDouble> Slots;
    alignas(64) std::atomic<size_t> Head{0};
    alignas(64) std::atomic<size_t> Tail{0};
};

void BareRingOfDoubles(benchmark::State & state)
{
    benchProvider provider;
    bareRing ring(64);
    const benchPlacement placement;
    const benchOwnerThread owner(placement, [&]() {
        const mtsDouble * value = ring.Peek();
        if (!value) {
            return false;
        }
        provider.SetValue(*value);
        ring.Get();
        return true;
    });
    PostCalls(state, provider, [&](const mtsDouble & argument) {
        ring.Put(argument);
    });
}

// The queued write a provided interface makes for each user (generic argument queue), or the
// typed one that required interfaces use for typed event handlers.
template <class _queuedWrite>
void QueuedWriteThroughAFunction(benchmark::State & state)
{
    benchProvider provider;
    mtsCommandWrite<benchProvider, mtsDouble> setValue(&benchProvider::SetValue, &provider, "SetValue", mtsDouble());
    mtsMailBox mailBox("provider[user]", 64);
    _queuedWrite queued(&mailBox, &setValue, 64);
    mtsFunctionWrite function;
    function.Bind(&queued);
    const benchPlacement placement;
    const benchOwnerThread owner(placement, [&]() {
        // as the owner's ProcessMailBoxes does
        bool ran = false;
        while (mailBox.ExecuteNext()) {
            ran = true;
        }
        return ran;
    });
    PostCalls(state, provider, [&](const mtsDouble & argument) {
        function(argument);
    });
}

void QueuedWriteGeneric(benchmark::State & state)
{
    state.SetLabel(QueuedWriteRemains);
    QueuedWriteThroughAFunction<mtsCommandQueuedWriteGeneric>(state);
}

void QueuedWriteTyped(benchmark::State & state)
{
    state.SetLabel(QueuedWriteRemains);
    QueuedWriteThroughAFunction<mtsCommandQueuedWrite<mtsDouble> >(state);
}

class benchVirtualBase
{
public:
    virtual ~benchVirtualBase() = default;
    virtual void Run(void) = 0;
};

// The baselines are kept out of line, so that the compiler cannot fold the call away when it
// guesses the object's class: each pays one real call through the virtual table, as a command does.

// The method as a virtual function of its own.
class benchVirtualMethod: public benchVirtualBase
{
public:
    explicit benchVirtualMethod(benchProvider & provider): Provider(provider) {}
    __attribute__((noinline)) void Run(void) override {
        Provider.Tick();
    }
    benchProvider & Provider;
};

// A virtual function calling a method defined elsewhere.
class benchVirtualCallingOutOfLine: public benchVirtualBase
{
public:
    explicit benchVirtualCallingOutOfLine(benchProvider & provider): Provider(provider) {}
    __attribute__((noinline)) void Run(void) override {
        Provider.TickOutOfLine();
    }
    benchProvider & Provider;
};

template <class _virtual>
void VirtualCall(benchmark::State & state)
{
    benchProvider provider;
    _virtual call(provider);
    benchVirtualBase * base = &call;
    for (auto _ : state) {
        benchmark::DoNotOptimize(base);
        base->Run();
    }
    benchmark::DoNotOptimize(provider.Ticks);
}

void PlainVirtualCall(benchmark::State & state)
{
    VirtualCall<benchVirtualMethod>(state);
}

void VirtualCallOfOutOfLine(benchmark::State & state)
{
    VirtualCall<benchVirtualCallingOutOfLine>(state);
}

// A command over a void callable, called through the command's virtual table; the callable is
// built from its binding's arguments and the provider.
template <class _command, class _callable, class... _callableArguments>
void VoidCommand(benchmark::State & state, _callableArguments... callableArguments)
{
    benchProvider provider;
    _callable tick(callableArguments..., &provider);
    _command command(&tick, "Tick");
    mtsCommandVoid * base = &command;
    for (auto _ : state) {
        benchmark::DoNotOptimize(base);
        base->Execute(MTS_NOT_BLOCKING_CALL);
    }
    benchmark::DoNotOptimize(provider.Ticks);
}

// the direct command an interface makes for a method given at compile time
template <auto _method>
void FixedMethodCommand(benchmark::State & state)
{
    typedef mtsCallableFixedMethodBinding<_method> binding;
    VoidCommand<mtsCommandVoidMethod<benchProvider, binding>, mtsCallableVoidMethod<benchProvider, binding> >(state);
}

void DirectVoidCommand(benchmark::State & state)
{
    state.SetLabel(DirectVoidRemains);
    FixedMethodCommand<&benchProvider::Tick>(state);
}

void DirectVoidCommandOfOutOfLine(benchmark::State & state)
{
    state.SetLabel(OutOfLineRemains);
    FixedMethodCommand<&benchProvider::TickOutOfLine>(state);
}

// the direct command an interface makes for a method given at run time
void RunTimeMethodCommandOfOutOfLine(benchmark::State & state)
{
    state.SetLabel(RunTimeMethodRemains);
    VoidCommand<mtsCommandVoidMethod<benchProvider>, mtsCallableVoidMethod<benchProvider> >(
        state, &benchProvider::TickOutOfLine);
}

// the plain command over any void callable
void CallableCommandOfOutOfLine(benchmark::State & state)
{
    VoidCommand<mtsCommandVoid, mtsCallableVoidMethod<benchProvider> >(state, &benchProvider::TickOutOfLine);
}

// Every benchmark is repeated and its least time compared: the two-thread runs by wall time, the
// others by processor time.
BENCHMARK(BareRingOfDoubles)->UseRealTime()->Iterations(CallsPerRun)->Repetitions(Runs)
    ->ComputeStatistics("min", benchRatioReporter::Least)->ReportAggregatesOnly(true);
BENCHMARK(QueuedWriteGeneric)->UseRealTime()->Iterations(CallsPerRun)->Repetitions(Runs)
    ->ComputeStatistics("min", benchRatioReporter::Least)->ReportAggregatesOnly(true);
BENCHMARK(QueuedWriteTyped)->UseRealTime()->Iterations(CallsPerRun)->Repetitions(Runs)
    ->ComputeStatistics("min", benchRatioReporter::Least)->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char ** argv)
{
    // The direct calls take a few nanoseconds: many short runs, so that the least of them is one the
    // machine left alone.
    const std::pair<const char *, void (*)(benchmark::State &)> directCalls[] = {
        {"PlainVirtualCall", PlainVirtualCall},
        {"DirectVoidCommand", DirectVoidCommand},
        {"VirtualCallOfOutOfLine", VirtualCallOfOutOfLine},
        {"DirectVoidCommandOfOutOfLine", DirectVoidCommandOfOutOfLine},
        {"RunTimeMethodCommandOfOutOfLine", RunTimeMethodCommandOfOutOfLine},
        {"CallableCommandOfOutOfLine", CallableCommandOfOutOfLine},
    };
    for (const auto & directCall : directCalls) {
        benchmark::RegisterBenchmark(directCall.first, directCall.second)->MinTime(0.02)->Repetitions(60)
            ->ComputeStatistics("min", benchRatioReporter::Least)->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchRatioReporter reporter({
        {"queued write (generic) / bare ring", "QueuedWriteGeneric", "BareRingOfDoubles", 1.5, QueuedWriteRemains},
        {"queued write (typed) / bare ring", "QueuedWriteTyped", "BareRingOfDoubles", 1.5, QueuedWriteRemains},
        {"direct void command / plain virtual call", "DirectVoidCommand", "PlainVirtualCall", 1.5, DirectVoidRemains},
        {"method defined elsewhere, for reference: direct void command / virtual call calling it",
         "DirectVoidCommandOfOutOfLine", "VirtualCallOfOutOfLine", 0.0, ""},
        {"method defined elsewhere, for reference: command of a method given at run time / virtual call calling it",
         "RunTimeMethodCommandOfOutOfLine", "VirtualCallOfOutOfLine", 0.0, ""},
        {"method defined elsewhere, for reference: command over a callable / virtual call calling it",
         "CallableCommandOfOutOfLine", "VirtualCallOfOutOfLine", 0.0, ""},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
