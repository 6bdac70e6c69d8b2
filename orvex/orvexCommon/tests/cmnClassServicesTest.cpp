// The program counts its blocks alive and can fail the k-th allocation from now
// (cmnCountingAllocator.h), so that a test sees whether an operation that threw left a block behind.
#include "cmnCountingAllocator.h"
#include "cmnLogCapture.h"

#include <cmnClassRegisterMacros.h>
#include <cmnClassServicesBase.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>

// A value that owns heap memory and keeps count of what happens to it. A copy taken of a destroyed
// value and a second destruction are counted instead of doing harm, every destruction records the
// value's address, and the k-th copy from now can be made to throw.
class servicesTestPayload
{
public:
    // CopiesBeforeThrow is a countdown and zero disarms it. Live keeps running from test to test,
    // so a test compares it with a value it read earlier, not with zero.
    static int Live, CopiesOfDead, SecondDestructions, CopiesBeforeThrow, NextDefault;
    // Addresses are kept in order of destruction, so a test can compare neighbours to learn the
    // direction in which an array was torn down.
    static const void * Destroyed[32];
    static size_t DestroyedCount;

    // Live and NextDefault are left alone: payloads built before the reset, such as a test's copy
    // sources, are still alive and will lower Live when they die.
    static void ResetCounters(void) {
        CopiesOfDead = SecondDestructions = CopiesBeforeThrow = 0;
        DestroyedCount = 0;
    }

    // Default payloads take successive numbers starting at 100, which sets them apart from the
    // small values the tests pass in. If the heap request throws, Born has not run and Live is
    // unchanged.
    servicesTestPayload(): Heap(new int(NextDefault++)) {
        Born();
    }
    explicit servicesTestPayload(int value): Heap(new int(value)) {
        Born();
    }
    // The source's mark is read before its heap pointer is used. A source that is not alive yields
    // -1 instead of a read through a pointer its destructor has deleted, and CopiesOfDead keeps
    // the evidence for the test.
    servicesTestPayload(const servicesTestPayload & other): Heap(nullptr) {
        const bool alive = (other.Marker == ALIVE);
        if (!alive) {
            ++CopiesOfDead;
        }
        // With 3, two copies succeed (3 to 2, 2 to 1) and the third reaches 0 and throws. The
        // counter then stays at 0, so later copies succeed again. The throw comes before the
        // allocation, so a refused copy owns no block and was not counted in Live.
        if (CopiesBeforeThrow > 0 && --CopiesBeforeThrow == 0) {
            throw std::runtime_error("copy refused");
        }
        // This allocation may fail as well, which is the other way a copy can break. Born follows
        // it, so a payload counts as alive only once it owns its value.
        Heap = new int(alive ? *other.Heap : -1);
        Born();
    }
    // With assignment deleted here, classes holding a payload cannot be assigned either. Replacing
    // such an object in place has to destroy the old value and build a new one, and the counters
    // watch both steps.
    servicesTestPayload & operator=(const servicesTestPayload &) = delete;
    ~servicesTestPayload() {
        // A second destruction returns before touching Heap, which the first one has already
        // deleted, so Live is lowered once per payload and the test can go on to report the count.
        if (Marker != ALIVE) {
            ++SecondDestructions;
            return;
        }
        // The count stops at 32 together with the array, so it never indexes past the end. Live is
        // still lowered for destructions beyond that.
        if (DestroyedCount < 32) {
            Destroyed[DestroyedCount++] = this;
        }
        --Live;
        delete Heap;
        Marker = DEAD;
    }

    int Get(void) const {
        return *Heap;
    }
    void Set(int value) {
        *Heap = value;
    }

private:
    // Marker starts at 0, which is neither of these, so a payload whose constructor threw before
    // Born does not look alive.
    enum : unsigned { ALIVE = 0x600DF00Du, DEAD = 0xDEADBEEFu };
    // Runs as the last step of each constructor, after the heap value exists.
    void Born(void) {
        Marker = ALIVE;
        ++Live;
    }
    // Volatile: the marks written by the destructor must stay in the storage.
    volatile unsigned Marker = 0;
    // Owned: allocated by the constructors and deleted once, by the first destruction.
    int * Heap;
};
int servicesTestPayload::Live = 0;
int servicesTestPayload::CopiesOfDead = 0;
int servicesTestPayload::SecondDestructions = 0;
int servicesTestPayload::CopiesBeforeThrow = 0;
int servicesTestPayload::NextDefault = 100;
const void * servicesTestPayload::Destroyed[32];
size_t servicesTestPayload::DestroyedCount = 0;

// Kind 0: nothing may be created or destroyed through the class services.
class servicesTestComponent: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    explicit servicesTestComponent(const std::string & name): Name(name) {}
    std::string Name;
};

// Kind 3, plain class that owns heap memory.
class servicesTestData: public cmnGenericObject
{
    // Default creation, copies and arrays are enabled for this class, so its constructors are the
    // ones the class services call in most of the failure tests.
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    servicesTestData() = default;
    explicit servicesTestData(int value): Payload(value), Tag(value) {}
    servicesTestData(const servicesTestData &) = default;
    servicesTestPayload Payload;
    // Stays 0 in default objects. The array test sets it to 3 in its source to tell copies from
    // defaults.
    int Tag = 0;
};

// Not registered: it reports the class services of its parent.
class servicesTestDataDerived: public servicesTestData
{
public:
    explicit servicesTestDataDerived(int value): servicesTestData(value) {}
    // Not part of what servicesTestData's class services copy: a copy made through them is a plain
    // servicesTestData.
    std::string Extra = "derived part";
};

// Registered below its parent, with wider objects than the parent's.
class servicesTestDataWide: public servicesTestData
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    // A second payload beside the inherited one, so destroying one element records two
    // destructions and the element is wider than its parent's.
    servicesTestPayload Extra;
};

// The generic header of the value proxies and records.
class servicesTestGeneric: public cmnGenericObject
{
public:
    // These defaults are what a renewed header looks like: timestamp 0, automatic, and not valid
    // until a constructor taking a value sets Valid.
    double Timestamp = 0.0;
    bool AutomaticTimestamp = true;
    bool Valid = false;
};

// A minimal value proxy / reference proxy pair.
template <class _value> class servicesTestProxy;

template <class _value>
class servicesTestProxyBase: public servicesTestGeneric
{
public:
    // Both proxies derive from this class, so a reference proxy also reports the class services of
    // the value proxy, although it is not an object of that class. The class services therefore
    // cannot rely on Services() alone to learn what an object is.
    cmnClassServicesBase * Services(void) const override {
        return servicesTestProxy<_value>::ClassServices();
    }
    virtual const _value * GetValuePointer(void) const = 0;
    virtual _value * GetValuePointer(void) = 0;
};

template <class _value>
class servicesTestProxy: public servicesTestProxyBase<_value>
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    // Value() value-initializes, so a default double is 0.0 rather than indeterminate. Valid stays
    // false, which lets a test tell a default object from a copied one.
    servicesTestProxy(): Value() {}
    servicesTestProxy(const servicesTestProxy &) = default;
    // The value is copied into the proxy. The name Valid needs the this-> prefix because the base
    // class depends on the template parameter.
    explicit servicesTestProxy(const _value & value): Value(value) {
        this->Valid = true;
    }
    const _value * GetValuePointer(void) const override {
        return &Value;
    }
    _value * GetValuePointer(void) override {
        return &Value;
    }
    _value Value;
};

