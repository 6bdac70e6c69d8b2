/*
 * Records the owner's values once per cycle in a ring of rows and hands out indexes by which other
 * threads find them. Start stamps the cycle and works out its period; Advance updates the period
 * figures, copies the elements into the writer's row, publishes that row and then runs data
 * collection, which announces ranges of finished rows. Writer and readers meet in atomics alone:
 * the count of completed cycles, each row's tick count, the delay and the published Tic. The
 * collection fields are plain, so start and stop requests must not overlap Advance.
 */
#include <mtsStateTable.h>
#include <mtsCommandVoid.h>
#include <mtsCommandWriteBase.h>

#include <ostream>

#include <cmnSanitizers.h>
#include <osaTimeServer.h>

// Under the thread checker, the speculative copies of rows are declared as such.
#if CMN_THREAD_SANITIZER
extern "C" void AnnotateIgnoreReadsBegin(const char * file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char * file, int line);
#endif

CMN_IMPLEMENT_SERVICES(mtsStateTable)
CMN_IMPLEMENT_SERVICES_INTERNAL(, mtsStateTable::IndexRange, "mtsStateTableIndexRange", nullptr,
                                mtsStateTable::IndexRange)

mtsStateTable::IndexRange::~IndexRange()
{
}

void mtsStateTable::IndexRange::ToStreamRaw(std::ostream & outputStream, const char delimiter,
                                            bool headerOnly, const std::string & headerPrefix) const
{
    mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    outputStream << delimiter;
    // The index puts its own dash before each column name, so an empty prefix gives
    // "first--timeindex" here and "last--timeindex" below.
    First.ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix + "first-");
    outputStream << delimiter;
    Last.ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix + "last-");
}

void mtsStateTable::IndexRange::SerializeRaw(std::ostream & outputStream) const
{
    // The header is written once, for the range; the two indexes add only their own values, so
    // their timestamps and valid flags do not travel.
    mtsGenericObject::SerializeRaw(outputStream);
    First.SerializeRaw(outputStream);
    Last.SerializeRaw(outputStream);
}

void mtsStateTable::IndexRange::DeSerializeRaw(std::istream & inputStream)
{
    mtsGenericObject::DeSerializeRaw(inputStream);
    // First and Last keep the header fields they had before, since their raw form carries none.
    First.DeSerializeRaw(inputStream);
    Last.DeSerializeRaw(inputStream);
}

mtsStateTable::SpeculativeRead::SpeculativeRead(void)
{
#if CMN_THREAD_SANITIZER
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
#endif
}

mtsStateTable::SpeculativeRead::~SpeculativeRead()
{
#if CMN_THREAD_SANITIZER
    AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
#endif
}

std::string mtsObjectName(const mtsStateTable::AccessorBase *)
{
    return "mtsStateTable::Accessor";
}

mtsStateTable::mtsStateTable(int32_t historyLength, const std::string & name):
    HistoryLength(static_cast<uint32_t>(historyLength)),
    TimeServer(&osaTimeServer::Process()),
    Tic(0.0),
    Toc(0.0),
    Period(0.0),
    Name(name)
{
    if (HistoryLength < 3) {
        CMN_LOG_CLASS_INIT_VERBOSE << "constructor: history lenght sets to 3 (minimum required)" << std::endl;
        HistoryLength = 3;
    }
    // The atomics are set one by one because a new array of them need not start at zero. Zero is
    // also the tick count of cycle 0, so a matching count alone does not prove that a row was
    // completed; readers compare with CompletedCycles as well.
    RowTicks.reset(new std::atomic<uint64_t>[HistoryLength]);
    for (uint32_t row = 0; row < HistoryLength; ++row) {
        RowTicks[row].store(0, std::memory_order_relaxed);
    }

    // A batch is a third of the ring, so a receiver has time to read it before the writer comes
    // round: 100 rows give batches of 33, and 3 rows give batches of 1.
    Collection.BatchSize = (HistoryLength / 3 > 0) ? HistoryLength / 3 : 1;
    Collection.ProgressInterval = 1.0;
    Collection.BatchRange.SetValid(true);
    // The range's timestamp is set by hand to the Tic of the cycle that closes the batch.
    Collection.BatchRange.SetAutomaticTimestamp(false);

    // These four calls must come first and in this order, since the ids they receive have to equal
    // the TocColumn to PeriodStatisticsColumn constants. They also fill each row with the present
    // values, so Tic and Period read 0.0 in rows not yet written.
    NewElement("Toc", &Toc);
    NewElement("Tic", &Tic);
    NewElement("Period", &Period);
    NewElement("PeriodStatistics", &PeriodStatistics);
    // The casts hold because both columns were just made from mtsDouble elements. The typed
    // columns let Start and Advance read old values without a lookup.
    TicRows = &static_cast<const Accessor<mtsDouble> &>(*ColumnAccessors[TicColumn]).GetColumn();
    PeriodRows = &static_cast<const Accessor<mtsDouble> &>(*ColumnAccessors[PeriodColumn]).GetColumn();
}

