// The cost of one call through the command layer: a direct command over a callable, a typed write
// converting its argument, and events fanning out to their observers (which allocate nothing).
// Each is anchored to what a user would otherwise write: a std::function bound to the same method
// for a command, a vector of them called in turn for an event. The calls go through a pointer the
// compiler cannot see through, for the commands and the anchors alike. No goal is set for these
// ratios: the command layer's goal (a direct command within 1.5 of a plain virtual call) is
// measured by queuedCommandBench on the form an interface makes for a method given at compile time.
#include <mtsCallableReadMethod.h>
#include <mtsCallableVoidMethod.h>
#include <mtsCommandRead.h>
#include <mtsCommandVoid.h>
#include <mtsCommandWrite.h>
#include <mtsGenericObjectProxy.h>
#include <mtsMulticastCommandVoid.h>
#include <mtsMulticastCommandWrite.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {
    class benchProvider
    {
    public:
        void Tick(void) {
            ++Ticks;
        }
        void GetValue(double & value) const {
            value = Value;
        }
        void SetValue(const double & value) {
            Value = value;
        }
        void SetProxy(const mtsDouble & value) {
            Value = value.Value;
        }
        double Value = 1.0;
        long Ticks = 0;
    };

    // the object, reached through a pointer the compiler does not follow (as a function or an
    // event reaches its command), so that it cannot fold a call it knows the target of
    template <class _object>
    _object & Through(_object & object)
    {
        _object * pointer = &object;
        benchmark::DoNotOptimize(pointer);
        return *pointer;
    }

    // The event anchors: the observers a user would keep, called in turn.
    template <class _signature>
    using benchObservers = std::vector<std::function<_signature> >;
}

static void VoidCommand(benchmark::State & state)
{
    benchProvider provider;
    mtsCallableVoidMethod<benchProvider> callable(&benchProvider::Tick, &provider);
    mtsCommandVoid command(&callable, "Tick");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Through(command).Execute(MTS_NOT_BLOCKING_CALL));
    }
    benchmark::DoNotOptimize(provider.Ticks);
}
BENCHMARK(VoidCommand);

static void VoidStdFunction(benchmark::State & state)
{
    benchProvider provider;
    std::function<void(void)> tick = [&provider]() { provider.Tick(); };
    for (auto _ : state) {
        Through(tick)();
    }
    benchmark::DoNotOptimize(provider.Ticks);
}
BENCHMARK(VoidStdFunction)->Name("VoidCommand@StdFunction");

static void ReadCommandIntoACallersVariable(benchmark::State & state)
{
    benchProvider provider;
    mtsCallableReadReturnVoidMethod<benchProvider, double> callable(&benchProvider::GetValue, &provider);
    mtsCommandRead command(&callable, "GetValue", new mtsDouble);
    double value = 0.0;
    for (auto _ : state) {
        mtsGenericObjectProxyRef<double> reference(value);
        benchmark::DoNotOptimize(Through(command).Execute(reference));
    }
    benchmark::DoNotOptimize(value);
}
BENCHMARK(ReadCommandIntoACallersVariable);

static void ReadStdFunction(benchmark::State & state)
{
    benchProvider provider;
    std::function<void(double &)> getValue = [&provider](double & value) { provider.GetValue(value); };
    double value = 0.0;
    for (auto _ : state) {
        Through(getValue)(value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(ReadStdFunction)->Name("ReadCommandIntoACallersVariable@StdFunction");

// argument 0: the value proxy itself; 1: a reference proxy, assigned to a temporary for the call
static void TypedWriteOfAValueProxy(benchmark::State & state)
{
    benchProvider provider;
    mtsCommandWrite<benchProvider, mtsDouble> command(&benchProvider::SetProxy, &provider, "SetProxy", mtsDouble());
    double variable = 2.0;
    mtsDouble byCopy(2.0);
    mtsGenericObjectProxyRef<double> byReference(variable);
    const mtsGenericObject & argument = (state.range(0) == 0) ? static_cast<const mtsGenericObject &>(byCopy)
                                                               : static_cast<const mtsGenericObject &>(byReference);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Through(command).Execute(argument, MTS_NOT_BLOCKING_CALL));
    }
}
BENCHMARK(TypedWriteOfAValueProxy)->Arg(0)->Arg(1);

// the plain value, whichever form the command takes it in
static void WriteStdFunction(benchmark::State & state)
{
    benchProvider provider;
    std::function<void(const double &)> setValue = [&provider](const double & value) { provider.SetValue(value); };
    double variable = 2.0;
    for (auto _ : state) {
        Through(setValue)(variable);
    }
    benchmark::DoNotOptimize(provider.Value);
}
BENCHMARK(WriteStdFunction)->Name("TypedWriteOfAValueProxy@StdFunction")->Arg(0)->Arg(1);

// argument: number of observers
static void VoidEvent(benchmark::State & state)
{
    benchProvider provider;
    mtsCallableVoidMethod<benchProvider> callable(&benchProvider::Tick, &provider);
    std::vector<mtsCommandVoid *> observers;
    mtsMulticastCommandVoid event("Event");
    for (int64_t index = 0; index < state.range(0); ++index) {
        observers.push_back(new mtsCommandVoid(&callable, "Tick"));
        event.AddCommand(observers.back());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Through(event).Execute(MTS_NOT_BLOCKING_CALL));
    }
    for (mtsCommandVoid * observer : observers) {
        delete observer;
    }
}
BENCHMARK(VoidEvent)->Arg(0)->Arg(1)->Arg(8);

static void VoidObservers(benchmark::State & state)
{
    benchProvider provider;
    benchObservers<void(void)> observers(static_cast<size_t>(state.range(0)), [&provider]() { provider.Tick(); });
    for (auto _ : state) {
        for (const std::function<void(void)> & observer : Through(observers)) {
            observer();
        }
    }
    benchmark::DoNotOptimize(provider.Ticks);
}
BENCHMARK(VoidObservers)->Name("VoidEvent@VectorOfStdFunction")->Arg(0)->Arg(1)->Arg(8);

static void WriteEvent(benchmark::State & state)
{
    benchProvider provider;
    std::vector<mtsCommandWriteBase *> observers;
    mtsMulticastCommandWrite<double> event("Event", 0.0);
    for (int64_t index = 0; index < state.range(0); ++index) {
        observers.push_back(new mtsCommandWrite<benchProvider, double>(&benchProvider::SetValue, &provider, "SetValue", 0.0));
        event.AddCommand(observers.back());
    }
    const mtsDouble payload(3.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Through(event).Execute(payload, MTS_NOT_BLOCKING_CALL));
    }
    for (mtsCommandWriteBase * observer : observers) {
        delete observer;
    }
}
BENCHMARK(WriteEvent)->Arg(1)->Arg(8);

static void WriteObservers(benchmark::State & state)
{
    benchProvider provider;
    benchObservers<void(const double &)> observers(static_cast<size_t>(state.range(0)),
                                                   [&provider](const double & value) { provider.SetValue(value); });
    const double payload = 3.0;
    for (auto _ : state) {
        for (const std::function<void(const double &)> & observer : Through(observers)) {
            observer(payload);
        }
    }
    benchmark::DoNotOptimize(provider.Value);
}
BENCHMARK(WriteObservers)->Name("WriteEvent@VectorOfStdFunction")->Arg(1)->Arg(8);