template <class _value>
class servicesTestProxyRef: public servicesTestProxyBase<_value>
{
public:
    // Keeps the address and not a copy, so the variable must outlive the proxy and later changes
    // to it are seen through the proxy. No class services are declared here; the ones reported
    // come from the base class.
    explicit servicesTestProxyRef(_value & value): ValuePointer(&value) {
        this->Valid = true;
    }
    const _value * GetValuePointer(void) const override {
        return ValuePointer;
    }
    _value * GetValuePointer(void) override {
        return ValuePointer;
    }
private:
    // Not owned, and never null because it is taken from a reference.
    _value * ValuePointer;
};

// The hook by which the class services see every instance of the pair as a value proxy.
template <class _value>
class cmnValueProxyTraits<servicesTestProxy<_value> >
{
public:
    // This specialization has to be visible before the registration macros below use the traits
    // for a servicesTestProxy, otherwise the general template would be chosen for it.
    enum { IS_VALUE_PROXY = true };
    typedef _value ValueType;
    typedef servicesTestProxyRef<_value> ReferenceProxyType;
    typedef servicesTestGeneric GenericObjectType;
    // Casts to the base shared by both proxies, so a value proxy and a reference proxy of the same
    // value type are both accepted. The result points into the argument or at the variable it
    // refers to, so it is valid no longer than they are.
    static const _value * CastArg(const servicesTestGeneric & argument) {
        // The pointer form of dynamic_cast gives null on a mismatch, for example a
        // servicesTestFloat offered where a double is wanted, instead of throwing std::bad_cast.
        const servicesTestProxyBase<_value> * proxy = dynamic_cast<const servicesTestProxyBase<_value> *>(&argument);
        if (!proxy) {
            // typeid(argument) names the dynamic type of the object. OneArgumentValueProxyForm
            // compares this wording and the file name in front of it, so a change to either has to
            // be made there too.
            CMN_LOG_INIT_ERROR << "CastArg could not cast from const " << cmnDemangle(typeid(argument))
                               << " to const " << cmnDemangle(typeid(servicesTestProxyBase<_value>)) << std::endl;
            return nullptr;
        }
        return proxy->GetValuePointer();
    }
};

// These short names are what the class services report, for example "servicesTestString" from
// GetName, and they appear in the expected warnings. The demangled form,
// servicesTestProxy<double>, appears only in the line CastArg writes.
typedef servicesTestProxy<double> servicesTestDouble;
typedef servicesTestProxy<float> servicesTestFloat;
typedef servicesTestProxy<std::string> servicesTestString;
typedef servicesTestProxy<servicesTestPayload> servicesTestPayloadProxy;
CMN_DECLARE_SERVICES_INSTANTIATION(servicesTestDouble)
CMN_DECLARE_SERVICES_INSTANTIATION(servicesTestFloat)
CMN_DECLARE_SERVICES_INSTANTIATION(servicesTestString)
CMN_DECLARE_SERVICES_INSTANTIATION(servicesTestPayloadProxy)

// Constructor-argument records, unrelated to each other.
class servicesTestRecord: public servicesTestGeneric
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    servicesTestRecord() = default;
    servicesTestRecord(const std::string & name, double period): Name(name), Period(period) {}
    std::string Name;
    // The default of 0.0 differs from the periods the tests pass, so a period that was not carried
    // over would show.
    double Period = 0.0;
};

// Has a Name like servicesTestRecord but no relation to it beyond the generic header, so a factory
// must refuse it by type and not accept it for its similar content.
class servicesTestOtherRecord: public servicesTestGeneric
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    std::string Name;
};

// Kind 8 with a record argument; its constructor can be told to throw.
class servicesTestTask: public servicesTestComponent
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION_ONEARG, CMN_LOG_ALLOW_DEFAULT);
public:
    // Shared by all tasks. A test that sets it has to clear it again, or later creations of tasks
    // would throw as well.
    static bool Refuse;
    explicit servicesTestTask(const servicesTestRecord & record):
        servicesTestComponent(record.Name), Period(record.Period), Payload(7)
    {
        // By now the base class and Payload are complete, so the throw destroys them again. The
        // failure test counts on exactly one payload destruction here.
        if (Refuse) {
            throw std::runtime_error("task refused");
        }
    }
    double Period;
    servicesTestPayload Payload;
};
bool servicesTestTask::Refuse = false;

// Kind 8 with a string-wrapper argument.
class servicesTestViewer: public servicesTestComponent
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION_ONEARG, CMN_LOG_ALLOW_DEFAULT);
public:
    // Takes a plain std::string although the class is registered with the wrapper
    // servicesTestString as its argument, so the factory has to take the string out of the proxy
    // it is given.
    explicit servicesTestViewer(const std::string & name): servicesTestComponent(name) {}
};

// The derived forms name the parent second, and the one-argument forms name the argument class
// third. That third name decides which class services GetArgumentClassServices is expected to
// return.
CMN_IMPLEMENT_SERVICES(servicesTestComponent)
CMN_IMPLEMENT_SERVICES(servicesTestData)
CMN_IMPLEMENT_SERVICES_DERIVED(servicesTestDataWide, servicesTestData)
CMN_IMPLEMENT_SERVICES_TEMPLATED(servicesTestDouble)
CMN_IMPLEMENT_SERVICES_TEMPLATED(servicesTestFloat)
CMN_IMPLEMENT_SERVICES_TEMPLATED(servicesTestString)
CMN_IMPLEMENT_SERVICES_TEMPLATED(servicesTestPayloadProxy)
CMN_IMPLEMENT_SERVICES(servicesTestRecord)
CMN_IMPLEMENT_SERVICES(servicesTestOtherRecord)
CMN_IMPLEMENT_SERVICES_DERIVED_ONEARG(servicesTestTask, servicesTestComponent, servicesTestRecord)
CMN_IMPLEMENT_SERVICES_DERIVED_ONEARG(servicesTestViewer, servicesTestComponent, servicesTestString)