mtsStateTable::~mtsStateTable()
{
}

mtsStateTable::AccessorBase * mtsStateTable::GetAccessor(const std::string & name) const
{
    // The accessor stays owned by the table. It is held by pointer, so adding columns later does
    // not move it.
    const int32_t id = GetColumnId(name);
    return (id < 0) ? nullptr : ColumnAccessors[static_cast<size_t>(id)].get();
}

mtsStateTable::AccessorBase * mtsStateTable::GetAccessorOfElement(const mtsGenericObject * element) const
{
    for (size_t id = 0; id < ColumnElements.size(); ++id) {
        // Compares addresses, not values. An element added twice answers with its first column.
        if (ColumnElements[id] == element) {
            return ColumnAccessors[id].get();
        }
    }
    return nullptr;
}

int32_t mtsStateTable::GetColumnId(const std::string & name) const
{
    for (size_t id = 0; id < ColumnNames.size(); ++id) {
        if (ColumnNames[id] == name) {
            return static_cast<int32_t>(id);
        }
    }
    return -1;
}

bool mtsStateTable::Write(int32_t id, const mtsGenericObject & object)
{
    // An id of -1 is what GetColumnId answers for an unknown name, so it gets a message of its
    // own.
    if (id == -1) {
        CMN_LOG_CLASS_INIT_ERROR << "Write: object must be created using NewElement " << std::endl;
        return false;
    }
    if (!IdNamesColumn(id)) {
        CMN_LOG_CLASS_INIT_ERROR << "Write: no state data array corresponding to given id: " << id << std::endl;
        return false;
    }
    // Goes into the row of the cycle in progress. Advance later writes each column's element into
    // the same row, so a value meant to stay has to be in the element too.
    const bool result = Columns[static_cast<size_t>(id)]->Set(WriterIndex, object);
    if (!result) {
        CMN_LOG_CLASS_INIT_ERROR << "Write: error setting data array value in id: " << id << std::endl;
    }
    return result;
}

void mtsStateTable::Start(void)
{
    Tic = TimeServer->GetRelativeTime();
    // Other threads stamp their indexes from this atomic copy, as Tic itself is a plain object
    // that belongs to the writer.
    PublishedTic.store(Tic.Value, std::memory_order_relaxed);
    // the previous completed cycle's Tic; 0.0 before any (the row's registration-time value)
    const uint64_t completed = CompletedCycles.load(std::memory_order_relaxed);
    // With 4 rows and 5 completed cycles, the previous cycle is number 4, in row 0. In the first
    // cycle row 0 still holds 0.0, so Period equals Tic.
    const size_t previousRow = (completed > 0) ? static_cast<size_t>((completed - 1) % HistoryLength) : 0;
    Period = Tic.Value - TicRows->Row(previousRow).Value;
}

