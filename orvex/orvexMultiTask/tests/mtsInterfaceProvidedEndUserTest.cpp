/*
 * Follows the copies that a provided interface makes of itself for its users, from creation
 * through queued calls to removal. A user gets a copy from GetEndUserInterface and queues calls in
 * that copy's mailbox; they run when ProcessMailBoxes is called on the original, which walks its
 * copies in the order they were made. The tests compare command addresses to tell clones from
 * shared commands, and count destructor runs to see who releases what. The last test connects and
 * removes users on one thread while another empties the mailboxes.
 */
#include "mtsInterfaceTestHelpers.h"

#include <mtsCommandQueuedVoid.h>
#include <mtsCommandQueuedVoidReturn.h>
#include <mtsCommandQueuedWriteBase.h>
#include <mtsCommandQueuedWriteReturn.h>
#include <mtsEndUserInterfaceArg.h>
#include <mtsMailBox.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
    // Objects that note their destruction in a shared counter.
    class interfaceTestCountedCallable: public mtsCallableVoidBase
    {
    public:
        // The counter is held by reference, so it has to outlive the object; that way the count
        // can still be read once the object is gone.
        explicit interfaceTestCountedCallable(int & destroyed): Destroyed(destroyed) {}
        ~interfaceTestCountedCallable() override {
            ++Destroyed;
        }
        mtsExecutionResult Execute(void) override {
            return mtsExecutionResult::RESULT_SUCCEEDED;
        }
        void ToStream(std::ostream & outputStream) const override {
            outputStream << "counted";
        }
        int & Destroyed;
    };

    class interfaceTestCountedWrite: public commandTestWriteRecorder
    {
    public:
        interfaceTestCountedWrite(const std::string & name, int & destroyed):
            commandTestWriteRecorder(name),
            Destroyed(destroyed)
        {
            ArgumentPrototype = new mtsDouble;
        }
        ~interfaceTestCountedWrite() override {
            ++Destroyed;
        }
        int & Destroyed;
    };

    // Counts the places where the line occurs. The search resumes one character after the last
    // hit, so overlapping hits count too: "aa" is found twice in "aaa".
    size_t CountOf(const std::string & text, const std::string & line)
    {
        size_t count = 0;
        for (size_t found = text.find(line); found != std::string::npos; found = text.find(line, found + 1)) {
            ++count;
        }
        return count;
    }

    // A queuing original with one command of each kind: void, void-return, write and write-return
    // queued, reads direct, and a write that asked not to be queued.
    class interfaceEndUserTest: public testing::Test
    {
    protected:
        interfaceEndUserTest():
            Original("I", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED)
        {
            Reset = Original.AddCommandVoid(interfaceTestCommands::Reset(Provider), "Reset");
            Get = Original.AddCommandVoidReturn(interfaceTestCommands::GetValue(Provider), "Get", new mtsDouble);
            Set = Original.AddCommandWrite(interfaceTestCommands::SetValue(Provider));
            // The flag overrides the queuing policy of the interface for this one command, which
            // is why copies can share it instead of cloning it.
            Direct = Original.AddCommandWrite(interfaceTestCommands::SetValue(Provider, "SetDirect"), MTS_COMMAND_NOT_QUEUED);
            Scale = Original.AddCommandWriteReturn(interfaceTestCommands::Scale(Provider), "Scale", new mtsDouble, new mtsDouble);
            Read = Original.AddCommandRead(interfaceTestCommands::GetValue(Provider), "Read", new mtsDouble);
        }

        // runs n queued Reset calls through a copy
        static void Call(mtsInterfaceProvided * copy, const char * command, int times) {
            for (int call = 0; call < times; ++call) {
                // The call is just placed in the mailbox of the copy and runs later, in
                // ProcessMailBoxes. A failed assertion leaves this helper but not the test that
                // called it.
                ASSERT_EQ(mtsExecutionResult::RESULT_QUEUED,
                          copy->GetCommandVoid(command)->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
            }
        }

        // Must come before the interface: the constructor hands its address to the commands, and
        // reverse destruction keeps it alive until they are gone.
        commandTestComponent Provider;
        mtsInterfaceProvided Original;
        // Addresses of the commands as the original holds them. A clone in a copy has a different
        // address, a shared command the same one. The fixture does not release them.
        mtsCommandVoid * Reset;
        mtsCommandVoidReturn * Get;
        mtsCommandWriteBase * Set;
        mtsCommandWriteBase * Direct;
        mtsCommandWriteReturn * Scale;
        mtsCommandRead * Read;
    };
}