namespace {

// What an operation let escape, and how many heap blocks it left behind, with the k-th heap request
// failing (0: none) and the k-th payload copy throwing (0: none).
struct servicesOutcome {
    // Points to a string literal, "nothing" when the operation returned normally, so the outcome
    // owns no heap block that would disturb the count.
    const char * escaped;
    long blocksLeft;
};

// Measures, arms the two failures, runs the operation, disarms and measures again. An operation
// that keeps an object it created will show that object's blocks in blocksLeft.
servicesOutcome servicesRun(const std::function<void(void)> & operation, long failingRequest = 0,
                            int throwingCopy = 0)
{
    servicesOutcome outcome = {"nothing", 0};
    const long before = cmnCountingAllocator::LiveBlocks.load();
    servicesTestPayload::CopiesBeforeThrow = throwingCopy;
    // Armed directly before the call. The std::function was built by the caller, so any storage it
    // needed is already part of the first measurement and does not use up a request.
    cmnCountingAllocator::FailingRequest = failingRequest;
    // bad_array_new_length derives from bad_alloc, so its handler must come first, or an oversized
    // array would be reported as "bad_alloc".
    try {
        operation();
    } catch (const std::bad_array_new_length &) {
        outcome.escaped = "bad_array_new_length";
    } catch (const std::bad_alloc &) {
        outcome.escaped = "bad_alloc";
    } catch (const std::runtime_error &) {
        outcome.escaped = "runtime_error";
    }
    // An operation may end before reaching the k-th request or copy. Without disarming, the
    // failure would then strike the test's own code, such as a string built by an assertion.
    cmnCountingAllocator::FailingRequest = 0;
    servicesTestPayload::CopiesBeforeThrow = 0;
    // Read after the handlers have ended, when the exception object and its message have been
    // released and no longer count as blocks left behind.
    outcome.blocksLeft = cmnCountingAllocator::LiveBlocks.load() - before;
    return outcome;
}

// An object of a class built in raw storage of the class's size, as a block element would be.
typedef std::function<cmnGenericObject * (void * storage)> servicesBuilder;

// The arguments are taken and captured by value, so a builder in a table does not depend on
// temporaries that are gone when it is finally called.
template <class _class, class... _arguments>
servicesBuilder servicesBuild(_arguments... arguments)
{
    // ::new with a placement address selects the global form, whatever operator new the class may
    // declare. The storage stays the caller's, who must also destroy the object.
    return [arguments...](void * storage) -> cmnGenericObject * { return ::new (storage) _class(arguments...); };
}

} // namespace

// Each row states what its class allows, and the loop puts the same sequence of operations to it.
// A disabled operation must give null or false and leave its objects as they were, while an
// enabled one must give complete objects. The heap count at the end of a row shows whether
// something was kept.
TEST(cmnClassServices, EveryKindAndFormAnswersEveryOperation)
{
    // These objects outlive the whole table, whose rows keep only their addresses.
    servicesTestData data(5);
    servicesTestDouble value(2.5);
    double variable = 4.5;
    servicesTestProxyRef<double> reference(variable);
    servicesTestRecord record("periodic", 0.5);
    servicesTestString name("viewer");
    std::string nameVariable = "viewer";
    servicesTestProxyRef<std::string> nameReference(nameVariable);
    servicesTestComponent component("component");
    servicesTestFloat otherValue(1.0f);

    cmnClassServicesBase * none = nullptr;
    const struct {
        const char * form;
        cmnClassServicesBase * services;
        size_t size;
        servicesBuilder build;
        // For kinds 0 and 8 the copy factory is disabled, so even this source must yield null
        // there.
        const cmnGenericObject * source;   // accepted by an enabled copy factory
        const cmnGenericObject * argument; // accepted by an enabled one-argument factory
        const cmnGenericObject * refused;  // refused by every factory of the class
        // The first flag also stands for destruction. A kind 8 class has dynamic true and
        // copyCreation false, so its objects can be destroyed in place but not copied in place.
        bool dynamic, defaultCreation, copyCreation, oneArgument;
        cmnClassServicesBase * argumentServices;
    } cases[] = {
        {"kind 0", servicesTestComponent::ClassServices(), sizeof(servicesTestComponent),
         servicesBuild<servicesTestComponent>(std::string("c")), &component, &record, &record,
         false, false, false, false, none},
        {"kind 3, plain class", servicesTestData::ClassServices(), sizeof(servicesTestData),
         servicesBuild<servicesTestData>(1), &data, &record, &record,
         true, true, true, false, none},
        {"kind 3, value proxy from a value proxy", servicesTestDouble::ClassServices(), sizeof(servicesTestDouble),
         servicesBuild<servicesTestDouble>(1.0), &value, &value, &otherValue,
         true, true, true, false, none},
        {"kind 3, value proxy from a reference proxy", servicesTestDouble::ClassServices(), sizeof(servicesTestDouble),
         servicesBuild<servicesTestDouble>(1.0), &reference, &reference, &data,
         true, true, true, false, none},
        {"kind 8, record argument", servicesTestTask::ClassServices(), sizeof(servicesTestTask),
         servicesBuild<servicesTestTask>(record), &record, &record, &value,
         true, false, false, true, servicesTestRecord::ClassServices()},
        {"kind 8, value proxy argument", servicesTestViewer::ClassServices(), sizeof(servicesTestViewer),
         servicesBuild<servicesTestViewer>(std::string("v")), &name, &name, &component,
         true, false, false, true, servicesTestString::ClassServices()},
        {"kind 8, reference proxy argument", servicesTestViewer::ClassServices(), sizeof(servicesTestViewer),
         servicesBuild<servicesTestViewer>(std::string("v")), &nameReference, &nameReference, &record,
         true, false, false, true, servicesTestString::ClassServices()},
    };

    for (const auto & entry : cases) {
        SCOPED_TRACE(entry.form);
        // Read after the trace above, which may hold heap storage until the end of the iteration
        // and would otherwise look like a leak.
        const long blocksBefore = cmnCountingAllocator::LiveBlocks.load();
        {
            cmnLogCapture capture; // the refusals' lines are checked elsewhere
            cmnClassServicesBase * services = entry.services;
            const std::type_info & type = *services->TypeInfo();

            // The questions, twice: they do not change.
            for (int round = 0; round < 2; ++round) {
                EXPECT_EQ(entry.size, services->GetSize());
                EXPECT_EQ(entry.dynamic, services->HasDynamicCreation());
                EXPECT_EQ(entry.defaultCreation, services->HasDefaultConstructor());
                EXPECT_EQ(entry.copyCreation, services->HasCopyConstructor());
                EXPECT_EQ(entry.oneArgument, services->HasOneArgConstructor());
                EXPECT_EQ(entry.argumentServices, services->GetArgumentClassServices());
            }

            // Single objects: each a complete object of the class itself.
            const std::unique_ptr<cmnGenericObject> created[] = {
                std::unique_ptr<cmnGenericObject>(services->Create()),
                std::unique_ptr<cmnGenericObject>(services->Create(*entry.source)),
                std::unique_ptr<cmnGenericObject>(services->CreateWithArg(*entry.argument))};
            // Same order as the three creations above: default, copy, one argument. For kind 3
            // this is true, true, false and for kind 8 false, false, true.
            const bool expected[] = {entry.defaultCreation, entry.copyCreation, entry.oneArgument};
            for (size_t index = 0; index < 3; ++index) {
                EXPECT_EQ(expected[index], created[index] != nullptr) << "creation " << index;
                if (created[index]) {
                    // Through a reference typeid reports the dynamic type, so an object of a
                    // parent or derived class would fail the comparison.
                    const cmnGenericObject & object = *created[index];
                    EXPECT_TRUE(type == typeid(object)) << cmnDemangle(typeid(object));
                    EXPECT_EQ(services, created[index]->Services());
                }
            }
            // A refused object gives null from all three, whether the factory is disabled or
            // rejects the type.
            EXPECT_EQ(nullptr, services->Create(*entry.refused));
            EXPECT_EQ(nullptr, services->CreateWithArg(*entry.refused));
            EXPECT_EQ(nullptr, services->CreateArray(2, *entry.refused));

            // Both array creators, each released by DeleteArray.
            for (int withSource = 0; withSource < 2; ++withSource) {
                // Declared inside the loop because DeleteArray takes it by reference and sets it
                // to 0, so the second round needs a fresh 2.
                size_t count = 2;
                cmnGenericObject * block = withSource ? services->CreateArray(count, *entry.source)
                                                      : services->CreateArray(count);
                EXPECT_EQ(withSource ? entry.copyCreation : entry.defaultCreation, block != nullptr);
                if (block) {
                    // Shows the type of the first element only; the element layout is checked in
                    // ArraysAreOneBlockDeletedInAscendingOrder.
                    EXPECT_TRUE(type == typeid(*block)) << cmnDemangle(typeid(*block));
                    EXPECT_TRUE(services->DeleteArray(block, count));
                }
            }

            // In-place copy and destruction on an object built by the test.
            void * storage = ::operator new(entry.size);
            cmnGenericObject * existing = entry.build(storage);
            // On success the old object is destroyed and the copy stands at the same address, so
            // the pointer goes on to the next step. For kinds 0 and 8 this returns false and the
            // built object stays.
            EXPECT_EQ(entry.copyCreation, services->Create(existing, *entry.source));
            // Ends the object's life but leaves its storage, which is why the enabled branch
            // releases the raw block itself.
            EXPECT_EQ(entry.dynamic, services->DestroyInPlace(existing));
            if (entry.dynamic) {
                ::operator delete(storage);
            } else {
                EXPECT_EQ(services, existing->Services()); // still alive
                // The object stands in a block from ::operator new, so this delete both runs the
                // destructor and releases the storage.
                delete existing;
            }

            // Deletion of a block of two objects built as the creators build theirs.
            char * raw = static_cast<char *>(::operator new(2 * entry.size));
            cmnGenericObject * first = entry.build(raw);
            // The second object starts exactly one class size after the first, the spacing
            // DeleteArray steps by.
            entry.build(raw + entry.size);
            cmnGenericObject * data = first;
            size_t count = 2;
            // If deletion is enabled it releases the block too, so the raw pointer must not be
            // released again in that branch. A refusal must leave pointer and count unchanged for
            // the caller to use.
            EXPECT_EQ(entry.dynamic, services->DeleteArray(data, count));
            if (entry.dynamic) {
                EXPECT_EQ(nullptr, data);
                EXPECT_EQ(0u, count);
            } else {
                EXPECT_EQ(first, data);
                EXPECT_EQ(2u, count);
                for (size_t index = 0; index < 2; ++index) {
                    // Kind 0 is the one row that comes here, hence the fixed type. Another row
                    // without dynamic creation would need its own destructor call.
                    reinterpret_cast<servicesTestComponent *>(raw + index * entry.size)->~servicesTestComponent();
                }
                ::operator delete(raw);
            }
        }
        // Everything made above has been released, the capture's lines included.
        EXPECT_EQ(0, cmnCountingAllocator::LiveBlocks.load() - blocksBefore);
    }
}

