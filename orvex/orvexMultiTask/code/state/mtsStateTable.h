// The state table of a component: a short history of its data, one column per value, one row per
// cycle of the owning task.
#pragma once

#include <mtsCallableArgumentResultMethod.h>
#include <mtsCallableReadMethod.h>
#include <mtsCommandWrite.h>
#include <mtsGenericObjectProxy.h>
#include <mtsIntervalStatistics.h>
#include <mtsStateArray.h>
#include <mtsStateIndex.h>

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class mtsCommandVoid;
class osaTimeServer;

// The rows form a ring of HistoryLength rows (at least 3). The row of cycle t (the cycle begun
// after t calls of Advance) is t mod HistoryLength, and every row carries the number of the cycle
// whose data it holds (its tick count). So the table always holds the last HistoryLength - 1
// completed cycles plus the row being written.
//
// One writer, the owning task's thread: Start before and Advance after each run of the owner's
// code; in between, the owner changes its element objects (or writes a row value at once with
// Write), and Advance copies every element into the cycle's row. Construction, NewElement and
// Cleanup run while the owner's thread does not.
//
// Readers of any thread take no lock: an index names a completed row with its tick count, the
// accessor copies that row and then checks that the row's tick count has not changed. The count of
// completed cycles is published with release order once all columns of the row are written, and
// the tick count of the row that becomes the writer's is changed before anything is written into
// it, so a reader whose copy may overlap the writer reusing the row gets false, never a torn row.
// An index of a row not yet completed (the writer's row, or any row before the first Advance)
// reads false as well.
//
// Its own columns come first, with fixed ids: "Toc" 0 (end of the cycle), "Tic" 1 (start of the
// cycle), "Period" 2 (Tic less the previous completed cycle's Tic), "PeriodStatistics" 3; the
// owner's columns follow from 4 in the order they are added. Times are the process time server's
// relative seconds. AveragePeriod is the mean period of the completed cycles still kept: n periods
// divided by n while the ring fills, then the last HistoryLength - 1.
//
// Data collection: on request the table announces, while it advances, batches of rows ready to be
// read by another component (BatchReady, with the range of the batch), the count of rows every
// ProgressInterval seconds (Progress), and the ends of the collection (CollectionStarted,
// CollectionStopped with the rows since the last Progress). A start or stop takes effect at the
// first Advance whose Tic has reached the requested time. The events go to the commands the owner
// binds them to (SetDataCollectionEvents), without blocking; an unbound event is skipped.
class mtsStateTable: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    // A range of rows, first and last included: the payload of "BatchReady". Raw form: the
    // header, then First and Last in their 16-byte raw forms. Text: the header's.
    class IndexRange: public mtsGenericObject
    {
        CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

    public:
        IndexRange(void) = default;
        IndexRange(const IndexRange & other) = default;
        IndexRange & operator=(const IndexRange & other) = default;
        ~IndexRange() override;

        // The header's columns, then First's and Last's own, under the prefix followed by
        // "first-" and "last-".
        void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                         bool headerOnly = false, const std::string & headerPrefix = "") const override;
        void SerializeRaw(std::ostream & outputStream) const override;
        void DeSerializeRaw(std::istream & inputStream) override;

        mtsStateIndex First;
        mtsStateIndex Last;
    };

    // Typed access to one column, as the state commands of provided interfaces bind it.
    class AccessorBase
    {
    public:
        AccessorBase(const mtsStateTable & table, int32_t id):
            Table(table),
            Id(id)
        {}
        AccessorBase(const AccessorBase &) = delete;
        AccessorBase & operator=(const AccessorBase &) = delete;
        virtual ~AccessorBase() = default;

        // The text form of the element in the index's row.
        virtual void ToStream(std::ostream & outputStream, const mtsStateIndex & when) const = 0;

        int32_t GetId(void) const {
            return Id;
        }

    protected:
        const mtsStateTable & Table;
        const int32_t Id;
    };

    template <class _elementType>
    class Accessor: public AccessorBase
    {
    public:
        typedef mtsStateArray<_elementType> ColumnType;

        Accessor(const mtsStateTable & table, int32_t id, const ColumnType * column, _elementType * element):
            AccessorBase(table, id),
            Column(column),
            Element(element)
        {}

        void ToStream(std::ostream & outputStream, const mtsStateIndex & when) const override;

        // Copies the index's row into data, then answers whether the copy is that of the index's
        // completed cycle. An index naming no row of the table copies nothing.
        bool Get(const mtsStateIndex & when, _elementType & data) const;
        bool GetLatest(_elementType & data) const {
            return Get(Table.GetLatestIndex(), data);
        }
        // Sets the owner's current value, which the next Advance records; for the writer's thread.
        void SetCurrentValue(const _elementType & data) {
            *Element = data;
        }

        const ColumnType & GetColumn(void) const {
            return *Column;
        }

        // What the state commands of a provided interface run, new for each command that takes
        // them: Get as a qualified read of a state index, GetLatest as a read, SetCurrentValue as
        // a write command of that name whose argument prototype is a copy of the given value.
        mtsCallableQualifiedReadBase * NewGetCallable(void) {
            return new mtsCallableQualifiedReadMethod<Accessor, mtsStateIndex, _elementType>(&Accessor::Get, this);
        }
        mtsCallableReadBase * NewGetLatestCallable(void) {
            return new mtsCallableReadMethod<Accessor, _elementType>(&Accessor::GetLatest, this);
        }
        mtsCommandWriteBase * NewSetCurrentValueCommand(const std::string & name, const _elementType & prototype) {
            return new mtsCommandWrite<Accessor, _elementType>(&Accessor::SetCurrentValue, this, name, prototype);
        }

    private:
        const ColumnType * const Column;
        _elementType * const Element;
    };

    // A length below 3 is taken as 3 (logged).
    mtsStateTable(int32_t historyLength, const std::string & name);
    mtsStateTable(const mtsStateTable &) = delete;
    mtsStateTable & operator=(const mtsStateTable &) = delete;
    ~mtsStateTable() override;

    const std::string & GetName(void) const {
        return Name;
    }
    uint32_t GetHistoryLength(void) const {
        return HistoryLength;
    }

    // Adds a column for the owner's element, each row a copy of its present value, and answers
    // its id. Any name is taken (lookups by name find the first column of a name). The element
    // must outlive the table.
    template <class _elementType>
    int32_t NewElement(const std::string & name, _elementType * element);
    template <class _elementType>
    int32_t AddElement(_elementType & element, const std::string & name) {
        return NewElement(name, &element);
    }

    // The accessor of the first column of that name, or of the column whose element is that very
    // object; null when there is none.
    AccessorBase * GetAccessor(const std::string & name) const;
    AccessorBase * GetAccessor(const char * name) const {
        return GetAccessor(std::string(name));
    }
    template <class _elementType, class = typename std::enable_if<std::is_base_of<mtsGenericObject, _elementType>::value>::type>
    AccessorBase * GetAccessor(const _elementType & element) const {
        return GetAccessorOfElement(&element);
    }
    // -1 when there is no such column.
    int32_t GetColumnId(const std::string & name) const;

    // Stores the object into the writer's row of the column at once; false (logged) for an id
    // that names no column or an object of another type, and nothing is written.
    bool Write(int32_t id, const mtsGenericObject & object);

    void Start(void);
    void Advance(void);
    void StartWhenAutomatic(void) {
        if (AdvanceAutomatically) {
            Start();
        }
    }
    void AdvanceWhenAutomatic(void) {
        if (AdvanceAutomatically) {
            Advance();
        }
    }
    bool GetAutomaticAdvance(void) const {
        return AdvanceAutomatically;
    }
    void SetAutomaticAdvance(bool automatic) {
        AdvanceAutomatically = automatic;
    }

    // Indexes carry the present Tic as their timestamp and the history length.
    // The latest completed row (row 0 with tick count 0 before the first Advance).
    mtsStateIndex GetLatestIndex(void) const;
    // The row being written; its tick count is the number of the current cycle.
    mtsStateIndex GetWriterIndex(void) const;
    // The completed row Delay cycles behind the latest one; row 0 until that many have completed.
    mtsStateIndex GetDelayedIndex(void) const;
    // Answers the previous delay.
    uint32_t SetDelay(uint32_t rows);

    // The row still holds the index's cycle; false for an index naming no row of the table.
    bool ValidateIndex(const mtsStateIndex & index) const;

    // Current values, for the writer's thread.
    const mtsDouble & GetTic(void) const {
        return Tic;
    }
    const mtsDouble & GetToc(void) const {
        return Toc;
    }
    const mtsDouble & GetPeriod(void) const {
        return Period;
    }
    double GetAveragePeriod(void) const {
        return AveragePeriod;
    }
    const mtsIntervalStatistics & GetPeriodStatistics(void) const {
        return PeriodStatistics;
    }

    // Data collection: delays in seconds from now (the time server's relative time).
    void DataCollectionStart(const mtsDouble & delay);
    void DataCollectionStop(const mtsDouble & delay);
    bool IsCollecting(void) const {
        return Collection.Collecting;
    }
    uint32_t GetBatchSize(void) const {
        return Collection.BatchSize;
    }
    // The commands the events run (null: not sent): BatchReady takes an IndexRange, the other two
    // write events an "mtsUInt".
    void SetDataCollectionEvents(mtsCommandWriteBase * batchReady, mtsCommandVoid * collectionStarted,
                                 mtsCommandWriteBase * collectionStopped, mtsCommandWriteBase * progress);

    // Clean-up checks, once the owner has stopped.
    void Cleanup(void);

    // "State Table: <name>", then the columns as "[id]name".
    void ToStream(std::ostream & outputStream) const override;
    // Every row of the listed columns, with marks for the reader's and the writer's rows. Ids that
    // name no column are skipped.
    void DumpRows(std::ostream & outputStream, const int32_t * ids, size_t count) const;
    // Every row ("r ticks values..."), rows with tick count 0 skipped when nonZeroOnly is set.
    void WriteRows(std::ostream & outputStream, bool nonZeroOnly = false) const;
    void WriteRows(std::ostream & outputStream, const int32_t * ids, size_t count, bool nonZeroOnly = false) const;
    void WriteRows(std::ostream & outputStream, const mtsGenericObject * const * elements, size_t count,
                   bool nonZeroOnly = false) const;

    enum {
        TocColumn = 0,
        TicColumn = 1,
        PeriodColumn = 2,
        PeriodStatisticsColumn = 3
    };

    // Marks the copy of a row that the writer may be reusing: the copy is checked afterwards by
    // the row's tick count, so a thread checker must not take its reads for a race.
    class SpeculativeRead
    {
    public:
        SpeculativeRead(void);
        ~SpeculativeRead();
        SpeculativeRead(const SpeculativeRead &) = delete;
        SpeculativeRead & operator=(const SpeculativeRead &) = delete;
    };