TEST_F(interfaceEndUserTest, EveryRequestMakesANumberedCopy)
{
    interfaceTestLog log;
    mtsInterfaceProvided * first = Original.GetEndUserInterface("user");
    EXPECT_TRUE(log.Has("M- Class mtsInterfaceProvided: GetEndUserInterface: interface \"[no component]:I\" creating "
                        "new copy (#1) for user \"user\"\n"));
    // Asking again under the same user name makes another copy instead of returning the first, so
    // a user name does not identify a copy.
    mtsInterfaceProvided * second = Original.GetEndUserInterface("user");
    mtsInterfaceProvided * third = Original.GetEndUserInterface("other");
    EXPECT_TRUE(log.Has("creating new copy (#3) for user \"other\"\n"));
    EXPECT_NE(first, second);
    EXPECT_EQ("I[user]", first->GetName());
    EXPECT_EQ("I[user]", second->GetName());
    EXPECT_EQ("[no component]:I[other]", third->GetFullName());
    EXPECT_EQ("I[x]", mtsInterfaceProvided::BuildEndUserInterfaceName(&Original, "x"));
    // The original reports the user of the latest request, here the third one.
    EXPECT_EQ("other", Original.GetUserName());
    EXPECT_EQ((std::vector<std::string>{"user", "user", "other"}), Original.GetNamesOfEndUserInterfaces());
    // Two copies belong to "user"; the lookup gives the one made first.
    EXPECT_EQ(first, Original.FindEndUserInterfaceByName("user"));
    EXPECT_EQ(nullptr, Original.FindEndUserInterfaceByName("nobody"));
    EXPECT_EQ(3u, Original.GetNumberOfEndUsers());

    // what a copy is
    EXPECT_TRUE(first->IsEndUserInterface());
    EXPECT_EQ(&Original, first->GetOriginalInterface());
    EXPECT_EQ("user", first->GetUserName());
    EXPECT_EQ(MTS_COMMANDS_SHOULD_BE_QUEUED, first->GetQueueingPolicy());
    EXPECT_NE(nullptr, first->GetMailBox());
    // A copy has no copies of its own, so its list is empty.
    EXPECT_TRUE(first->GetNamesOfEndUserInterfaces().empty());
    EXPECT_EQ(0u, first->GetNumberOfEndUsers());

    // removing #1: the list keeps order, and numbers are never reused
    log.Clear();
    // Null means that the copy was removed. The destructor line in the log shows that it was also
    // destroyed within the call, so the pointer must not be used afterwards.
    EXPECT_EQ(nullptr, Original.RemoveEndUserInterface(first, "user"));
    EXPECT_EQ("-M Class mtsInterfaceProvided: RemoveEndUserInterface: interface \"[no component]:I\" removing copy (#1) "
              "for user \"user\"\nM- Class mtsInterfaceProvided: Class destructor\n", log.Text());
    EXPECT_EQ(second, Original.FindEndUserInterfaceByName("user"));
    log.Clear();
    // Two copies are left at this point, so a number taken from the size of the list would be 3
    // again. The count of copies made goes on to 4 instead.
    Original.GetEndUserInterface("late");
    EXPECT_TRUE(log.Has("creating new copy (#4) for user \"late\"\n"));
    EXPECT_EQ((std::vector<std::string>{"user", "other", "late"}), Original.GetNamesOfEndUserInterfaces());
}