// A copy from a value proxy takes the header along with the value, while one from a reference
// proxy takes just the value and starts a new header. The second rule is checked for a single
// object, an array and an in-place copy alike.
TEST(cmnClassServices, ValueProxyCopiesKeepAValueHeaderAndRenewAReferenceHeader)
{
    cmnClassServicesBase * services = servicesTestDouble::ClassServices();
    servicesTestDouble value(3.25);
    // Both fields are moved off their defaults, so a copy that built a new header would be
    // noticed.
    value.Timestamp = 2.5;
    value.AutomaticTimestamp = false;
    std::unique_ptr<cmnGenericObject> fromValue(services->Create(value));
    ASSERT_NE(nullptr, fromValue);
    const servicesTestDouble & copy = dynamic_cast<const servicesTestDouble &>(*fromValue);
    EXPECT_EQ(3.25, copy.Value);
    EXPECT_EQ(2.5, copy.Timestamp);
    EXPECT_FALSE(copy.AutomaticTimestamp);
    EXPECT_TRUE(copy.Valid);
    // Changing the source afterwards shows that the copy holds its own value.
    value.Value = 1.0;
    EXPECT_EQ(3.25, copy.Value);

    // From a reference: a value proxy with a copy of the referred value and a new, valid header.
    double variable = 7.5;
    servicesTestProxyRef<double> reference(variable);
    // The reference's whole header is set opposite to what the results must show, so a header
    // copied over from it would fail each check below.
    reference.Valid = false;
    reference.Timestamp = 1.0;
    reference.AutomaticTimestamp = false;
    servicesTestDouble existing(1.0);
    // The old header of the target must vanish as well, since the in-place copy builds a new
    // object there.
    existing.Timestamp = 9.0;
    existing.AutomaticTimestamp = false;
    size_t count = 3;
    std::unique_ptr<cmnGenericObject> fromReference(services->Create(reference));
    cmnGenericObject * block = services->CreateArray(count, reference);
    ASSERT_TRUE(services->Create(&existing, reference));
    ASSERT_NE(nullptr, fromReference);
    ASSERT_NE(nullptr, block);
    // Changed after the copies were made: a result that still referred to the variable would now
    // read 8.0 instead of 7.5.
    variable = 8.0;
    // The first two entries are the single copy and the in-place copy, the other three the array
    // elements, reached by stepping a pointer of the element type.
    const servicesTestDouble * results[] = {&dynamic_cast<const servicesTestDouble &>(*fromReference), &existing,
                                            dynamic_cast<servicesTestDouble *>(block),
                                            dynamic_cast<servicesTestDouble *>(block) + 1,
                                            dynamic_cast<servicesTestDouble *>(block) + 2};
    for (const servicesTestDouble * result : results) {
        EXPECT_TRUE(typeid(servicesTestDouble) == typeid(*result));
        EXPECT_EQ(7.5, result->Value);
        EXPECT_EQ(0.0, result->Timestamp);
        EXPECT_TRUE(result->AutomaticTimestamp);
        EXPECT_TRUE(result->Valid);
    }
    EXPECT_TRUE(services->DeleteArray(block, count));

    // A value that owns storage gets storage of its own.
    std::string text(100, 'x');
    // A string of 100 characters is too long for the usual inline buffer and lives on the heap, so
    // a copy sharing that storage would show the change to its first character.
    servicesTestProxyRef<std::string> textReference(text);
    std::unique_ptr<cmnGenericObject> textCopy(servicesTestString::ClassServices()->Create(textReference));
    text[0] = 'y';
    EXPECT_EQ(std::string(100, 'x'), dynamic_cast<servicesTestString &>(*textCopy).Value);
}