private:
    AccessorBase * GetAccessorOfElement(const mtsGenericObject * element) const;
    bool IdNamesColumn(int32_t id) const {
        return (id >= 0) && (static_cast<size_t>(id) < Columns.size());
    }
    bool RowInRange(int32_t row) const {
        return (row >= 0) && (static_cast<uint32_t>(row) < HistoryLength);
    }
    uint64_t GetRowTicks(size_t row) const {
        return RowTicks[row].load(std::memory_order_relaxed);
    }
    // The completed row's index whose tick count is ticks.
    mtsStateIndex IndexOfTicks(uint64_t ticks) const;
    // Whether the row of an index was completed before now: acquires its data.
    bool RowCompleted(const mtsStateIndex & index) const {
        return index.Ticks() < CompletedCycles.load(std::memory_order_acquire);
    }
    void AdvanceDataCollection(void);
    void WriteRowValues(std::ostream & outputStream, size_t row, const std::vector<int32_t> & ids) const;
    std::vector<int32_t> AllColumnIds(void) const;

    uint32_t HistoryLength;
    // The writer's row; read by the writer's thread only (others derive it from CompletedCycles).
    uint32_t WriterIndex = 0;
    // Calls of Advance so far: the tick count of the writer's row. Stored with release order once
    // the completed row is written.
    std::atomic<uint64_t> CompletedCycles{0};
    std::atomic<uint32_t> Delay{0};
    bool AdvanceAutomatically = true;

    std::vector<std::unique_ptr<mtsStateArrayBase> > Columns;
    std::vector<mtsGenericObject *> ColumnElements;
    std::vector<std::string> ColumnNames;
    std::vector<std::unique_ptr<AccessorBase> > ColumnAccessors;
    std::unique_ptr<std::atomic<uint64_t>[]> RowTicks;

    // the process's time base, the one the local manager answers too (time comes from the OS
    // layer below, never from the managers above)
    const osaTimeServer * TimeServer;
    mtsDouble Tic;
    mtsDouble Toc;
    mtsDouble Period;
    // Tic's value for the indexes that other threads take.
    std::atomic<double> PublishedTic{0.0};
    mtsIntervalStatistics PeriodStatistics;
    const mtsStateArray<mtsDouble> * TicRows = nullptr;
    const mtsStateArray<mtsDouble> * PeriodRows = nullptr;
    double PeriodSum = 0.0;
    double AveragePeriod = 0.0;
    std::string Name;

    struct DataCollectionInfo
    {
        bool Collecting = false;
        // 0: none requested
        double StartTime = 0.0;
        double StopTime = 0.0;
        IndexRange BatchRange;
        uint32_t BatchSize = 1;
        uint32_t BatchCounter = 0;
        uint32_t ProgressCounter = 0;
        double ProgressInterval = 1.0;
        double LastProgressTime = 0.0;
        mtsCommandWriteBase * BatchReady = nullptr;
        mtsCommandVoid * CollectionStarted = nullptr;
        mtsCommandWriteBase * CollectionStopped = nullptr;
        mtsCommandWriteBase * Progress = nullptr;
        // The payload of CollectionStopped and Progress, made once.
        mtsUInt Count;
    };
    DataCollectionInfo Collection;
};