void mtsStateTable::Advance(void)
{
    const uint32_t next = (WriterIndex + 1) % HistoryLength;
    const uint64_t writerTicks = GetRowTicks(WriterIndex);

    // The average over the completed cycles kept: once the ring is full, row next holds the oldest
    // cycle, whose period leaves the window.
    PeriodSum += Period.Value;
    // True once the ring is full. With 4 rows, cycle 2 finds count 0 in row 3, and 2 is not 0 + 3,
    // so three periods are divided by 3. Cycle 3 finds count 0 in row 0, and 3 equals 0 + 3, so
    // the period of cycle 0 is taken off the sum of four and the rest is again divided by 3. The
    // old period must be read here, before row next is reused.
    if (writerTicks == GetRowTicks(next) + HistoryLength - 1) {
        PeriodSum -= PeriodRows->Row(next).Value;
        AveragePeriod = PeriodSum / static_cast<double>(HistoryLength - 1);
    } else {
        AveragePeriod = PeriodSum / static_cast<double>(writerTicks + 1);
    }
    // Updated ahead of the copying loop, so that the row's statistics include the cycle it
    // records.
    PeriodStatistics.Update(Period.Value);

    // Starts after Toc, which is column 0 and is written last, so that its time covers the copying
    // of the other columns.
    for (size_t id = TicColumn; id < Columns.size(); ++id) {
        if (ColumnElements[id]) {
            ColumnElements[id]->SetTimestampIfAutomatic(Tic.Value);
            Write(static_cast<int32_t>(id), *ColumnElements[id]);
        }
    }
    Toc = TimeServer->GetRelativeTime();
    Write(TocColumn, Toc);

    // The next row's tick count changes before the completed row is published and before anything
    // is written into it (the fence orders it before the next cycle's writes).
    WriterIndex = next;
    // With 4 rows, finishing cycle 4 gives row 1 the count 5. An index for cycle 1 then no longer
    // matches, and one for cycle 5 is refused until CompletedCycles reaches 6.
    RowTicks[next].store(writerTicks + 1, std::memory_order_relaxed);
    CompletedCycles.store(writerTicks + 1, std::memory_order_release);
    std::atomic_thread_fence(std::memory_order_release);

    // Must follow the publication, since the batch ranges take the row just finished from
    // GetLatestIndex and the next one from GetWriterIndex.
    AdvanceDataCollection();
}

mtsStateIndex mtsStateTable::IndexOfTicks(uint64_t ticks) const
{
    // The row follows from the cycle number alone, so readers never need the writer's own
    // WriterIndex: cycle 13 in a ring of 5 rows is row 3.
    return mtsStateIndex(PublishedTic.load(std::memory_order_relaxed),
                         static_cast<int32_t>(ticks % HistoryLength), ticks, static_cast<int32_t>(HistoryLength));
}

mtsStateIndex mtsStateTable::GetLatestIndex(void) const
{
    const uint64_t completed = CompletedCycles.load(std::memory_order_acquire);
    // Before the first Advance this names cycle 0, which is still being written, so an accessor's
    // Get answers false for it.
    return IndexOfTicks((completed > 0) ? completed - 1 : 0);
}

mtsStateIndex mtsStateTable::GetWriterIndex(void) const
{
    return IndexOfTicks(CompletedCycles.load(std::memory_order_acquire));
}

mtsStateIndex mtsStateTable::GetDelayedIndex(void) const
{
    const uint64_t completed = CompletedCycles.load(std::memory_order_acquire);
    const uint64_t delay = Delay.load(std::memory_order_relaxed);
    // Comparing first keeps the unsigned subtraction from wrapping. With a delay of 3, 10
    // completed cycles give cycle 6, and 3 give cycle 0. The delay has no upper limit here: once
    // the ring is full, a delay of HistoryLength - 1 or more names a cycle whose row has been
    // reused, and reading it answers false.
    return IndexOfTicks((completed > delay) ? completed - 1 - delay : 0);
}

uint32_t mtsStateTable::SetDelay(uint32_t rows)
{
    return Delay.exchange(rows, std::memory_order_relaxed);
}

bool mtsStateTable::ValidateIndex(const mtsStateIndex & index) const
{
    // Has to come first, because the tick counts are looked up without a bounds check.
    if (!RowInRange(index.Index())) {
        return false;
    }
    // Orders the caller's copy of the row before the look at its tick count.
    std::atomic_thread_fence(std::memory_order_acquire);
    // The fence above pairs with the one in Advance: a copy that saw data of a later cycle also
    // sees the changed count here. The row being written matches its own index, so this test alone
    // does not show that a row is complete; Get asks RowCompleted as well.
    return GetRowTicks(static_cast<size_t>(index.Index())) == index.Ticks();
}