// Runs the refused copies under servicesRun to show that the type is checked before storage is
// requested. The last part shows the other side: an object of a derived class is an acceptable
// source.
TEST(cmnClassServices, CopiesOfAnotherClassAreRefusedAndAllocateNothing)
{
    servicesTestData data(5);
    servicesTestRecord record("r", 1.0);
    servicesTestOtherRecord otherRecord;
    servicesTestFloat floatValue(1.5f);
    float floatVariable = 2.5f;
    servicesTestProxyRef<float> floatReference(floatVariable);
    servicesTestDouble doubleValue(3.0);

    const struct {
        const char * what;
        cmnClassServicesBase * services;
        const cmnGenericObject * source;
    } cases[] = {
        {"plain class from a record", servicesTestData::ClassServices(), &record},
        {"record from another record", servicesTestRecord::ClassServices(), &otherRecord},
        {"value proxy from a value proxy of another type", servicesTestDouble::ClassServices(), &floatValue},
        {"value proxy from a reference proxy of another type", servicesTestDouble::ClassServices(), &floatReference},
        {"value proxy from a plain class", servicesTestDouble::ClassServices(), &data},
        {"plain class from a value proxy", servicesTestData::ClassServices(), &doubleValue},
    };
    cmnLogCapture capture;
    for (const auto & entry : cases) {
        SCOPED_TRACE(entry.what);
        const servicesOutcome outcome = servicesRun([&entry]() {
            EXPECT_EQ(nullptr, entry.services->Create(*entry.source));
            // Null even for a count of 0, where no element would be copied: the source is judged
            // first. An accepted source with count 0 gives a block that is not null.
            EXPECT_EQ(nullptr, entry.services->CreateArray(0, *entry.source));
            EXPECT_EQ(nullptr, entry.services->CreateArray(3, *entry.source));
            EXPECT_EQ(nullptr, entry.services->CreateWithArg(*entry.source));
        });
        EXPECT_STREQ("nothing", outcome.escaped);
        EXPECT_EQ(0, outcome.blocksLeft);
    }
    // These refusals are silent, unlike the in-place copy between different classes, which writes
    // a warning.
    EXPECT_EQ("", capture.Text());

    // Copies of a derived object are objects of the class itself, made of its part of the source.
    servicesTestDataDerived derived(6);
    std::unique_ptr<cmnGenericObject> copy(servicesTestData::ClassServices()->Create(derived));
    ASSERT_NE(nullptr, copy);
    const cmnGenericObject & object = *copy;
    // The copy is made with the class's own constructor, so the dynamic type is the parent and the
    // Extra string is left behind.
    EXPECT_TRUE(typeid(servicesTestData) == typeid(object));
    EXPECT_EQ(6, dynamic_cast<servicesTestData &>(*copy).Payload.Get());
}

TEST(cmnClassServices, InPlaceCopyOfAnotherClassWarnsWhenBothMasksAllow)
{
    servicesTestData data(5);
    servicesTestRecord record("r", 1.0);
    servicesTestDouble doubleValue(3.0);
    servicesTestFloat floatValue(1.5f);
    float floatVariable = 2.5f;
    servicesTestProxyRef<float> floatReference(floatVariable);
    // The captured text is compared as a whole, so the wording, the leading mark and the line end
    // all matter. A reference proxy appears under the name of its value proxy, here
    // servicesTestFloat, because that is whose class services it reports.
    const std::string prefix = "-W cmnClassServices::Create with in-place new called for different classes, existing = ";

    const struct {
        // The class services used are those of this object, so the target always fits the factory
        // and the other object is the one that does not.
        cmnGenericObject * existing;
        const cmnGenericObject * other;
        std::string line;
    } pairs[] = {
        {&data, &record, prefix + "servicesTestData, other = servicesTestRecord\n"},
        {&doubleValue, &floatValue, prefix + "servicesTestDouble, other = servicesTestFloat\n"},
        {&doubleValue, &floatReference, prefix + "servicesTestDouble, other = servicesTestFloat\n"},
        {&record, &doubleValue, prefix + "servicesTestRecord, other = servicesTestDouble\n"},
    };
    const struct {
        // The warning has to pass both masks. Allowing errors alone in either one suppresses it,
        // whatever the other says.
        cmnLogMask overall, function;
        bool written;
    } masks[] = {
        {CMN_LOG_ALLOW_ALL, CMN_LOG_ALLOW_ALL, true},
        {CMN_LOG_ALLOW_DEFAULT, CMN_LOG_ALLOW_DEFAULT, true},
        {CMN_LOG_ALLOW_ALL, CMN_LOG_ALLOW_ERRORS, false},
        {CMN_LOG_ALLOW_ERRORS, CMN_LOG_ALLOW_ALL, false},
    };
    for (const auto & mask : masks) {
        for (const auto & pair : pairs) {
            SCOPED_TRACE(pair.line);
            // A new capture for each pair starts with empty text and sets the row's masks for this
            // one call.
            cmnLogCapture capture(CMN_LOG_ALLOW_ALL, mask.overall, mask.function);
            const size_t destroyed = servicesTestPayload::DestroyedCount;
            EXPECT_FALSE(pair.existing->Services()->Create(pair.existing, *pair.other));
            EXPECT_EQ(mask.written ? pair.line : std::string(), capture.Text());
            // The refusal has to come before the existing object is destroyed, and the values
            // below confirm that the targets kept their contents.
            EXPECT_EQ(destroyed, servicesTestPayload::DestroyedCount);
        }
    }
    EXPECT_EQ(5, data.Payload.Get());
    EXPECT_EQ(3.0, doubleValue.Value);
    EXPECT_EQ("r", record.Name);
}

// The type an object claims through Services() is not enough here: each refusal has to rest on
// what the object really is, or on the pointer being null.
TEST(cmnClassServices, InPlaceCopyRefusesExistingObjectsThatAreNotOfTheClass)
{
    cmnLogCapture capture;
    // A reference proxy reports its value proxy's class services but has no room for one.
    double variable = 2.0;
    servicesTestProxyRef<double> reference(variable);
    servicesTestDouble source(4.0);
    cmnClassServicesBase * services = servicesTestDouble::ClassServices();
    EXPECT_EQ(services, reference.Services());
    // Both objects report the class services of servicesTestDouble, so comparing those would let
    // the copy through and build a value proxy over a smaller or differently laid out object.
    EXPECT_FALSE(services->Create(&reference, source));
    EXPECT_FALSE(reference.ReconstructFrom(source));
    EXPECT_FALSE(services->DestroyInPlace(&reference));
    cmnGenericObject * data = &reference;
    size_t count = 1;
    // A refused deletion leaves the pointer and the count as they were, so the caller still holds
    // the object.
    EXPECT_FALSE(services->DeleteArray(data, count));
    EXPECT_EQ(&reference, data);
    EXPECT_EQ(1u, count);
    EXPECT_EQ(2.0, *reference.GetValuePointer());
    EXPECT_TRUE(reference.Valid);

    // Two objects of one class that is not the factory's: nothing happens.
    servicesTestRecord first("first", 1.0), second("second", 2.0);
    // The two objects match each other but not the factory that is asked. Agreement between them
    // must not be taken for agreement with the class.
    EXPECT_FALSE(servicesTestData::ClassServices()->Create(&first, second));
    EXPECT_FALSE(services->DestroyInPlace(&first));
    EXPECT_FALSE(services->DestroyInPlace(nullptr));
    EXPECT_FALSE(services->Create(nullptr, source));
    EXPECT_EQ("first", first.Name);
    // In none of these copies do two objects of different registered classes meet, so the
    // different-classes warning stays out of the log.
    EXPECT_EQ("", capture.Text());
}