TEST_F(interfaceEndUserTest, RemovalRefusesWhatIsNotItsCopy)
{
    mtsInterfaceProvided * copy = Original.GetEndUserInterface("user");
    mtsInterfaceProvided other("J", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED);
    mtsInterfaceProvided * strangeCopy = other.GetEndUserInterface("user");
    const std::string head = "-E Class mtsInterfaceProvided: RemoveEndUserInterface: interface \"[no component]:";
    // One row holds the object called, the argument, the expected answer and the full log. A
    // refusal hands the argument back. For a null argument the answer is null, the same as after a
    // successful removal, so there the log alone tells the two apart.
    struct Case {
        mtsInterfaceProvided * On;
        mtsInterfaceProvided * Argument;
        mtsInterfaceProvided * Answer;
        std::string Log;
    };
    // The checks differ by row: no argument, an argument that is not a copy, a call made on a
    // copy, and a genuine copy that belongs to another original. The last message quotes the user
    // name passed in, "u", not the "user" the copy was made for.
    const Case cases[] = {
        {&Original, nullptr, nullptr, head + "I\": null provided interface\n"},
        {&Original, &Original, &Original, head + "I\": parameter not an end-user interface\n"},
        {copy, copy, copy, head + "I[user]\": called on object that is not an original interface\n"},
        {&Original, strangeCopy, strangeCopy, head + "I\" could not find end-user interface for user \"u\"\n"},
    };
    for (const Case & c : cases) {
        interfaceTestLog log;
        EXPECT_EQ(c.Answer, c.On->RemoveEndUserInterface(c.Argument, "u"));
        EXPECT_EQ(c.Log, log.Text());
    }
    // Both originals still hold their copy, so the refusals removed nothing.
    EXPECT_EQ(1u, Original.GetNumberOfEndUsers());
    EXPECT_EQ(1u, other.GetNumberOfEndUsers());
}

// One disconnection can reach a process twice (from its manager component and from the global
// manager): the second removal names a copy the first destroyed, and is refused without reading it
// (AddressSanitizer reports a read).
TEST_F(interfaceEndUserTest, ASecondRemovalOfADestroyedCopyIsRefused)
{
    mtsInterfaceProvided * copy = Original.GetEndUserInterface("user");
    EXPECT_EQ(nullptr, Original.RemoveEndUserInterface(copy, "user"));
    interfaceTestLog log;
    // The pointer is dangling here. It may be compared with the entries of the list but not
    // followed, so the message has to be built from the original's own name and the user name
    // passed in.
    EXPECT_EQ(copy, Original.RemoveEndUserInterface(copy, "user"));
    EXPECT_EQ("-E Class mtsInterfaceProvided: RemoveEndUserInterface: interface \"[no component]:I\" could not find "
              "end-user interface for user \"user\"\n", log.Text());
    EXPECT_EQ(0u, Original.GetNumberOfEndUsers());
}

