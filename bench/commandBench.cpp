// The cost of one call through the command layer: a direct command over a callable, a typed write
// converting its argument, and events fanning out to their observers (which allocate nothing).
#include <mtsCallableReadMethod.h>
#include <mtsCallableVoidMethod.h>
#include <mtsCommandRead.h>
#include <mtsCommandVoid.h>
#include <mtsCommandWrite.h>
#include <mtsGenericObjectProxy.h>
#include <mtsMulticastCommandVoid.h>
#include <mtsMulticastCommandWrite.h>

#include <benchmark/benchmark.h>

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
}

static void VoidCommand(benchmark::State & state)
{
    benchProvider provider;
    mtsCallableVoidMethod<benchProvider> callable(&benchProvider::Tick, &provider);
    mtsCommandVoid command(&callable, "Tick");
    for (auto _ : state) {
        benchmark::DoNotOptimize(command.Execute(MTS_NOT_BLOCKING_CALL));
    }
    benchmark::DoNotOptimize(provider.Ticks);
}
BENCHMARK(VoidCommand);

static void ReadCommandIntoACallersVariable(benchmark::State & state)
{
    benchProvider provider;
    mtsCallableReadReturnVoidMethod<benchProvider, double> callable(&benchProvider::GetValue, &provider);
    mtsCommandRead command(&callable, "GetValue", new mtsDouble);
    double value = 0.0;
    for (auto _ : state) {
        mtsGenericObjectProxyRef<double> reference(value);
        benchmark::DoNotOptimize(command.Execute(reference));
    }
    benchmark::DoNotOptimize(value);
}
BENCHMARK(ReadCommandIntoACallersVariable);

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
        benchmark::DoNotOptimize(command.Execute(argument, MTS_NOT_BLOCKING_CALL));
    }
}
BENCHMARK(TypedWriteOfAValueProxy)->Arg(0)->Arg(1);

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
        benchmark::DoNotOptimize(event.Execute(MTS_NOT_BLOCKING_CALL));
    }
    for (mtsCommandVoid * observer : observers) {
        delete observer;
    }
}
BENCHMARK(VoidEvent)->Arg(0)->Arg(1)->Arg(8);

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
        benchmark::DoNotOptimize(event.Execute(payload, MTS_NOT_BLOCKING_CALL));
    }
    for (mtsCommandWriteBase * observer : observers) {
        delete observer;
    }
}
BENCHMARK(WriteEvent)->Arg(1)->Arg(8);