TEST(cmnClassServices, InPlaceCopyOntoItselfOrFromInsideItself)
{
    servicesTestPayload::ResetCounters();
    // The inner scope destroys its objects before this value is compared again, so a payload lost
    // or destroyed twice would show as a difference.
    const int live = servicesTestPayload::Live;
    {
        // A copy onto itself is a no-op success: nothing is destroyed.
        servicesTestData data(5);
        servicesTestPayloadProxy proxy(servicesTestPayload(9));
        proxy.Timestamp = 3.0;
        // Read after the proxies are built, because the temporary payload passed to the
        // constructor has already been recorded as destroyed.
        const size_t destroyed = servicesTestPayload::DestroyedCount;
        EXPECT_TRUE(data.ReconstructFrom(data));
        EXPECT_TRUE(proxy.ReconstructFrom(proxy));
        EXPECT_EQ(destroyed, servicesTestPayload::DestroyedCount);
        EXPECT_EQ(5, data.Payload.Get());
        EXPECT_EQ(9, proxy.Value.Get());
        // Kept at 3.0: a copy onto itself is recognized before a new header is built.
        EXPECT_EQ(3.0, proxy.Timestamp);

        // A reference to the object's own value: copied aside before the object is destroyed.
        servicesTestProxyRef<servicesTestPayload> inside(proxy.Value);
        // The reference points into the object being replaced. Destroying first would copy from a
        // dead payload, which CopiesOfDead would count at the end of the test.
        EXPECT_TRUE(proxy.ReconstructFrom(inside));
        EXPECT_EQ(9, proxy.Value.Get());
        // The source was a reference, so the header is a new one and the 3.0 set above is gone.
        EXPECT_EQ(0.0, proxy.Timestamp);
        EXPECT_TRUE(proxy.Valid);

        // When the copy aside throws, the object has not been touched.
        proxy.Timestamp = 4.0;
        // The first payload copy is the one taken aside, and it throws while the old object is
        // still whole. That is why value 9 and timestamp 4.0 survive, unlike a failure after the
        // destruction, which leaves a default object.
        const servicesOutcome outcome = servicesRun([&proxy, &inside]() { proxy.ReconstructFrom(inside); }, 0, 1);
        EXPECT_STREQ("runtime_error", outcome.escaped);
        EXPECT_EQ(0, outcome.blocksLeft);
        EXPECT_EQ(9, proxy.Value.Get());
        EXPECT_EQ(4.0, proxy.Timestamp);

        std::string text(64, 't');
        // The same overlap with a string long enough to hold its text on the heap, where reading
        // after destruction would touch released storage.
        servicesTestString textProxy(text);
        servicesTestProxyRef<std::string> textInside(textProxy.Value);
        EXPECT_TRUE(textProxy.ReconstructFrom(textInside));
        EXPECT_EQ(text, textProxy.Value);
    }
    EXPECT_EQ(0, servicesTestPayload::CopiesOfDead);
    EXPECT_EQ(0, servicesTestPayload::SecondDestructions);
    EXPECT_EQ(live, servicesTestPayload::Live);
}

// Once the old object is destroyed a failing copy cannot bring it back. The place must still hold
// a live object, since its owner will destroy it, so a default one is built there before the
// exception goes on.
TEST(cmnClassServices, InPlaceCopyThatThrowsLeavesADefaultObjectDestroyedOnce)
{
    servicesTestData dataSource(5);
    // The sources are built before the loops and before each reset, so their temporaries do not
    // appear in DestroyedCount.
    servicesTestPayloadProxy proxySource(servicesTestPayload(6));
    servicesTestPayload referred(7);
    servicesTestProxyRef<servicesTestPayload> referenceSource(referred);

    const struct {
        const char * form;
        cmnClassServicesBase * services;
        const cmnGenericObject * source;
    } forms[] = {
        {"plain class", servicesTestData::ClassServices(), &dataSource},
        {"value proxy from a value proxy", servicesTestPayloadProxy::ClassServices(), &proxySource},
        {"value proxy from a reference proxy", servicesTestPayloadProxy::ClassServices(), &referenceSource},
    };
    const struct {
        const char * failure;
        // An in-place copy needs no storage for the object itself, so request 1 is the payload's
        // integer. Just that request fails, and the default object built afterwards gets its own
        // payload.
        long failingRequest;
        int throwingCopy;
        const char * escaped;
    } failures[] = {
        {"the copy throws", 0, 1, "runtime_error"},
        {"the heap refuses the copy's storage", 1, 0, "bad_alloc"},
    };
    for (const auto & form : forms) {
        for (const auto & failure : failures) {
            SCOPED_TRACE(std::string(form.form) + ", " + failure.failure);
            servicesTestPayload::ResetCounters();
            const int live = servicesTestPayload::Live;
            // Measured before the existing object is created, so the comparison at the end also
            // covers releasing the default object that replaced it.
            const long blocks = cmnCountingAllocator::LiveBlocks.load();
            std::unique_ptr<cmnGenericObject> existing(form.services->Create());
            const servicesOutcome outcome = servicesRun([&existing, &form]() {
                // The result is not looked at because the call is expected to throw. The
                // unique_ptr keeps the address, which must remain usable.
                form.services->Create(existing.get(), *form.source);
            }, failure.failingRequest, failure.throwingCopy);
            EXPECT_STREQ(failure.escaped, outcome.escaped);
            EXPECT_EQ(1u, servicesTestPayload::DestroyedCount); // the old object, once
            EXPECT_EQ(live + 1, servicesTestPayload::Live);       // and a default one in its place
            EXPECT_EQ(form.services, existing->Services());
            // Null for the plain class, which has no generic header. For the proxies, Valid false
            // and timestamp 0 show a default object and not a half-made copy.
            servicesTestGeneric * header = dynamic_cast<servicesTestGeneric *>(existing.get());
            if (header) {
                EXPECT_FALSE(header->Valid);
                EXPECT_EQ(0.0, header->Timestamp);
            }
            // Destroyed before the last checks: if the place still held the dead object, this
            // would be its second destruction and would be counted.
            existing.reset();
            EXPECT_EQ(0, servicesTestPayload::SecondDestructions);
            EXPECT_EQ(live, servicesTestPayload::Live);
            EXPECT_EQ(blocks, cmnCountingAllocator::LiveBlocks.load());
        }
    }
}