TEST_F(interfaceEndUserTest, CopiesCloneQueuedCommandsAndShareTheOthers)
{
    // Created before the copy, so that the lines logged while the copy is constructed are
    // captured.
    interfaceTestLog log;
    mtsInterfaceProvided * copy = Original.GetEndUserInterface("user");
    const std::string head = "M- Class mtsInterfaceProvided: factory constructor: ";
    EXPECT_TRUE(log.Has(head + "cloned queued void command \"Reset\" for \"[no component]:I[user]\"\n"));
    EXPECT_TRUE(log.Has(head + "cloned queued void return command \"Get\" for \"[no component]:I[user]\"\n"));
    EXPECT_TRUE(log.Has(head + "cloned queued write command \"SetValue\" for \"[no component]:I[user]\"\n"));
    EXPECT_TRUE(log.Has(head + "using existing pointer on write command \"SetDirect\" for \"[no component]:I[user]\"\n"));
    EXPECT_TRUE(log.Has(head + "cloned queued write return command \"Scale\" for \"[no component]:I[user]\"\n"));

    mtsCommandVoid * reset = copy->GetCommandVoid("Reset");
    // Two checks make a clone: the cast shows that the command is a queued one, and the differing
    // address shows that it is not the original's.
    ASSERT_NE(nullptr, dynamic_cast<mtsCommandQueuedVoid *>(reset));
    EXPECT_NE(Reset, reset);
    EXPECT_NE(nullptr, dynamic_cast<mtsCommandQueuedVoidReturn *>(copy->GetCommandVoidReturn("Get")));
    EXPECT_NE(Get, copy->GetCommandVoidReturn("Get"));
    EXPECT_NE(nullptr, dynamic_cast<mtsCommandQueuedWriteBase *>(copy->GetCommandWrite("SetValue")));
    EXPECT_NE(Set, copy->GetCommandWrite("SetValue"));
    EXPECT_NE(Scale, copy->GetCommandWriteReturn("Scale"));
    // Commands that do not go through a mailbox need no object per user, so the copy hands out the
    // very pointer of the original.
    EXPECT_EQ(Direct, copy->GetCommandWrite("SetDirect"));
    EXPECT_EQ(Read, copy->GetCommandRead("Read"));

    // a snapshot: later commands reach later copies only, except reads
    Original.AddCommandVoid(interfaceTestCommands::Reset(Provider), "Later");
    Original.AddCommandRead(interfaceTestCommands::GetValue(Provider), "LaterRead", new mtsDouble);
    log.Clear();
    EXPECT_EQ(nullptr, copy->GetCommandVoid("Later"));
    EXPECT_EQ("E- Class mtsInterfaceProvided: GetItem: can't find \"Later\" in map \"CommandsVoid\"\n", log.Text());
    // Reads are not part of the snapshot: the copy asks the original when called, and so finds a
    // command added after it was made.
    EXPECT_NE(nullptr, copy->GetCommandRead("LaterRead"));
    EXPECT_NE(nullptr, Original.GetEndUserInterface("next")->GetCommandVoid("Later"));

    // the original refuses the kinds that may be queued, not the reads
    struct Case {
        std::function<bool(void)> Get;
        const char * Getter;
    };
    // "Reset" exists as a void command alone, yet the four getters give the same refusal and none
    // reports a missing name. The kind of interface is therefore checked before the name is looked
    // up.
    const Case cases[] = {
        {[&] { return Original.GetCommandVoid("Reset") != nullptr; }, "GetCommandVoid"},
        {[&] { return Original.GetCommandVoidReturn("Reset") != nullptr; }, "GetCommandVoidReturn"},
        {[&] { return Original.GetCommandWrite("Reset") != nullptr; }, "GetCommandWrite"},
        {[&] { return Original.GetCommandWriteReturn("Reset") != nullptr; }, "GetCommandWriteReturn"},
    };
    for (const Case & c : cases) {
        log.Clear();
        EXPECT_FALSE(c.Get());
        EXPECT_EQ(std::string("E- Class mtsInterfaceProvided: ") + c.Getter + ": cannot retrieve command Reset from "
                  "\"factory\" interface \"[no component]:I\", you must call GetEndUserInterface to make sure you are "
                  "using an end-user interface\n", log.Text());
    }
    EXPECT_EQ(Read, Original.GetCommandRead("Read"));
}