// How commands bound to an accessor name their object.
std::string mtsObjectName(const mtsStateTable::AccessorBase * accessor);

template <class _elementType>
int32_t mtsStateTable::NewElement(const std::string & name, _elementType * element)
{
    static_assert(std::is_base_of<mtsGenericObject, _elementType>::value,
                  "state table elements are generic objects");
    mtsStateArray<_elementType> * column = new mtsStateArray<_elementType>(*element, HistoryLength);
    Columns.emplace_back(column);
    ColumnElements.push_back(element);
    ColumnNames.push_back(name);
    const int32_t id = static_cast<int32_t>(Columns.size() - 1);
    ColumnAccessors.emplace_back(new Accessor<_elementType>(*this, id, column, element));
    return id;
}

template <class _elementType>
void mtsStateTable::Accessor<_elementType>::ToStream(std::ostream & outputStream, const mtsStateIndex & when) const
{
    if (Table.RowInRange(when.Index())) {
        SpeculativeRead speculative;
        Column->Row(static_cast<size_t>(when.Index())).ToStream(outputStream);
    }
}

template <class _elementType>
bool mtsStateTable::Accessor<_elementType>::Get(const mtsStateIndex & when, _elementType & data) const
{
    if (!Table.RowInRange(when.Index())) {
        return false;
    }
    const bool completed = Table.RowCompleted(when);
    {
        SpeculativeRead speculative;
        data = Column->Row(static_cast<size_t>(when.Index()));
    }
    return completed && Table.ValidateIndex(when);
}