// A creation that throws must release its block and destroy the elements it had finished. The rows
// pick the failing step by number and give the count of payload destructions that must follow.
TEST(cmnClassServices, FailedCreationsLeaveNothingBehind)
{
    cmnClassServicesBase * data = servicesTestData::ClassServices();
    cmnClassServicesBase * proxy = servicesTestPayloadProxy::ClassServices();
    servicesTestData dataSource(5);
    servicesTestPayload referred(7);
    servicesTestProxyRef<servicesTestPayload> reference(referred);
    servicesTestRecord record("task", 0.1);
    // Multiplied by the size of an element, which is more than two bytes, this exceeds the range
    // of size_t, so the request must be refused instead of wrapping round to a small block.
    const size_t huge = std::numeric_limits<size_t>::max() / 2;

    // Blocks are requested in this order: the object or array block first, then one per payload.
    const struct {
        const char * what;
        std::function<cmnGenericObject * (void)> create;
        // For five defaults, request 1 is the array block and requests 2 and 3 are the payloads of
        // elements 0 and 1. Failing request 4 therefore stops element 2 with two elements to undo.
        // For three copies of a reference, failing request 3 stops element 1 with one to undo.
        long failingRequest;
        // With 3, elements 0 and 1 are copied and the third copy throws, so two finished elements
        // have to be destroyed.
        int throwingCopy;
        const char * escaped;
        size_t destroyed; // elements destroyed on the way out, last built first
    } cases[] = {
        {"default object, no storage", [=]() { return data->Create(); }, 1, 0, "bad_alloc", 0},
        {"default object, no payload", [=]() { return data->Create(); }, 2, 0, "bad_alloc", 0},
        {"copy, no storage", [&]() { return data->Create(dataSource); }, 1, 0, "bad_alloc", 0},
        {"copy, throwing copy", [&]() { return data->Create(dataSource); }, 0, 1, "runtime_error", 0},
        {"copy of a reference, no payload", [&]() { return proxy->Create(reference); }, 2, 0, "bad_alloc", 0},
        {"argument, throwing constructor",
         [&]() {
             // Set inside the operation so that the other rows are not affected. The one
             // destruction expected is the task's Payload member, which is complete when the
             // constructor body throws.
             servicesTestTask::Refuse = true;
             return servicesTestTask::ClassServices()->CreateWithArg(record);
         }, 0, 0, "runtime_error", 1},
        {"five defaults, no payload for element 2", [=]() { return data->CreateArray(5); }, 4, 0, "bad_alloc", 2},
        {"five copies, element 3 throws", [&]() { return data->CreateArray(5, dataSource); }, 0, 3, "runtime_error", 2},
        {"three copies of a reference, no payload for element 1", [&]() { return proxy->CreateArray(3, reference); },
         3, 0, "bad_alloc", 1},
        {"too many defaults", [=]() { return data->CreateArray(huge); }, 0, 0, "bad_array_new_length", 0},
        {"too many copies", [&]() { return data->CreateArray(huge, dataSource); }, 0, 0, "bad_array_new_length", 0},
    };
    for (const auto & entry : cases) {
        SCOPED_TRACE(entry.what);
        servicesTestPayload::ResetCounters();
        const int live = servicesTestPayload::Live;
        // Stays null when the creation throws, because the assignment in the lambda is then not
        // reached.
        cmnGenericObject * created = nullptr;
        const servicesOutcome outcome = servicesRun([&]() { created = entry.create(); },
                                                    entry.failingRequest, entry.throwingCopy);
        // Cleared for each row, whether or not it was set. It cannot be done in the operation
        // itself, which leaves by the exception.
        servicesTestTask::Refuse = false;
        EXPECT_EQ(nullptr, created);
        EXPECT_STREQ(entry.escaped, outcome.escaped);
        EXPECT_EQ(0, outcome.blocksLeft);
        EXPECT_EQ(live, servicesTestPayload::Live);
        EXPECT_EQ(0, servicesTestPayload::SecondDestructions);
        // Asserted, not just expected, because the loop below reads that many recorded addresses.
        ASSERT_EQ(entry.destroyed, servicesTestPayload::DestroyedCount);
        // Each address must be lower than the one before it, as elements are undone from the last
        // built to the first. With fewer than two destructions there is nothing to compare.
        for (size_t index = 1; index < entry.destroyed; ++index) {
            EXPECT_GT(servicesTestPayload::Destroyed[index - 1], servicesTestPayload::Destroyed[index]);
        }
    }
}

// Covers the whole life of a block: layout, order of deletion, empty blocks, and blocks handed to
// the wrong class services, which must be refused unchanged.
TEST(cmnClassServices, ArraysAreOneBlockDeletedInAscendingOrder)
{
    cmnClassServicesBase * services = servicesTestData::ClassServices();
    servicesTestData source(8);
    source.Tag = 3;
    for (int withSource = 0; withSource < 2; ++withSource) {
        SCOPED_TRACE(withSource ? "copies" : "defaults");
        servicesTestPayload::ResetCounters();
        const long blocks = cmnCountingAllocator::LiveBlocks.load();
        size_t count = 4;
        cmnGenericObject * block = withSource ? services->CreateArray(count, source) : services->CreateArray(count);
        // The count of five checked next is one block for the four elements plus four payload
        // integers.
        ASSERT_NE(nullptr, block);
        // One block for the elements, one per payload.
        EXPECT_EQ(5, cmnCountingAllocator::LiveBlocks.load() - blocks);
        servicesTestData * elements = dynamic_cast<servicesTestData *>(block);
        // The generic pointer must be the address of the first element itself, since the offsets
        // below are measured from it.
        ASSERT_EQ(static_cast<void *>(block), static_cast<void *>(elements));
        // The payload addresses are taken while the elements live: once deleted, no member of
        // theirs may be named.
        const void * payloads[4];
        for (size_t index = 0; index < count; ++index) {
            // Elements lie one class size apart with nothing between them, for example element 3
            // at three times GetSize.
            EXPECT_EQ(index * services->GetSize(),
                      static_cast<size_t>(reinterpret_cast<char *>(&elements[index]) - reinterpret_cast<char *>(block)));
            EXPECT_EQ(withSource ? 3 : 0, elements[index].Tag);
            if (withSource) {
                EXPECT_EQ(8, elements[index].Payload.Get());
            }
            payloads[index] = &elements[index].Payload;
        }
        EXPECT_TRUE(services->DeleteArray(block, count));
        EXPECT_EQ(nullptr, block);
        EXPECT_EQ(0u, count);
        ASSERT_EQ(4u, servicesTestPayload::DestroyedCount);
        for (size_t index = 0; index < 4; ++index) {
            // The first element goes first, the reverse of what delete[] does and also of the way
            // a failed creation is undone.
            EXPECT_EQ(payloads[index], servicesTestPayload::Destroyed[index]);
        }
        EXPECT_EQ(blocks, cmnCountingAllocator::LiveBlocks.load());
        // The pointer is already null, so a second deletion is refused and changes nothing.
        EXPECT_FALSE(services->DeleteArray(block, count));
        EXPECT_EQ(nullptr, block);
        EXPECT_EQ(0u, count);
    }

    // Empty blocks: not null, never read, released without a leak.
    servicesTestRecord record;
    const long blocks = cmnCountingAllocator::LiveBlocks.load();
    for (int withSource = 0; withSource < 2; ++withSource) {
        size_t count = 0;
        cmnGenericObject * block = withSource ? services->CreateArray(count, source) : services->CreateArray(count);
        // Not null, so a caller can tell an empty block from a refused creation. It still has to
        // be handed to DeleteArray to be released.
        EXPECT_NE(nullptr, block);
        EXPECT_TRUE(services->DeleteArray(block, count));
        EXPECT_EQ(nullptr, block);
    }
    // The record is of the wrong class, so this is a refusal and there is no block to release.
    EXPECT_EQ(nullptr, services->CreateArray(0, record));
    EXPECT_EQ(blocks, cmnCountingAllocator::LiveBlocks.load());

    // A block of another class is refused and left as it was.
    size_t count = 2;
    cmnGenericObject * block = services->CreateArray(count);
    cmnGenericObject * kept = block;
    // The elements are not records, so the block stays with its caller and is deleted by the right
    // class services below.
    EXPECT_FALSE(servicesTestRecord::ClassServices()->DeleteArray(block, count));
    EXPECT_EQ(kept, block);
    EXPECT_EQ(2u, count);
    EXPECT_TRUE(services->DeleteArray(block, count));

    // So is a block of a derived class, whose elements are wider than those of the class: the
    // parent's class services would destroy its second element at the wrong address.
    cmnClassServicesBase * wideServices = servicesTestDataWide::ClassServices();
    // The case depends on this difference in size: with equal sizes the second element would be
    // found at the right address after all.
    ASSERT_GT(wideServices->GetSize(), services->GetSize());
    servicesTestPayload::ResetCounters();
    // Set again because the successful deletion above left it at 0.
    count = 2;
    block = wideServices->CreateArray(count);
    kept = block;
    // The elements do derive from servicesTestData, so a check that accepts derived objects would
    // pass. The type has to match exactly.
    EXPECT_FALSE(services->DeleteArray(block, count));
    EXPECT_EQ(kept, block);
    EXPECT_EQ(2u, count);
    EXPECT_EQ(0u, servicesTestPayload::DestroyedCount);
    EXPECT_TRUE(wideServices->DeleteArray(block, count));
    // Two elements with two payloads each, the inherited one and Extra.
    EXPECT_EQ(4u, servicesTestPayload::DestroyedCount);
    EXPECT_EQ(0, servicesTestPayload::SecondDestructions);
}