void mtsStateTable::SetDataCollectionEvents(mtsCommandWriteBase * batchReady, mtsCommandVoid * collectionStarted,
                                            mtsCommandWriteBase * collectionStopped, mtsCommandWriteBase * progress)
{
    // Only the pointers are kept and the table does not delete them, so the commands must live as
    // long as it may still advance.
    Collection.BatchReady = batchReady;
    Collection.CollectionStarted = collectionStarted;
    Collection.CollectionStopped = collectionStopped;
    Collection.Progress = progress;
}

void mtsStateTable::DataCollectionStart(const mtsDouble & delay)
{
    CMN_LOG_CLASS_RUN_DEBUG << "DataCollectionStart: received request to start data collection in "
                            << delay.Value << " seconds" << std::endl;
    const double time = TimeServer->GetRelativeTime() + delay.Value;
    // While collecting, a new start is taken only if it falls after a scheduled stop. With a stop
    // at 20, a start at 18 is ignored, and one at 25 is kept and replaces any start already
    // waiting.
    if (Collection.Collecting) {
        if (Collection.StopTime == 0.0) {
            CMN_LOG_CLASS_RUN_WARNING << "DataCollectionStart: received request to start collection while still set to collect, ignored"
                                      << std::endl;
        } else if (time <= Collection.StopTime) {
            CMN_LOG_CLASS_RUN_WARNING << "DataCollectionStart: received request to start collection before next scheduled stop, ignored"
                                      << std::endl;
        } else {
            CMN_LOG_CLASS_RUN_DEBUG << "DataCollectionStart: data collection scheduled to start at " << time
                                    << " (after a scheduled stop) for state table \"" << Name << "\"" << std::endl;
            Collection.StartTime = time;
        }
        return;
    }
    // Among starts requested while idle the earliest wins: with 15 waiting, 13 replaces it and a
    // later 14 is ignored.
    if (Collection.StartTime == 0.0) {
        CMN_LOG_CLASS_RUN_DEBUG << "DataCollectionStart: data collection scheduled to start at " << time
                                << " for state table \"" << Name << "\"" << std::endl;
        Collection.StartTime = time;
    } else if (time < Collection.StartTime) {
        CMN_LOG_CLASS_RUN_DEBUG << "DataCollectionStart: data collection scheduled to start at " << time
                                << " (moved forward) for state table \"" << Name << "\"" << std::endl;
        Collection.StartTime = time;
    } else {
        CMN_LOG_CLASS_RUN_WARNING << "DataCollectionStart: received a new request to start data collection after previous request, ignored"
                                  << std::endl;
    }
}

void mtsStateTable::DataCollectionStop(const mtsDouble & delay)
{
    CMN_LOG_CLASS_RUN_DEBUG << "DataCollectionStop: received request to stop data collection in " << delay.Value
                            << " seconds for state table \"" << Name << "\"" << std::endl;
    const double time = TimeServer->GetRelativeTime() + delay.Value;
    // Among stops the latest wins, the reverse of starts: with 30 waiting, 40 replaces it and 35
    // is then ignored. A stop requested while idle is kept too, and stays pending until a
    // collection runs.
    if (Collection.StopTime == 0.0) {
        CMN_LOG_CLASS_RUN_DEBUG << "DataCollectionStop: data collection scheduled to stop at " << time
                                << " for state table \"" << Name << "\"" << std::endl;
        Collection.StopTime = time;
    } else if (time > Collection.StopTime) {
        CMN_LOG_CLASS_RUN_DEBUG << "DataCollectionStop: data collection scheduled to stop at " << time
                                << " (moved back) for state table \"" << Name << "\"" << std::endl;
        Collection.StopTime = time;
    } else {
        CMN_LOG_CLASS_RUN_WARNING << "DataCollectionStop: received a new request to stop data collection before previous request, ignored"
                                  << std::endl;
    }
}