TEST_F(interfaceEndUserTest, CopyWithoutMailBoxAnswersFromTheOriginal)
{
    // The size applies to copies made from now on. With 0 the copy gets no mailbox and therefore
    // no clones.
    Original.SetMailBoxSize(0);
    mtsInterfaceProvided * copy = Original.GetEndUserInterface("user");
    EXPECT_EQ(nullptr, copy->GetMailBox());
    EXPECT_EQ(Set, copy->GetCommandWrite("SetValue"));
    EXPECT_EQ(Reset, copy->GetCommandVoid("Reset"));
    // The void list shows what the copy itself holds, so it is empty even though the lookup of
    // "Reset" just succeeded through the original. The names of reads come from the original and
    // are still listed.
    EXPECT_TRUE(copy->GetNamesOfCommandsVoid().empty());
    EXPECT_EQ((std::vector<std::string>{"Read"}), copy->GetNamesOfCommandsRead());
    // skipped by the walk, and the count is unaffected
    mtsInterfaceProvided * withMailBox = (Original.SetMailBoxSize(64), Original.GetEndUserInterface("second"));
    // The comma expression above restores the mailbox size first and then makes the copy, so this
    // one can queue. The copy without a mailbox stands before it in the list and must not stop the
    // walk.
    Call(withMailBox, "Reset", 2);
    EXPECT_EQ(2u, Original.ProcessMailBoxes());
}

TEST_F(interfaceEndUserTest, ProcessMailBoxesRunsEveryCopyInTurn)
{
    // Zero covers two cases: no copies at all here, and copies with empty mailboxes below.
    EXPECT_EQ(0u, Original.ProcessMailBoxes());
    mtsInterfaceProvided * first = Original.GetEndUserInterface("first");
    mtsInterfaceProvided * second = Original.GetEndUserInterface("second");
    EXPECT_EQ(0u, Original.ProcessMailBoxes());

    mtsDouble value;
    for (double number : {1.0, 2.0, 3.0}) {
        value = number;
        ASSERT_EQ(mtsExecutionResult::RESULT_QUEUED,
                  first->GetCommandWrite("SetValue")->Execute(value, MTS_NOT_BLOCKING_CALL).GetResult());
    }
    Call(second, "Reset", 2);
    // Five calls are queued by now, and the provider has seen none of them.
    EXPECT_EQ(0, Provider.Calls);

    // a copy does not empty its own mailbox
    interfaceTestLog log;
    // Emptying mailboxes is the task of the original. On a copy the call logs an error, returns 0
    // and leaves the queued calls in place.
    EXPECT_EQ(0u, first->ProcessMailBoxes());
    EXPECT_EQ("-E Class mtsInterfaceProvided: ProcessMailBoxes: called on end user interface for [no component]:I[first]\n",
              log.Text());
    EXPECT_EQ(0, Provider.Calls);

    // first copy first, oldest first: the last SetValue(3) runs before both Resets
    EXPECT_EQ(5u, Original.ProcessMailBoxes());
    EXPECT_EQ(5, Provider.Calls);
    // The three writes and two resets make five calls. Had the second copy run first, the last
    // method would be SetValue and the value 3, so "Reset" with 0 proves the order.
    EXPECT_EQ("Reset", Provider.LastMethod);
    EXPECT_EQ(0.0, Provider.Value);
    EXPECT_EQ(0u, Original.ProcessMailBoxes());
}

// The system events of a copy are what its mailbox runs after a blocking call.
TEST_F(interfaceEndUserTest, CopyMailBoxRunsTheCopysSystemEvents)
{
    mtsInterfaceProvided * copy = Original.GetEndUserInterface("user");
    commandTestVoidRecorder finished("finished");
    // The observer is added to the copy, not to the original, because the event belongs to the
    // copy through which the call came.
    ASSERT_TRUE(copy->AddObserver("BlockingCommandExecuted", &finished));
    // Even with the blocking flag, Execute returns here once the call is queued, so a single
    // thread can queue it and then process it.
    ASSERT_EQ(mtsExecutionResult::RESULT_QUEUED, copy->GetCommandVoid("Reset")->Execute(MTS_BLOCKING_CALL).GetResult());
    EXPECT_EQ(1u, Original.ProcessMailBoxes());
    EXPECT_EQ(1, finished.Calls);
}