// The factory casts the generic argument to servicesTestRecord and passes it to the task's
// constructor. An argument that fails the cast gives null and one warning naming both classes.
TEST(cmnClassServices, OneArgumentRecordForm)
{
    cmnClassServicesBase * services = servicesTestTask::ClassServices();
    EXPECT_EQ(servicesTestRecord::ClassServices(), services->GetArgumentClassServices());
    EXPECT_EQ(services->GetArgumentClassServices(), services->GetArgumentClassServices());

    cmnLogCapture capture;
    // The record is a temporary that is gone after this statement, so the checks below also show
    // that the task took copies of its name and period.
    std::unique_ptr<cmnGenericObject> created(services->CreateWithArg(servicesTestRecord("periodic", 0.5)));
    ASSERT_NE(nullptr, created);
    const servicesTestTask & task = dynamic_cast<const servicesTestTask &>(*created);
    EXPECT_EQ("periodic", task.Name);
    EXPECT_EQ(0.5, task.Period);
    EXPECT_EQ("", capture.Text());

    EXPECT_EQ(nullptr, services->CreateWithArg(servicesTestOtherRecord()));
    EXPECT_EQ("W- cmnConditionalObjectFactoryOneArg: failed to dynamic cast from servicesTestOtherRecord "
              "to servicesTestRecord\n", capture.Text());
    // Emptied so that the next comparison sees just the line of the next refusal.
    capture.Clear();
    EXPECT_EQ(nullptr, services->CreateWithArg(servicesTestString("name")));
    EXPECT_EQ("W- cmnConditionalObjectFactoryOneArg: failed to dynamic cast from servicesTestString "
              "to servicesTestRecord\n", capture.Text());

    const cmnLogMask all = CMN_LOG_ALLOW_ALL;
    const cmnLogMask withoutInitWarning = static_cast<cmnLogMask>(all & ~CMN_LOG_LEVEL_INIT_WARNING);
    // The level is removed from one mask at a time, which shows that each of the two can silence
    // the warning by itself. The creation must still return null.
    const cmnLogMask masks[][2] = {{withoutInitWarning, all}, {all, withoutInitWarning}};
    for (const auto & mask : masks) {
        cmnLogCapture quiet(CMN_LOG_ALLOW_ALL, mask[0], mask[1]);
        EXPECT_EQ(nullptr, services->CreateWithArg(servicesTestOtherRecord()));
        EXPECT_EQ("", quiet.Text());
    }
}

// The argument is a wrapped string, so the factory asks CastArg for the value inside. Which line a
// refusal writes depends on whether the object has the generic header that CastArg requires.
TEST(cmnClassServices, OneArgumentValueProxyForm)
{
    cmnClassServicesBase * services = servicesTestViewer::ClassServices();
    EXPECT_EQ(servicesTestString::ClassServices(), services->GetArgumentClassServices());
    EXPECT_EQ("servicesTestString", services->GetArgumentClassServices()->GetName());

    cmnLogCapture capture;
    std::string name = "viewer";
    servicesTestProxyRef<std::string> reference(name);
    const servicesTestString value(name);
    // Both forms share the base CastArg casts to, so the viewer is created from the wrapper and
    // from the reference alike.
    const cmnGenericObject * arguments[] = {&reference, &value};
    for (const cmnGenericObject * argument : arguments) {
        std::unique_ptr<cmnGenericObject> created(services->CreateWithArg(*argument));
        ASSERT_NE(nullptr, created);
        EXPECT_EQ("viewer", dynamic_cast<const servicesTestViewer &>(*created).Name);
    }
    EXPECT_EQ("", capture.Text());

    // A generic object without a string: only the value accessor's line.
    EXPECT_EQ(nullptr, services->CreateWithArg(servicesTestRecord("r", 1.0)));
    // Compared up to the line number, which would change with each edit above the CastArg message.
    EXPECT_EQ(0u, capture.Text().find("E- File: cmnClassServicesTest.cpp Line: "));
    // Cut off after the opening bracket because the full demangled name of std::string differs
    // between standard libraries.
    EXPECT_NE(std::string::npos, capture.Text().find(
        " -  CastArg could not cast from const servicesTestRecord to const servicesTestProxyBase<"));
    // CastArg has already reported the failure, so the factory must not add its own warning to it.
    EXPECT_EQ(std::string::npos, capture.Text().find("W-"));
    capture.Clear();
    EXPECT_EQ(nullptr, services->CreateWithArg(servicesTestDouble(1.0)));
    // The message gives the demangled class, not the registered name servicesTestDouble.
    EXPECT_NE(std::string::npos, capture.Text().find("CastArg could not cast from const servicesTestProxy<double> "));

    // An object without the generic header: this factory's own line.
    capture.Clear();
    // A component is not a servicesTestGeneric, so it cannot be passed to CastArg at all, and the
    // factory has to report the refusal itself.
    EXPECT_EQ(nullptr, services->CreateWithArg(servicesTestComponent("component")));
    EXPECT_EQ("W- cmnConditionalObjectFactoryOneArg::Create for proxy could not create object\n", capture.Text());

    capture.Clear();
    // Removing the warning level from one of the two masks is enough to silence the line, while
    // the refusal itself stays the same.
    capture.SetMasks(CMN_LOG_ALLOW_ALL, static_cast<cmnLogMask>(CMN_LOG_ALLOW_ALL & ~CMN_LOG_LEVEL_INIT_WARNING));
    EXPECT_EQ(nullptr, services->CreateWithArg(servicesTestComponent("component")));
    EXPECT_EQ("", capture.Text());
}