namespace {
    // Events are sent without blocking and their results are not looked at.
    void SendEvent(mtsCommandVoid * event)
    {
        if (event) {
            event->Execute(MTS_NOT_BLOCKING_CALL);
        }
    }
    void SendEvent(mtsCommandWriteBase * event, const mtsGenericObject & payload)
    {
        if (event) {
            event->Execute(payload, MTS_NOT_BLOCKING_CALL);
        }
    }
}

void mtsStateTable::AdvanceDataCollection(void)
{
    DataCollectionInfo & collection = Collection;
    const double tic = Tic.Value;
    // A start time of 0.0 means no request. As the row has just been published, the first batch
    // begins with the cycle that set the collection off.
    if (!collection.Collecting && (collection.StartTime != 0.0) && (collection.StartTime <= tic)) {
        CMN_LOG_CLASS_RUN_DEBUG << "Advance: data collection started at " << Tic << std::endl;
        SendEvent(collection.CollectionStarted);
        collection.StartTime = 0.0;
        collection.BatchRange.First = GetLatestIndex();
        collection.BatchCounter = 0;
        collection.Collecting = true;
        collection.ProgressCounter = 0;
        collection.LastProgressTime = tic;
    }
    if (!collection.Collecting) {
        return;
    }
    // Closes the open batch whatever its size, then reports the stop, so the receiver has the last
    // range before it hears of the end. A start waiting behind this stop is taken up by the next
    // Advance at the earliest, because its test has already been passed.
    if ((collection.StopTime != 0.0) && (collection.StopTime <= tic)) {
        CMN_LOG_CLASS_RUN_DEBUG << "Advance: data collection stopped at " << Tic << std::endl;
        collection.StopTime = 0.0;
        collection.BatchRange.Last = GetLatestIndex();
        collection.BatchRange.SetTimestamp(tic);
        SendEvent(collection.BatchReady, collection.BatchRange);
        collection.Count = collection.ProgressCounter;
        SendEvent(collection.CollectionStopped, collection.Count);
        collection.ProgressCounter = 0;
        collection.Collecting = false;
        return;
    }
    ++collection.BatchCounter;
    ++collection.ProgressCounter;
    // With batches of 3 and a start at cycle 10, the ranges are 10 to 12, then 13 to 15. The next
    // First is the writer's row, not finished yet but completed by the time its range is sent, so
    // batches neither overlap nor leave gaps.
    if (collection.BatchCounter >= collection.BatchSize) {
        CMN_LOG_CLASS_RUN_DEBUG << "Advance: " << collection.BatchCounter
                                << " element(s) available for data collection" << std::endl;
        collection.BatchRange.Last = GetLatestIndex();
        collection.BatchRange.SetTimestamp(tic);
        SendEvent(collection.BatchReady, collection.BatchRange);
        collection.BatchCounter = 0;
        collection.BatchRange.First = GetWriterIndex();
    }
    // Runs independently of the batches. The clock restarts at the present Tic, so reports are at
    // least one interval apart: with an interval of 1 s and cycles of 0.3 s they come every 1.2 s.
    if (tic - collection.LastProgressTime >= collection.ProgressInterval) {
        collection.Count = collection.ProgressCounter;
        SendEvent(collection.Progress, collection.Count);
        collection.ProgressCounter = 0;
        collection.LastProgressTime = tic;
    }
}

void mtsStateTable::Cleanup(void)
{
    CMN_LOG_CLASS_INIT_DEBUG << "Cleanup: state table \"" << Name << "\"" << std::endl;
    // Only reports the condition; the collection is not stopped and no closing events are sent.
    if (Collection.Collecting) {
        CMN_LOG_CLASS_INIT_ERROR << "Cleanup: data collection for state table \"" << Name
                                 << "\" has not been stopped.  It is possible that the state collector will look for this state table after it has been deleted."
                                 << std::endl;
    }
}

void mtsStateTable::ToStream(std::ostream & outputStream) const
{
    outputStream << "State Table: " << Name << std::endl << "Ticks : ";
    // Cannot wrap below zero, as the constructor has already added four columns. The last column
    // is printed apart from the loop so that no separator follows it.
    const size_t last = Columns.size() - 1;
    for (size_t id = 0; id < last; ++id) {
        if (!ColumnNames[id].empty()) {
            outputStream << "[" << id << "]" << ColumnNames[id] << " : ";
        }
    }
    outputStream << "[" << last << "]" << ColumnNames[last] << std::endl;
}