// What the interface was given or made is released with it; what it refused stays the caller's.
TEST(mtsInterfaceProvided, DestructionReleasesWhatTheInterfaceOwns)
{
    // Declared outside the block, like the refused object, so that both outlive the interface. The
    // refused object raises the counter at the end of the test, after the final check.
    int destroyed = 0;
    interfaceTestCountedCallable refused(destroyed);
    {
        mtsInterfaceProvided original("I", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED);
        ASSERT_NE(nullptr, original.AddCommandVoid(new interfaceTestCountedCallable(destroyed), "Queued"));
        ASSERT_NE(nullptr, original.AddCommandVoid(new interfaceTestCountedCallable(destroyed), "Direct",
                                                   MTS_COMMAND_NOT_QUEUED));
        ASSERT_NE(nullptr, original.AddCommandWrite(new interfaceTestCountedWrite("Wrapped", destroyed)));
        ASSERT_NE(nullptr, original.AddCommandWrite(new interfaceTestCountedWrite("Plain", destroyed),
                                                    MTS_COMMAND_NOT_QUEUED));
        // The name "Queued" is already taken, so the command is refused and ownership stays here.
        // If the interface deleted this local object, it would be destroyed twice.
        EXPECT_EQ(nullptr, original.AddCommandVoid(&refused, "Queued"));
        original.GetEndUserInterface("first");
        mtsInterfaceProvided * second = original.GetEndUserInterface("second");
        interfaceTestLog log;
        original.RemoveEndUserInterface(second, "second");
        EXPECT_EQ(1u, CountOf(log.Text(), "Class destructor"));
        // Removing a copy destroys the copy alone. The counted objects belong to the original,
        // which still needs them.
        EXPECT_EQ(0, destroyed);
        log.Clear();
        {
            // the copy first, then the original
            mtsInterfaceProvided doomed("J", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED);
            // The copy is not removed by hand, so it goes when its original leaves the block. That
            // gives two destructor lines, one for the copy and one for the original.
            doomed.GetEndUserInterface("user");
        }
        EXPECT_EQ(2u, CountOf(log.Text(), "Class destructor"));
    }
    // Two callables and two write commands make 4. A higher count would mean that a copy had
    // released what it shares with the original; a lower one, that something given to the
    // interface was not released.
    EXPECT_EQ(4, destroyed);
}

// A user blocked on a call still in the mailbox of its copy is released when the copy goes.
TEST_F(interfaceEndUserTest, RemovingACopyReleasesItsWaitingCaller)
{
    mtsInterfaceProvided * copy = Original.GetEndUserInterface("user");
    commandTestVoidRecorder finished("finished");
    ASSERT_TRUE(copy->AddObserver("BlockingCommandExecuted", &finished));
    ASSERT_EQ(mtsExecutionResult::RESULT_QUEUED, copy->GetCommandVoid("Reset")->Execute(MTS_BLOCKING_CALL).GetResult());
    EXPECT_EQ(nullptr, Original.RemoveEndUserInterface(copy, "user"));
    // The finished event has come although the provider ran nothing: the caller is released, but
    // its command is dropped, not executed.
    EXPECT_EQ(1, finished.Calls);
    EXPECT_EQ(0, Provider.Calls);
    EXPECT_EQ(0u, Original.ProcessMailBoxes());
}

TEST_F(interfaceEndUserTest, EndUserArgumentNamesTheInterfaceAsked)
{
    mtsEndUserInterfaceArg argument;
    argument.UserName = "u";
    argument.OriginalInterface = &Original;
    argument.EndUserInterface = Original.GetEndUserInterface("u");
    // The text names the original, "I", and not the copy, "I[u]". The user name follows "client"
    // directly, and the comparison expects exactly that.
    EXPECT_EQ("EndUserInterface to I valid for clientu\n", argument.ToString());
}