void mtsStateTable::DumpRows(std::ostream & outputStream, const int32_t * ids, size_t count) const
{
    // Filtered once, so that the heading and the rows list the same columns.
    std::vector<int32_t> columns;
    for (size_t item = 0; item < count; ++item) {
        if (IdNamesColumn(ids[item])) {
            columns.push_back(ids[item]);
        }
    }
    for (const int32_t id : columns) {
        if (!ColumnNames[static_cast<size_t>(id)].empty()) {
            outputStream << "[" << id << "]" << ColumnNames[static_cast<size_t>(id)] << " : ";
        }
    }
    outputStream << std::endl;
    // Both marks are taken once, before the rows are printed, and the values are not checked
    // against the tick counts afterwards, so a consistent dump needs the writer at rest. Before
    // the first Advance both marks fall on row 0.
    const mtsStateIndex reader = GetLatestIndex();
    const mtsStateIndex writer = GetWriterIndex();
    SpeculativeRead speculative;
    for (size_t row = 0; row < HistoryLength; ++row) {
        outputStream << row << " " << GetRowTicks(row) << " ";
        for (const int32_t id : columns) {
            outputStream << " [" << id << "] " << Columns[static_cast<size_t>(id)]->Element(row) << " : ";
        }
        if (static_cast<int32_t>(row) == reader.Index()) {
            outputStream << "<-- Index for Reader";
        }
        if (static_cast<int32_t>(row) == writer.Index()) {
            outputStream << "<== Index for Writer";
        }
        outputStream << std::endl;
    }
}

void mtsStateTable::WriteRowValues(std::ostream & outputStream, size_t row, const std::vector<int32_t> & ids) const
{
    outputStream << row << " " << GetRowTicks(row) << " ";
    for (const int32_t id : ids) {
        if (IdNamesColumn(id)) {
            outputStream << Columns[static_cast<size_t>(id)]->Element(row) << " ";
        }
    }
    outputStream << std::endl;
}

std::vector<int32_t> mtsStateTable::AllColumnIds(void) const
{
    std::vector<int32_t> ids(Columns.size());
    for (size_t id = 0; id < ids.size(); ++id) {
        ids[id] = static_cast<int32_t>(id);
    }
    return ids;
}

void mtsStateTable::WriteRows(std::ostream & outputStream, bool nonZeroOnly) const
{
    const std::vector<int32_t> ids = AllColumnIds();
    WriteRows(outputStream, ids.data(), ids.size(), nonZeroOnly);
}

void mtsStateTable::WriteRows(std::ostream & outputStream, const int32_t * ids, size_t count, bool nonZeroOnly) const
{
    const std::vector<int32_t> columns(ids, ids + count);
    SpeculativeRead speculative;
    for (size_t row = 0; row < HistoryLength; ++row) {
        // Leaves out unused rows, and also row 0 while it holds cycle 0. After two calls of
        // Advance on 4 rows the counts are 0, 1, 2, 0, so rows 1 and 2 are printed, the second
        // being the writer's.
        if (!nonZeroOnly || (GetRowTicks(row) != 0)) {
            WriteRowValues(outputStream, row, columns);
        }
    }
}

void mtsStateTable::WriteRows(std::ostream & outputStream, const mtsGenericObject * const * elements, size_t count,
                              bool nonZeroOnly) const
{
    // each element names the last column it is the element of; one of none names no column
    std::vector<int32_t> ids(count, static_cast<int32_t>(Columns.size()));
    for (size_t item = 0; item < count; ++item) {
        // Runs on after a match, so a later column replaces an earlier one, unlike
        // GetAccessorOfElement, which stops at the first.
        for (size_t id = 0; id < ColumnElements.size(); ++id) {
            if (ColumnElements[id] == elements[item]) {
                ids[item] = static_cast<int32_t>(id);
            }
        }
    }
    // An element without a column still carries the column count as its id, one past the last
    // valid id, and WriteRowValues skips it.
    WriteRows(outputStream, ids.data(), ids.size(), nonZeroOnly);
}