// A user connects and disconnects over and over while the provider empties the mailboxes of the
// other users; a call may also remove its own copy.
TEST_F(interfaceEndUserTest, UsersConnectWhileTheProviderRuns)
{
    // Stays connected for the whole run, so the provider has a lasting mailbox to serve while
    // visitors come and go.
    mtsInterfaceProvided * resident = Original.GetEndUserInterface("resident");
    // Both values are shared between the two threads, so they are atomic. The count of queued
    // calls below is used by this thread alone and can be a plain integer.
    std::atomic<bool> stop(false);
    std::atomic<unsigned int> run(0);
    std::thread providerThread([&] {
        while (!stop) {
            run += Original.ProcessMailBoxes();
        }
        // One more pass after the stop flag was seen. The flag is set after the last call was
        // queued, so this pass picks up what the loop had not yet reached.
        run += Original.ProcessMailBoxes();
    });
    unsigned int queued = 0;
    for (int round = 0; round < 500; ++round) {
        mtsInterfaceProvided * visitor = Original.GetEndUserInterface("visitor");
        // Counted only if the mailbox accepted the call, so that the total stays a true upper
        // bound for the calls run.
        if (visitor->GetCommandVoid("Reset")->Execute(MTS_NOT_BLOCKING_CALL).GetResult()
            == mtsExecutionResult::RESULT_QUEUED) {
            ++queued;
        }
        // True for rounds 0, 10, and so on up to 490, which makes 50 calls by the resident.
        if (round % 10 == 0) {
            if (resident->GetCommandVoid("Reset")->Execute(MTS_NOT_BLOCKING_CALL).GetResult()
                == mtsExecutionResult::RESULT_QUEUED) {
                ++queued;
            }
        }
        // The removal can fall in the middle of a ProcessMailBoxes pass on the other thread, which
        // is the overlap this loop is meant to produce.
        ASSERT_EQ(nullptr, Original.RemoveEndUserInterface(visitor, "visitor"));
    }
    stop = true;
    // The total in run is final once the thread has been joined, so it must not be checked
    // earlier.
    providerThread.join();
    // calls left in a removed copy's mailbox go with it; the resident's all ran
    EXPECT_LE(run.load(), queued);
    // The resident's 50 calls are the lower bound. Visitors add up to 500 more, depending on
    // whether the provider reached their mailboxes before they were removed.
    EXPECT_GE(run.load(), 50u);
    EXPECT_EQ((std::vector<std::string>{"resident"}), Original.GetNamesOfEndUserInterfaces());

    // a queued call that removes the very copy it came through
    mtsInterfaceProvided * leaving = Original.GetEndUserInterface("leaving");
    // Made after the leaving copy, so it comes later in the walk and shows whether the walk goes
    // on once that copy is gone.
    mtsInterfaceProvided * afterwards = Original.GetEndUserInterface("afterwards");
    commandTestVoidRecorder remover("remover");
    remover.Action = [&] {
        // Limits the removal to the first event. On a further event the pointer would name a copy
        // that has already been removed.
        if (remover.Calls == 1) {
            EXPECT_EQ(nullptr, Original.RemoveEndUserInterface(leaving, "leaving"));
        }
    };
    ASSERT_TRUE(leaving->AddObserver("BlockingCommandExecuted", &remover));
    Call(leaving, "Reset", 1);
    // The blocking call is the one that raises the event, and so the removal happens while the
    // mailbox of this copy is being emptied.
    leaving->GetCommandVoid("Reset")->Execute(MTS_BLOCKING_CALL);
    Call(afterwards, "Reset", 1);
    // One plain call and one blocking call on the leaving copy, then one on the copy after it: 1 +
    // 1 + 1 = 3. Stopping at the removal would give 2.
    EXPECT_EQ(3u, Original.ProcessMailBoxes());
    EXPECT_EQ((std::vector<std::string>{"resident", "afterwards"}), Original.GetNamesOfEndUserInterfaces());
}
